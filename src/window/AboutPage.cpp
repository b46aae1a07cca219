// The about page with its four tabs, the help links, and the links to the makers:
// the feedback letter, the home page and the sign-up letter.

#include "Main.h"
#include "platform/Fonts.h"
#include "window/ContactLetters.h"

#include <QProxyStyle>
#include <QTabBar>

#include <algorithm>

namespace {

// The page's fonts; where one is not installed, a family with Cyrillic of much the
// same width stands in (Liberation Sans has Arial's widths).
QFont verdana(int pixelSize) { return FontOf({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}, pixelSize); }

QFont arial(int pixelSize) {
    return FontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                  pixelSize);
}

QFont msSansSerif(int pixelSize) {
    return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")},
                  pixelSize);
}

QFont underlined(QFont font) {
    font.setUnderline(true);
    return font;
}

// The style's tabs with less room beside the text: the four tabs of the about page
// then fit its width, as they did on the platform the page was drawn for.
class NarrowTabs : public QProxyStyle {
public:
    explicit NarrowTabs(QObject* owner) { setParent(owner); }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

void setTextColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
}

// Places a link label that sizes itself to its text at its designed place, or further
// left when the text would run past the panel's right edge.
void placeLink(QLabel* label, QPoint designed) {
    constexpr int margin = 4;
    label->adjustSize();
    const int right = label->parentWidget()->contentsRect().right() - margin;
    label->move(std::max(margin, std::min(designed.x(), right - label->width() + 1)), designed.y());
}

}  // namespace

void TFrmMain::SetUpAboutPage() {
    PageControl1->tabBar()->setStyle(new NarrowTabs(PageControl1->tabBar()));
    for (QWidget* area : {HelpLinksBox->viewport(), HelpLinksList})
        area->setAutoFillBackground(false);  // the tab's own background, as on the other tabs
    lblProgHint->setFont(verdana(12));
    setTextColor(lblProgHint, Qt::black);
    Label4->setFont(arial(11));
    setTextColor(Label4, Qt::red);
    lblVersion->setFont(msSansSerif(13));
    for (QLabel* link : {Label3, Label6}) {
        link->setFont(underlined(verdana(13)));
        setTextColor(link, Qt::blue);
    }
    setTextColor(Label25, Qt::red);
    for (QLabel* link : {Label30, Label31, Label32, Label33, Label34}) {
        setTextColor(link, Qt::blue);
        link->adjustSize();
    }
}

// The contact address and the home page are the product's (see Product).
void TFrmMain::ShowContactLinks() {
    Label3->setText(Product.HomePage);
    Label6->setText(Product.ContactEmail);
    placeLink(Label3, {164, 152});  // their places on the form
    placeLink(Label6, {196, 172});
}

void TFrmMain::Label30Click() { Services.help.ShowTopic(10); }
void TFrmMain::Label31Click() { Services.help.ShowTopic(20); }
void TFrmMain::Label32Click() { Services.help.ShowTopic(1000); }
void TFrmMain::Label33Click() { Services.help.ShowTopic(1010); }
void TFrmMain::Label34Click() { Services.help.ShowTopic(1020); }
void TFrmMain::lblProgHintClick() { Services.help.ShowTopic(1000); }
void TFrmMain::SpeedButton6Click() { Services.help.ShowTopic(1020); }

void TFrmMain::aSendLetterExecute() { Services.shell.Open(FeedbackLetter(Product.ContactEmail)); }

void TFrmMain::aVisitHomeSiteExecute() { Services.shell.Open(Product.HomePage); }

void TFrmMain::SpeedButton5Click() {
    const SignUpFields fields{.name = eRegName->text(),
                              .country = cbRegCountry->currentText(),
                              .city = eRegCity->text(),
                              .email = eRegEmail->text(),
                              .url = eRegUrl->text(),
                              .note = mRegDescr->Text(),
                              .getNews = cbRegGetNews->isChecked()};
    Services.shell.Open(SignUpLetter(Product.ContactEmail, fields));
}
