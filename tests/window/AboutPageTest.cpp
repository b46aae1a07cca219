#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "dispatch/ProductSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TypeText.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QTabBar>

namespace {

const QString kBuiltInEmail = ProductSettings::Defaults().ContactEmail;

class AboutPageTest : public MainWindowTest {
protected:
    // Makes the install directory known to the program and puts a product file there.
    void installProductFile(const QByteArray& contents) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        reg.writeString(kInstallDirValue, hives.installDir());
        QFile file(ProductSettingsFile(hives.installDir()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Brings the control's tab to the front and clicks the control, as a user does.
    void click(QWidget* control) {
        for (QWidget* w = control; w; w = w->parentWidget())
            if (const int tab = window->PageControl1->indexOf(w); tab >= 0) window->PageControl1->setCurrentIndex(tab);
        ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        idle();
    }

    const QStringList& opened() const { return platform.shell.opened; }
};

}  // namespace

TEST_F(AboutPageTest, StartsWithItsTabsTheVersionAndTheBuiltInAddresses) {
    TFrmMain& w = start();
    QStringList tabs;
    for (int i = 0; i < w.PageControl1->count(); ++i) tabs.append(w.PageControl1->tabText(i));
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("О программе"), QStringLiteral("Лицензия"),
                                 QStringLiteral("Регистрация"), QStringLiteral("Помощь")}));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tsAboutProgram);
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("Версия 1.3.7 b"));
    EXPECT_EQ(w.Label3->text(), ProductSettings::Defaults().HomePage);
    EXPECT_EQ(w.Label6->text(), kBuiltInEmail);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// With the fonts the program finds, no tab or text of the page is cut off and no
// control runs past the edge of what holds it.
TEST_F(AboutPageTest, EveryTextOnEveryTabIsWhole) {
    TFrmMain& w = start();
    EXPECT_LE(w.PageControl1->tabBar()->sizeHint().width(), w.PageControl1->width());  // all four tabs in sight
    for (int tab = 0; tab < w.PageControl1->count(); ++tab) {
        w.PageControl1->setCurrentIndex(tab);
        idle();
        for (QWidget* control : w.PageControl1->widget(tab)->findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
            const auto* label = qobject_cast<QLabel*>(control);
            if (label && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else if (label || qobject_cast<QAbstractButton*>(control)) {
                EXPECT_LE(control->sizeHint().width(), control->width());
                EXPECT_LE(control->sizeHint().height(), control->height());
            }
        }
    }
}

TEST_F(AboutPageTest, TheFeedbackAndHomePageLinksOpenTheProductsAddresses) {
    installProductFile("[Product]\r\nContactEmail=team@example.org\r\nHomePage=http://example.org/zelvano/\r\n");
    TFrmMain& w = start();
    EXPECT_EQ(w.Label6->text(), QStringLiteral("team@example.org"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("http://example.org/zelvano/"));

    const QString feedback =
        QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions");
    const QString home = QStringLiteral("http://example.org/zelvano/");
    click(w.Label6);
    w.aSendLetter->trigger();
    click(w.Image1);
    click(w.Label3);
    w.aVisitHomeSite->trigger();
    EXPECT_EQ(opened(), (QStringList{feedback, feedback, home, home, home}));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(AboutPageTest, ARefusedProductFileIsReportedAndTheBuiltInAddressesStay) {
    installProductFile("[Product]\r\nContactEmail=team@example.org\r\nMtsSpbHost=bad/host\r\n");
    TFrmMain& w = start();
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_TRUE(platform.dialogs.errors.first().contains(QStringLiteral("MtsSpbHost")))
        << platform.dialogs.errors.first().toStdString();
    EXPECT_EQ(w.InstallDir, hives.installDir());
    EXPECT_EQ(w.Label6->text(), kBuiltInEmail);
    click(w.Label6);
    EXPECT_EQ(opened(), QStringList{QStringLiteral("mailto:") + kBuiltInEmail +
                                    QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions")});
}

// The empty fields add nothing in their places; only the URL field starts filled.
TEST_F(AboutPageTest, TheSignUpLetterOfAnUntouchedFormWithoutNews) {
    TFrmMain& w = start();
    click(w.cbRegGetNews);
    ASSERT_FALSE(w.cbRegGetNews->isChecked());
    click(w.SpeedButton5);
    EXPECT_EQ(opened(), QStringList{QStringLiteral("mailto:") + kBuiltInEmail +
                                    QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Registration"
                                                   "&body=Регистрация программы%0D%0A%0D%0AИмя:%20"
                                                   "%0D%0AСтрана:%20%0D%0AГород:%20%0D%0AE-mail:%20"
                                                   "%0D%0AДомашняя страничка:%20http://"
                                                   "%0D%0AПримечание:%20"
                                                   "%0D%0AПолучать новости о новых версиях:%20Нет%0D%0A")});
}

TEST_F(AboutPageTest, TheSignUpLetterTakesTheFieldsAsTypedAndTheFormStaysFilled) {
    TFrmMain& w = start();
    TypeText(w.eRegName, QStringLiteral("Иван "));
    TypeText(w.cbRegCountry->lineEdit(), QStringLiteral("Беларусь"));
    TypeText(w.eRegCity, QStringLiteral("Минск"));
    TypeText(w.eRegEmail, QStringLiteral("ivan@example.org"));
    TypeText(w.eRegUrl, QStringLiteral("example.org"));
    TypeText(w.mRegDescr, QStringLiteral("раз"));
    QTest::keyClick(w.mRegDescr, Qt::Key_Return);
    TypeText(w.mRegDescr, QStringLiteral("два"));
    click(w.SpeedButton5);

    // A country picked from the list goes in the same way.
    w.cbRegCountry->setCurrentIndex(w.cbRegCountry->findText(QStringLiteral("Украина")));
    click(w.SpeedButton5);

    const auto letter = [](const QString& country) {
        return QStringLiteral("mailto:") + kBuiltInEmail +
               QStringLiteral(
                   "?Subject=Zelvano (v 1.3.7 b): Registration"
                   "&body=Регистрация программы%0D%0A%0D%0AИмя:%20Иван "
                   "%0D%0AСтрана:%20") +
               country +
               QStringLiteral(
                   "%0D%0AГород:%20Минск%0D%0AE-mail:%20ivan@example.org"
                   "%0D%0AДомашняя страничка:%20http://example.org"
                   "%0D%0AПримечание:%20раз\r\nдва"
                   "%0D%0AПолучать новости о новых версиях:%20Да%0D%0A");
    };
    EXPECT_EQ(opened(), (QStringList{letter(QStringLiteral("Беларусь")), letter(QStringLiteral("Украина"))}));
    EXPECT_EQ(w.cbRegCountry->count(), 2);  // a typed country is not added to the list
}

// The first click finds no help window; the later ones find it open.
TEST_F(AboutPageTest, EveryHelpControlOpensItsTopic) {
    TFrmMain& w = start();
    const std::pair<QWidget*, int> controls[] = {{w.Label30, 10},       {w.Label31, 20},   {w.Label32, 1000},
                                                 {w.Label33, 1010},     {w.Label34, 1020}, {w.lblProgHint, 1000},
                                                 {w.SpeedButton6, 1020}};
    QStringList expected;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [control, topic] : controls) {
            click(control);
            expected.append(QStringLiteral("topic %1").arg(topic));
        }
    EXPECT_EQ(platform.help.requests, expected);
    EXPECT_TRUE(opened().isEmpty());
}
