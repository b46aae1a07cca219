// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/ProductSettings.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/MainWindowFixture.h"
#include "support/TypeText.h"
#include "widgets/ClickLabel.h"
#include "widgets/Memo.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Runs the main window's about page against recording doubles: clicks and menu actions go in, and
// the links opened, help topics asked for and error boxes shown are compared with full expected
// lists. A product file has to be installed before start(), because the tests look for its effects
// as soon as the window is up. Tests without one expect the built-in addresses, read from the
// program's defaults so that they need not be repeated here.
const QString kBuiltInEmail = ProductSettings::Defaults().ContactEmail;

// Adds the steps a user would take on the page to the main window fixture. The helpers that touch
// tabs or controls need start() to have run.
class AboutPageTest : public MainWindowTest {
protected:
    // Makes the install directory known to the program and puts a product file there.
    void installProductFile(const QByteArray& contents) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        reg.writeString(kInstallDirValue, hives.installDir());
        QFile file(ProductSettingsFile(hives.installDir()));
        // Opening creates the file but not its folder, which must exist by now.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTabWidget* tabs() const { return control<QTabWidget>(QStringLiteral("PageControl1")); }

    // Brings the tab to the front, as a user does; its controls are there from then on.
    void showTab(const char* tab) {
        tabs()->setCurrentWidget(control(tab));
        idle();
    }

    // Brings the control's tab to the front and clicks the control, as a user does.
    void click(QWidget* target) {
        // Climbs from the control through its parents. indexOf() gives -1 for a widget that is not
        // itself a page, so only the page holding the control switches the tab; a control outside
        // the tabs leaves the front tab as it is.
        for (QWidget* w = target; w; w = w->parentWidget())
            if (const int tab = tabs()->indexOf(w); tab >= 0) tabs()->setCurrentIndex(tab);
        // A control on a tab that is not in front is not visible, so this fails if the loop did
        // not reach its page. A failed ASSERT ends this helper only, not the test that called it.
        ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        idle();
    }

    // Links in the order they were opened. Tests compare the whole list, so a link opened twice or
    // by mistake fails them as well.
    const QStringList& opened() const { return platform.shell.opened; }
};

}  // namespace

TEST_F(AboutPageTest, StartsWithItsTabsTheVersionAndTheBuiltInAddresses) {
    start();
    QStringList captions;
    for (int i = 0; i < tabs()->count(); ++i) captions.append(tabs()->tabText(i));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("О программе"), QStringLiteral("Лицензия"),
                                     QStringLiteral("Регистрация"), QStringLiteral("Помощь")}));
    EXPECT_EQ(tabs()->currentWidget(), control("tsAboutProgram"));
    // The same version stands in the subjects of the expected letters below, so a new version
    // number has to be entered there too.
    EXPECT_EQ(control<QLabel>("lblVersion")->text(), QStringLiteral("Версия 1.3.7 b"));
    EXPECT_EQ(control<ClickLabel>("Label3")->text(), ProductSettings::Defaults().HomePage);
    EXPECT_EQ(control<ClickLabel>("Label6")->text(), kBuiltInEmail);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// With the fonts the program finds, no tab or text of the page is cut off and no
// control runs past the edge of what holds it.
TEST_F(AboutPageTest, EveryTextOnEveryTabIsWhole) {
    start();
    EXPECT_LE(tabs()->tabBar()->sizeHint().width(), tabs()->width());  // all four tabs in sight
    for (int tab = 0; tab < tabs()->count(); ++tab) {
        // Pages behind the front one are not visible and would be skipped by the check below, so
        // each is brought forward before it is measured.
        tabs()->setCurrentIndex(tab);
        idle();
        for (QWidget* part : tabs()->widget(tab)->findChildren<QWidget*>()) {
            if (!part->isVisible()) continue;
            SCOPED_TRACE(part->objectName().toStdString());
            // A widget's geometry is in its parent's coordinates, so it can be compared with the
            // parent's rect directly.
            EXPECT_TRUE(part->parentWidget()->rect().contains(part->geometry()));
            const auto* label = qobject_cast<QLabel*>(part);
            if (label && label->wordWrap()) {
                // A wrapping label has no one width it needs: the narrower it is, the taller its
                // text. The height is therefore asked for at the width it really has.
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else if (label || qobject_cast<QAbstractButton*>(part)) {
                EXPECT_LE(part->sizeHint().width(), part->width());
                EXPECT_LE(part->sizeHint().height(), part->height());
            }
        }
    }
}

TEST_F(AboutPageTest, TheFeedbackAndHomePageLinksOpenTheProductsAddresses) {
    installProductFile("[Product]\r\nContactEmail=team@example.org\r\nHomePage=http://example.org/zelvano/\r\n");
    start();
    EXPECT_EQ(control<ClickLabel>("Label6")->text(), QStringLiteral("team@example.org"));
    EXPECT_EQ(control<ClickLabel>("Label3")->text(), QStringLiteral("http://example.org/zelvano/"));

    const QString feedback =
        QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions");
    const QString home = QStringLiteral("http://example.org/zelvano/");
    // The label and the action must open the same letter, and the picture, the other label and the
    // second action the same home page: two letters, then three pages.
    click(control<ClickLabel>("Label6"));
    control<QAction>("aSendLetter")->trigger();
    click(control<ClickLabel>("Image1"));
    click(control<ClickLabel>("Label3"));
    control<QAction>("aVisitHomeSite")->trigger();
    EXPECT_EQ(opened(), (QStringList{feedback, feedback, home, home, home}));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(AboutPageTest, ARefusedProductFileIsReportedAndTheBuiltInAddressesStay) {
    // The e-mail line is in order and only the host is refused, yet the built-in e-mail is
    // expected below: one bad value rejects the whole file, not just its own line.
    installProductFile("[Product]\r\nContactEmail=team@example.org\r\nMtsSpbHost=bad/host\r\n");
    TFrmMain& w = start();
    // Must stop the test on an empty list, since first() may not be called on one.
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_TRUE(platform.dialogs.errors.first().contains(QStringLiteral("MtsSpbHost")))
        << platform.dialogs.errors.first().toStdString();
    // Refusing the file does not undo the install directory read from the registry.
    EXPECT_EQ(w.installDir(), hives.installDir());
    EXPECT_EQ(control<ClickLabel>("Label6")->text(), kBuiltInEmail);
    click(control<ClickLabel>("Label6"));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("mailto:") + kBuiltInEmail +
                                    QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions")});
}

// The empty fields add nothing in their places; only the URL field starts filled.
TEST_F(AboutPageTest, TheSignUpLetterOfAnUntouchedFormWithoutNews) {
    start();
    showTab("tsRegistration");
    click(control<QCheckBox>("cbRegGetNews"));
    // Shows that the box starts ticked and that the click cleared it; the letter's last answer is
    // then "Нет".
    ASSERT_FALSE(control<QCheckBox>("cbRegGetNews")->isChecked());
    click(control<QToolButton>("SpeedButton5"));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("mailto:") + kBuiltInEmail +
                                    QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Registration"
                                                   "&body=Регистрация программы%0D%0A%0D%0AИмя:%20"
                                                   "%0D%0AСтрана:%20%0D%0AГород:%20%0D%0AE-mail:%20"
                                                   "%0D%0AДомашняя страничка:%20http:%2F%2F"
                                                   "%0D%0AПримечание:%20"
                                                   "%0D%0AПолучать новости о новых версиях:%20Нет%0D%0A")});
}

TEST_F(AboutPageTest, TheSignUpLetterTakesTheFieldsAsTypedAndTheFormStaysFilled) {
    start();
    showTab("tsRegistration");
    // The trailing space checks that the name is not trimmed. It stays a plain space in the
    // letter, while the one after the label is "%20".
    TypeText(control<QLineEdit>("eRegName"), QStringLiteral("Иван "));
    TypeText(control<QComboBox>("cbRegCountry")->lineEdit(), QStringLiteral("Беларусь"));
    TypeText(control<QLineEdit>("eRegCity"), QStringLiteral("Минск"));
    TypeText(control<QLineEdit>("eRegEmail"), QStringLiteral("ivan@example.org"));
    TypeText(control<QLineEdit>("eRegUrl"), QStringLiteral("example.org"));
    TypeText(control<TMemo>("mRegDescr"), QStringLiteral("раз"));
    // The memo holds this break as CR LF, and it enters the letter as those two raw characters,
    // unlike the "%0D%0A" between the letter's own lines.
    QTest::keyClick(control<TMemo>("mRegDescr"), Qt::Key_Return);
    TypeText(control<TMemo>("mRegDescr"), QStringLiteral("два"));
    click(control<QToolButton>("SpeedButton5"));

    // A country picked from the list goes in the same way.
    QComboBox* country = control<QComboBox>("cbRegCountry");
    // findText() gives -1 for a missing country, which would select nothing, and the second letter
    // would then not match.
    country->setCurrentIndex(country->findText(QStringLiteral("Украина")));
    click(control<QToolButton>("SpeedButton5"));

    // The two letters differ in the country alone, which shows that sending the first one left the
    // other fields filled.
    const auto letter = [](const QString& country) {
        return QStringLiteral("mailto:") + kBuiltInEmail +
               QStringLiteral(
                   "?Subject=Zelvano (v 1.3.7 b): Registration"
                   "&body=Регистрация программы%0D%0A%0D%0AИмя:%20Иван "
                   "%0D%0AСтрана:%20") +
               country +
               QStringLiteral(
                   "%0D%0AГород:%20Минск%0D%0AE-mail:%20ivan@example.org"
                   "%0D%0AДомашняя страничка:%20http:%2F%2Fexample.org"
                   "%0D%0AПримечание:%20раз\r\nдва"
                   "%0D%0AПолучать новости о новых версиях:%20Да%0D%0A");
    };
    EXPECT_EQ(opened(), (QStringList{letter(QStringLiteral("Беларусь")), letter(QStringLiteral("Украина"))}));
    EXPECT_EQ(country->count(), 2);  // a typed country is not added to the list
}

// The first click finds no help window; the later ones find it open.
TEST_F(AboutPageTest, EveryHelpControlOpensItsTopic) {
    start();
    // The table below looks up all its controls at once, before any click, so both tabs are shown
    // first to have their controls in place.
    showTab("tsRegistration");
    showTab("tsHelp");
    const std::pair<QWidget*, int> controls[] = {
        {control<ClickLabel>("Label30"), 10},        {control<ClickLabel>("Label31"), 20},
        {control<ClickLabel>("Label32"), 1000},      {control<ClickLabel>("Label33"), 1010},
        {control<ClickLabel>("Label34"), 1020},      {control<ClickLabel>("lblProgHint"), 1000},
        {control<QToolButton>("SpeedButton6"), 1020}};
    QStringList expected;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [control, topic] : controls) {
            click(control);
            expected.append(QStringLiteral("topic %1").arg(topic));
        }
    // Seven controls clicked in two passes give fourteen requests, each topic in the order of the
    // clicks.
    EXPECT_EQ(platform.help.requests, expected);
    // Help must not go through the shell, which is where links are opened.
    EXPECT_TRUE(opened().isEmpty());
}
