// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AboutPage.h"

#include "dispatch/ProductSettings.h"
#include "platform/Cp1251Fields.h"
#include "platform/Fonts.h"
#include "ui_AboutPage.h"
#include "ui_HelpLinksTab.h"
#include "ui_LicenceTab.h"
#include "ui_SignUpTab.h"
#include "window/ContactLetters.h"

#include <QAction>
#include <QProxyStyle>
#include <QTabBar>
#include <QVBoxLayout>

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

// Takes its font by value, so the caller's font stays without the line.
QFont underlined(QFont font) {
    font.setUnderline(true);
    return font;
}

// The style's tabs with less room beside the text: the four tabs of the about page
// then fit its width, as they did on the platform the page was drawn for.
class NarrowTabs : public QProxyStyle {
public:
    // A widget does not own the style set on it, so the owner passed here, the tab bar, is what
    // deletes this one.
    explicit NarrowTabs(QObject* owner) { setParent(owner); }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The space a tab gets across in addition to its text, both sides together: about 6 pixels
        // on each.
        if (metric == PM_TabBarTabHSpace) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Works on a copy of the control's palette and sets it back, so the other colours stay. WindowText
// is the role a label normally draws its text in.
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
    // QRect::right() is the last pixel inside the rectangle, not the one after it, hence the + 1
    // in the next line.
    const int right = label->parentWidget()->contentsRect().right() - margin;
    // With the contents ending at 299, right is 295. A label 150 wide designed for x = 164 goes to
    // 295 - 150 + 1 = 146 and ends at 295; one 100 wide could start at 196 and so stays at 164.
    // The outer max wins for a label too wide for the panel: it starts at the margin and runs past
    // the right edge.
    label->move(std::max(margin, std::min(designed.x(), right - label->width() + 1)), designed.y());
}

// A widget that fills the tab, with the form set up onto it before it is shown: the
// tab is already on screen, and a control placed into a shown widget stays hidden.
template <typename Form>
QWidget* fillWith(QWidget* tab, Form& form) {
    auto* content = new QWidget(tab);
    form.setupUi(content);
    // A widget takes only one layout, so a tab may come through here once; the null checks in
    // buildTab see to that.
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->show();
    return content;
}

}  // namespace

// The controls exist only after setupUi, so fonts, colours and connections follow it. The link
// texts and their targets come later, through showContactLinks.
AboutPage::AboutPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::AboutPage>()), services_(context.services), guard_(context.guard) {
    ui_->setupUi(this);
    ui_->PageControl1->tabBar()->setStyle(new NarrowTabs(ui_->PageControl1->tabBar()));
    ui_->lblProgHint->setFont(verdana(12));
    setTextColor(ui_->lblProgHint, Qt::black);
    ui_->Label4->setFont(arial(11));
    setTextColor(ui_->Label4, Qt::red);
    ui_->lblVersion->setFont(msSansSerif(13));
    for (QLabel* link : {ui_->Label3, ui_->Label6}) {
        link->setFont(underlined(verdana(13)));
        setTextColor(link, Qt::blue);
    }

    // The links to the makers are actions on no button: the page's labels run them.
    aSendLetter =
        context.actions.Add(QStringLiteral("aSendLetter"), {.caption = QStringLiteral("Поругать разработчиков"),
                                                            .hint = QStringLiteral("Поругать разработчиков"),
                                                            .icon = context.pictures.icon(2),
                                                            .execute = [this] { aSendLetterExecute(); }});
    // Both actions' lambdas hold this, so neither action may be triggered once the page is gone.
    // They read the address when run, not now, so adding them before showContactLinks has set it
    // is fine.
    aVisitHomeSite =
        context.actions.Add(QStringLiteral("aVisitHomeSite"), {.caption = QStringLiteral("Домашняя страница продукта"),
                                                               .hint = QStringLiteral("Домашняя страница продукта"),
                                                               .icon = context.pictures.icon(3),
                                                               .execute = [this] { aVisitHomeSiteExecute(); }});
    for (QAction* action : {aSendLetter, aVisitHomeSite}) action->setProperty("Category", QStringLiteral("Info"));

    const GuardedHandlers on(this, context.guard);
    on(ui_->lblProgHint, &ClickLabel::clicked, &AboutPage::lblProgHintClick);
    // The labels call the same methods as the actions, without going through them: disabling an
    // action does not stop its label.
    on(ui_->Label6, &ClickLabel::clicked, &AboutPage::aSendLetterExecute);
    on(ui_->Image1, &ClickLabel::clicked, &AboutPage::aVisitHomeSiteExecute);
    on(ui_->Label3, &ClickLabel::clicked, &AboutPage::aVisitHomeSiteExecute);
    // Connected after setupUi, so a tab made current there builds nothing; only a later change of
    // tab does.
    on(ui_->PageControl1, &QTabWidget::currentChanged, &AboutPage::buildTab);
}

// Defined here, where the ui_*.h headers make the Ui types complete; the header only declares
// them, and unique_ptr cannot delete an incomplete type.
AboutPage::~AboutPage() = default;

// Each form pointer doubles as the mark that its tab is built, so coming back to a tab keeps what
// was typed there. The first tab matches no line, nor does index -1, for which widget() gives
// null.
void AboutPage::buildTab(int index) {
    QWidget* tab = ui_->PageControl1->widget(index);
    if (tab == ui_->tsLicence && !licence_) buildLicenceTab(tab);
    if (tab == ui_->tsRegistration && !signUp_) buildSignUpTab(tab);
    if (tab == ui_->tsHelp && !helpLinks_) buildHelpLinksTab(tab);
}

// The Ui object holds only pointers to the controls; the controls themselves belong to the tab as
// its children.
void AboutPage::buildLicenceTab(QWidget* tab) {
    licence_ = std::make_unique<Ui::LicenceTab>();
    fillWith(tab, *licence_);
    setTextColor(licence_->Label25, Qt::red);
}

void AboutPage::buildSignUpTab(QWidget* tab) {
    signUp_ = std::make_unique<Ui::SignUpTab>();
    QWidget* form = fillWith(tab, *signUp_);
    // Needs the finished form, as the fields it is to restrict are made by fillWith.
    RestrictTextFieldsToCp1251(form);
    // These buttons did not exist when the constructor made its connections, so the tab makes its
    // own, with the guard kept from the context.
    const GuardedHandlers on(this, guard_);
    on(signUp_->SpeedButton6, &QToolButton::clicked, &AboutPage::SpeedButton6Click);
    on(signUp_->SpeedButton5, &QToolButton::clicked, &AboutPage::SpeedButton5Click);
}

void AboutPage::buildHelpLinksTab(QWidget* tab) {
    helpLinks_ = std::make_unique<Ui::HelpLinksTab>();
    fillWith(tab, *helpLinks_);
    for (QWidget* area : {helpLinks_->HelpLinksBox->viewport(), helpLinks_->HelpLinksList})
        area->setAutoFillBackground(false);  // the tab's own background, as on the other tabs
    const GuardedHandlers on(this, guard_);
    const std::pair<ClickLabel*, void (AboutPage::*)()> links[] = {{helpLinks_->Label30, &AboutPage::Label30Click},
                                                                   {helpLinks_->Label31, &AboutPage::Label31Click},
                                                                   {helpLinks_->Label32, &AboutPage::Label32Click},
                                                                   {helpLinks_->Label33, &AboutPage::Label33Click},
                                                                   {helpLinks_->Label34, &AboutPage::Label34Click}};
    for (const auto& [link, click] : links) {
        setTextColor(link, Qt::blue);
        // Shrinks the label to its text, so the blank space beside it takes no clicks.
        link->adjustSize();
        on(link, &ClickLabel::clicked, click);
    }
}

void AboutPage::setVersionText(const QString& text) { ui_->lblVersion->setText(text); }

// Until this is called both members are empty, and the links and letters have no address to open.
// It may be called again: each label is placed from its designed point, not from where it last
// stood, so shifts do not add up.
void AboutPage::showContactLinks(const ProductSettings& product) {
    contactEmail_ = product.ContactEmail;
    homePage_ = product.HomePage;
    // The texts go in before placeLink, which measures them.
    ui_->Label3->setText(homePage_);
    ui_->Label6->setText(contactEmail_);
    placeLink(ui_->Label3, {164, 152});  // their places on the form
    placeLink(ui_->Label6, {196, 172});
}

void AboutPage::Label30Click() { services_.help.ShowTopic(10); }
void AboutPage::Label31Click() { services_.help.ShowTopic(20); }
void AboutPage::Label32Click() { services_.help.ShowTopic(1000); }
void AboutPage::Label33Click() { services_.help.ShowTopic(1010); }
void AboutPage::Label34Click() { services_.help.ShowTopic(1020); }
// The same topic as Label32; SpeedButton6 likewise shares topic 1020 with Label34.
void AboutPage::lblProgHintClick() { services_.help.ShowTopic(1000); }
void AboutPage::SpeedButton6Click() { services_.help.ShowTopic(1020); }

// Built afresh at each click, so it carries the address last given to showContactLinks.
void AboutPage::aSendLetterExecute() { services_.shell.Open(FeedbackLetter(contactEmail_)); }

void AboutPage::aVisitHomeSiteExecute() { services_.shell.Open(homePage_); }

// Connected only in buildSignUpTab, so signUp_ is set by the time this runs. The form is read at
// the click; a field left empty still gets its line in the letter, with nothing after the caption.
// The initialisers must keep the order in which SignUpFields declares its members.
void AboutPage::SpeedButton5Click() {
    const SignUpFields fields{.name = signUp_->eRegName->text(),
                              .country = signUp_->cbRegCountry->currentText(),
                              .city = signUp_->eRegCity->text(),
                              .email = signUp_->eRegEmail->text(),
                              .url = signUp_->eRegUrl->text(),
                              .note = signUp_->mRegDescr->Text(),
                              .getNews = signUp_->cbRegGetNews->isChecked()};
    services_.shell.Open(SignUpLetter(contactEmail_, fields));
}
