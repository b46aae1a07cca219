// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Registry.h"
#include "settings/BrowserButton.h"
#include "support/MainWindowFixture.h"
#include "ui_OptionsPage.h"

#include <QStyleOptionGroupBox>

#include <optional>
#include <variant>

namespace {

const QString kSettings = QStringLiteral("\\SOFTWARE\\Zelvano");

// A stored value: a REG_DWORD or a REG_SZ.
using Stored = std::variant<int, QString>;

void store(const QList<std::pair<QString, Stored>>& values) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(kSettings, true));
    for (const auto& [name, value] : values) {
        if (const int* number = std::get_if<int>(&value))
            reg.writeInteger(name, *number);
        else
            reg.writeString(name, std::get<QString>(value));
    }
}

// The value as stored under the settings key; nothing when it does not exist.
std::optional<Stored> stored(const QString& name) {
    Registry reg;
    if (!reg.openKeyReadOnly(kSettings)) return std::nullopt;
    const RegValue value = reg.readValue(name);
    if (value.type == RegType::DWord) return Stored(static_cast<int>(value.number));
    if (value.type == RegType::String) return Stored(value.text);
    return std::nullopt;
}

QList<RegValue> browserButtonValues() {
    Registry reg(RootKey::LocalMachine);
    if (!reg.openKeyReadOnly(kBrowserButtonKey)) return {};
    return reg.readValues();
}

// The proxy the HTTP client uses: address and port.
using Proxy = std::pair<QString, int>;
const Proxy kNoProxy{QString(), 0};

Proxy proxyInForce(const TFrmMain& w) { return {w.httpClient().Request.ProxyServer, w.httpClient().Request.ProxyPort}; }

}  // namespace

class OptionsPageTest : public MainWindowTest {
protected:
    // Opens the options page on the tab, as a user does.
    void showTab(QWidget* tab) {
        select(QStringLiteral("Настройки"));
        control<QTabWidget>("pcOptions")->setCurrentWidget(tab);
        idle();
    }

    // Clicks a check box on its box, as a user does.
    void click(QCheckBox* box) {
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        idle();
    }

    // Types at the end of the field, key by key; "\b" is the Backspace key.
    void typeAtEnd(QLineEdit* edit, const QString& keys) {
        edit->setFocus();
        edit->end(false);
        for (const QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(key));
        }
        idle();
    }
};

TEST_F(OptionsPageTest, FirstStartTurnsEveryBoxOffAndStoresOnlyLangAndLogFile) {
    TFrmMain& w = start();

    for (const QCheckBox* box :
         {control<QCheckBox>("cbSetLanguage"), control<QCheckBox>("cbRunFromIE"), control<QCheckBox>("cbLogFile"),
          control<QCheckBox>("cbClearMsgAfterSend"), control<QCheckBox>("checkbUseProxy")})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{control<QLineEdit>("eProxyIP"), control<QLineEdit>("eProxyPort"),
                                               control<QLabel>("Label13"), control<QLabel>("Label14")})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(control<QLineEdit>("eProxyIP")->text(), QString());
    EXPECT_EQ(control<QLineEdit>("eProxyPort")->text(), QStringLiteral("0"));
    EXPECT_EQ(proxyInForce(w), kNoProxy);

    EXPECT_EQ(stored(QStringLiteral("Lang")), Stored(0));
    EXPECT_EQ(stored(QStringLiteral("LogFile")), Stored(0));
    for (const char* absent : {"ClearAfterSend", "UseProxy", "ProxyIP", "ProxyPort"})
        EXPECT_EQ(stored(QString::fromLatin1(absent)), std::nullopt) << absent;
    EXPECT_FALSE(BrowserButtonExists());
    EXPECT_EQ(platform.keyboard.russianRequests, 0);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The page as the form makes it, before anything is loaded into it.
TEST_F(OptionsPageTest, ThePageHoldsItsTabsAndControlsInTheirInitialStates) {
    QWidget page;
    Ui::OptionsPage form;
    form.setupUi(&page);

    ASSERT_EQ(form.pcOptions->count(), 3);
    const QWidget* tabs[] = {form.tsCommonOptions, form.tsSignature, form.tsConnectOptions};
    const char* titles[] = {"Общие", "Подписи", "Подключение"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.pcOptions->widget(i), tabs[i]);
        EXPECT_EQ(form.pcOptions->tabText(i), QString::fromUtf8(titles[i]));
    }
    EXPECT_EQ(form.pcOptions->currentWidget(), form.tsCommonOptions);
    // The signature editor sets its own form onto this tab.
    EXPECT_TRUE(form.tsSignature->children().isEmpty());

    struct Control {
        QAbstractButton* box;
        const char* caption;
        bool checked;
        bool enabled;
        const QWidget* tab;
    };
    const Control boxes[] = {
        {form.cbSetLanguage, "Устанавливать русскую раскладку клавиатуры", true, true, form.tsCommonOptions},
        {form.cbRunFromIE, "Кнопка запуска программы в Internet Explorer", false, true, form.tsCommonOptions},
        {form.cbLogFile, "Вести файл отправленных сообщений", true, true, form.GroupBox8},
        {form.cbClearMsgAfterSend, "Очищать после успешной отправки", false, true, form.GroupBox8},
        {form.checkbUseProxy, "Использовать прокси сервер", false, true, form.GroupBox6},
        {form.cbProxyAuth, "Требуется авторизация пользователя ", false, false, form.GroupBox6},
    };
    for (const Control& c : boxes) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.box->isChecked(), c.checked);
        EXPECT_EQ(c.box->isEnabled(), c.enabled);
        EXPECT_TRUE(c.tab->isAncestorOf(c.box));
    }
    EXPECT_LT(form.cbLogFile->y(), form.cbClearMsgAfterSend->y());
    EXPECT_EQ(form.GroupBox8->title(), QStringLiteral("Отправка сообщений "));
    EXPECT_EQ(form.GroupBox6->title(), QStringLiteral("Соединение через прокси "));
    EXPECT_TRUE(form.tsConnectOptions->isAncestorOf(form.GroupBox6));

    // Each of the two check boxes sits on the top edge of a frame without a caption.
    for (const auto& [box, frame] :
         {std::pair{form.checkbUseProxy, form.gbProxyServer}, std::pair{form.cbProxyAuth, form.gbProxyAuth}}) {
        EXPECT_EQ(frame->title(), QStringLiteral("     "));
        EXPECT_TRUE(box->geometry().intersects(QRect(frame->x(), frame->y(), frame->width(), 1)));
    }

    struct Field {
        QWidget* label;
        const char* caption;
        QLineEdit* edit;
        const char* text;
    };
    const Field fields[] = {
        {form.Label13, "Адрес:", form.eProxyIP, ""},
        {form.Label14, "Порт:", form.eProxyPort, "0"},
        {form.lblProxyUser, "Имя:", form.eProxyUser, ""},
        {form.lblProxyPassword, "Пароль:", form.eProxyPassword, ""},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.caption);
        EXPECT_EQ(qobject_cast<QLabel*>(f.label)->text(), QString::fromUtf8(f.caption));
        EXPECT_FALSE(f.label->isEnabled());
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(f.text));
        EXPECT_FALSE(f.edit->isEnabled());
    }
    EXPECT_EQ(form.eProxyPassword->echoMode(), QLineEdit::Password);
}

// Every caption is shown whole in the window's font.
TEST_F(OptionsPageTest, EveryCaptionFitsItsControl) {
    start();
    for (QWidget* tab : {control<QWidget>("tsCommonOptions"), control<QWidget>("tsConnectOptions")}) {
        for (const QAbstractButton* box : tab->findChildren<QAbstractButton*>())
            EXPECT_LE(box->sizeHint().width(), box->width()) << box->objectName().toStdString();
        for (const QLabel* label : tab->findChildren<QLabel*>())
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
        for (const QGroupBox* frame : tab->findChildren<QGroupBox*>())
            EXPECT_LE(frame->minimumSizeHint().width(), frame->width()) << frame->objectName().toStdString();
    }
}

namespace {

// Where the style draws a group box's frame line, in its parent's coordinates: asked
// of a twin of the group box, which lends its style option.
struct FrameOf : QGroupBox {
    static int lineY(const QGroupBox& group) {
        FrameOf twin;
        twin.setTitle(group.title());
        twin.setFont(group.font());
        twin.setGeometry(group.geometry());
        QStyleOptionGroupBox option;
        twin.initStyleOption(&option);
        return group.y() +
               group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &twin).top();
    }
};

}  // namespace

// The proxy check boxes head their frames as the system draws them: each centred on
// its frame's top line, which stops at the box, and holding its whole caption.
TEST_F(OptionsPageTest, TheProxyBoxesSitOnTheirFramesLines) {
    start();
    showTab(control<QWidget>("tsConnectOptions"));
    for (const auto& [box, frame] :
         {std::pair{"checkbUseProxy", "gbProxyServer"}, std::pair{"cbProxyAuth", "gbProxyAuth"}}) {
        SCOPED_TRACE(box);
        const QCheckBox* check = control<QCheckBox>(box);
        const QGroupBox* group = control<QGroupBox>(frame);
        EXPECT_NEAR(check->geometry().center().y(), FrameOf::lineY(*group), 1);
        EXPECT_GT(check->x(), group->x());
        EXPECT_LT(check->geometry().right(), group->geometry().right());
        EXPECT_GE(check->width(), check->sizeHint().width());
        EXPECT_TRUE(check->autoFillBackground());
    }
}

TEST_F(OptionsPageTest, TheThreePlainBoxesStoreTheirStateWhenClicked) {
    start();
    showTab(control<QWidget>("tsCommonOptions"));
    const std::pair<QCheckBox*, QString> boxes[] = {
        {control<QCheckBox>("cbSetLanguage"), QStringLiteral("Lang")},
        {control<QCheckBox>("cbLogFile"), QStringLiteral("LogFile")},
        {control<QCheckBox>("cbClearMsgAfterSend"), QStringLiteral("ClearAfterSend")}};
    for (const auto& [box, value] : boxes) {
        SCOPED_TRACE(value.toStdString());
        click(box);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(stored(value), Stored(1));
        click(box);
        EXPECT_EQ(stored(value), Stored(0));
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// A stored proxy is in force from the start only while UseProxy is on; the fields
// show the stored texts either way. A click on the box turns it the other way.
TEST_F(OptionsPageTest, TheStoredProxyAndTheBoxThatTurnsItOnAndOff) {
    struct Case {
        const char* name;
        std::optional<int> useProxy;
    };
    const Case cases[] = {{"on", 1}, {"off", 0}, {"missing", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHives fresh;
        store({{QStringLiteral("ProxyIP"), QStringLiteral("10.0.0.1")},
               {QStringLiteral("ProxyPort"), QStringLiteral("3128")}});
        if (c.useProxy) store({{QStringLiteral("UseProxy"), *c.useProxy}});
        window.reset();
        TFrmMain& w = start();

        const auto expectProxy = [&](bool on) {
            EXPECT_EQ(control<QCheckBox>("checkbUseProxy")->isChecked(), on);
            for (const QWidget* control :
                 std::initializer_list<const QWidget*>{control<QLineEdit>("eProxyIP"), control<QLineEdit>("eProxyPort"),
                                                       control<QLabel>("Label13"), control<QLabel>("Label14")})
                EXPECT_EQ(control->isEnabled(), on) << control->objectName().toStdString();
            EXPECT_EQ(control<QLineEdit>("eProxyIP")->text(), QStringLiteral("10.0.0.1"));
            EXPECT_EQ(control<QLineEdit>("eProxyPort")->text(), QStringLiteral("3128"));
            EXPECT_EQ(proxyInForce(w), on ? Proxy(QStringLiteral("10.0.0.1"), 3128) : kNoProxy);
            EXPECT_EQ(stored(QStringLiteral("ProxyIP")), Stored(QStringLiteral("10.0.0.1")));
            EXPECT_EQ(stored(QStringLiteral("ProxyPort")), Stored(QStringLiteral("3128")));
        };
        const bool on = c.useProxy == 1;
        expectProxy(on);
        EXPECT_EQ(stored(QStringLiteral("UseProxy")), c.useProxy ? std::optional(Stored(*c.useProxy)) : std::nullopt);

        showTab(control<QWidget>("tsConnectOptions"));
        click(control<QCheckBox>("checkbUseProxy"));
        expectProxy(!on);
        EXPECT_EQ(stored(QStringLiteral("UseProxy")), Stored(on ? 0 : 1));
        EXPECT_TRUE(platform.dialogs.errors.isEmpty());
    }
}

// Every keystroke stores the port as typed; a text that is no integer is shown in the
// error box and leaves the last port in force.
TEST_F(OptionsPageTest, ThePortIsStoredAtEveryKeystrokeAndOnlyAnIntegerComesIntoForce) {
    store({{QStringLiteral("UseProxy"), 1},
           {QStringLiteral("ProxyIP"), QStringLiteral("10.0.0.1")},
           {QStringLiteral("ProxyPort"), QStringLiteral("80")}});
    TFrmMain& w = start();
    showTab(control<QWidget>("tsConnectOptions"));
    ASSERT_EQ(proxyInForce(w).second, 80);

    typeAtEnd(control<QLineEdit>("eProxyPort"), QStringLiteral("a"));
    EXPECT_EQ(stored(QStringLiteral("ProxyPort")), Stored(QStringLiteral("80a")));
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("'80a' is not a valid integer value.")});
    EXPECT_EQ(proxyInForce(w), Proxy(QStringLiteral("10.0.0.1"), 80));

    // Erasing the port to type a new one: the empty text is reported once.
    platform.dialogs.errors.clear();
    typeAtEnd(control<QLineEdit>("eProxyPort"), QStringLiteral("\b\b\b3128"));
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("'' is not a valid integer value.")});
    EXPECT_EQ(stored(QStringLiteral("ProxyPort")), Stored(QStringLiteral("3128")));
    EXPECT_EQ(proxyInForce(w).second, 3128);

    typeAtEnd(control<QLineEdit>("eProxyIP"), QStringLiteral("\b2"));
    EXPECT_EQ(stored(QStringLiteral("ProxyIP")), Stored(QStringLiteral("10.0.0.2")));
    EXPECT_EQ(proxyInForce(w), Proxy(QStringLiteral("10.0.0.2"), 3128));
}

// Turning the proxy on with a port that is no integer: the fields and the address
// are set, the port fails, and UseProxy keeps its stored value.
TEST_F(OptionsPageTest, TurningTheProxyOnWithABadPortReportsItAndLeavesUseProxyOff) {
    store({{QStringLiteral("UseProxy"), 0},
           {QStringLiteral("ProxyIP"), QStringLiteral("10.0.0.1")},
           {QStringLiteral("ProxyPort"), QStringLiteral("abc")}});
    TFrmMain& w = start();
    ASSERT_TRUE(platform.dialogs.errors.isEmpty());
    showTab(control<QWidget>("tsConnectOptions"));

    click(control<QCheckBox>("checkbUseProxy"));
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    EXPECT_TRUE(control<QCheckBox>("checkbUseProxy")->isChecked());
    EXPECT_TRUE(control<QLineEdit>("eProxyPort")->isEnabled());
    EXPECT_TRUE(control<QLabel>("Label14")->isEnabled());
    EXPECT_EQ(proxyInForce(w), Proxy(QStringLiteral("10.0.0.1"), 0));
    EXPECT_EQ(stored(QStringLiteral("UseProxy")), Stored(0));
}

// A stored value the start cannot use is reported once; the steps of the start after
// the failing one are skipped and the window opens.
TEST_F(OptionsPageTest, AStoredValueThatCannotBeUsedEndsTheStartAtThatStep) {
    struct Case {
        const char* name;
        QList<std::pair<QString, Stored>> values;
        QString error;
        bool languageBoxChecked;  // unchecked once the options were loaded
        bool logBoxChecked;
        bool proxyBoxChecked;
        QString addressField;
        Proxy proxy;
    };
    const Case cases[] = {
        {"UseProxy stored as text, read with the proxy",
         {{QStringLiteral("UseProxy"), QStringLiteral("1")}},
         QStringLiteral("Invalid data type for 'UseProxy'"),
         true,
         true,
         false,
         QString(),
         kNoProxy},
        {"a stored port that is no integer, read with the proxy",
         {{QStringLiteral("UseProxy"), 1}, {QStringLiteral("ProxyPort"), QStringLiteral("abc")}},
         QStringLiteral("'abc' is not a valid integer value."),
         true,
         true,
         false,
         QString(),
         Proxy(QStringLiteral("10.0.0.1"), 0)},
        {"LogFile stored as text, read with the boxes",
         {{QStringLiteral("LogFile"), QStringLiteral("0")}},
         QStringLiteral("Invalid data type for 'LogFile'"),
         false,
         true,
         false,
         QString(),
         kNoProxy},
        {"an empty stored port with the proxy on, read last",
         {{QStringLiteral("UseProxy"), 1}, {QStringLiteral("ProxyPort"), QString()}},
         QStringLiteral("'' is not a valid integer value."),
         false,
         false,
         true,
         QStringLiteral("10.0.0.1"),
         Proxy(QStringLiteral("10.0.0.1"), 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHives fresh;
        store({{QStringLiteral("ProxyIP"), QStringLiteral("10.0.0.1")}});
        store(c.values);
        window.reset();
        platform.dialogs.errors.clear();
        platform.keyboard.russianRequests = 0;
        TFrmMain& w = start();

        EXPECT_EQ(platform.dialogs.errors, QStringList{c.error});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(control<QCheckBox>("cbSetLanguage")->isChecked(), c.languageBoxChecked);
        EXPECT_EQ(stored(QStringLiteral("Lang")), c.languageBoxChecked ? std::nullopt : std::optional(Stored(0)));
        EXPECT_EQ(control<QCheckBox>("cbLogFile")->isChecked(), c.logBoxChecked);
        EXPECT_EQ(control<QCheckBox>("checkbUseProxy")->isChecked(), c.proxyBoxChecked);
        EXPECT_EQ(control<QLineEdit>("eProxyIP")->text(), c.addressField);
        EXPECT_EQ(proxyInForce(w), c.proxy);
        // The layout's checked language box is applied when the options were not loaded.
        EXPECT_EQ(platform.keyboard.russianRequests, c.languageBoxChecked ? 1 : 0);
        // Nothing the user stored was rewritten by the failure.
        for (const auto& [name, value] : c.values) EXPECT_EQ(stored(name), value) << name.toStdString();
    }
}

TEST_F(OptionsPageTest, TheLanguageBoxTakesEffectAtTheNextStartOnly) {
    start();
    showTab(control<QWidget>("tsCommonOptions"));
    click(control<QCheckBox>("cbSetLanguage"));
    EXPECT_EQ(stored(QStringLiteral("Lang")), Stored(1));
    EXPECT_EQ(platform.keyboard.russianRequests, 0);

    window.reset();
    TFrmMain& second = start();
    EXPECT_TRUE(control<QCheckBox>("cbSetLanguage")->isChecked());
    EXPECT_EQ(platform.keyboard.russianRequests, 1);
    second.hide();
    second.show();  // shown again: still asked once per start
    idle();
    showTab(control<QWidget>("tsCommonOptions"));
    click(control<QCheckBox>("cbSetLanguage"));
    EXPECT_EQ(stored(QStringLiteral("Lang")), Stored(0));
    EXPECT_EQ(platform.keyboard.russianRequests, 1);

    window.reset();
    start();
    EXPECT_EQ(platform.keyboard.russianRequests, 1);
}

// The browser button's key: its eight values in their order, written on a click and at
// every start while the key exists, with the install directory of that start.
TEST_F(OptionsPageTest, TheBrowserButtonKeyIsWrittenRewrittenAtStartAndDeleted) {
    const auto expectButtonFor = [](const QString& installDir) {
        const QString caption = QStringLiteral("Zelvano. Отправка SMS");
        const std::pair<QString, QString> expected[] = {
            {QStringLiteral("ButtonText"), caption},
            {QStringLiteral("MenuText"), caption},
            {QStringLiteral("MenuStatusBar"), QStringLiteral("Run Script")},
            {QStringLiteral("ClSid"), QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}")},
            {QStringLiteral("Default Visible"), QStringLiteral("Yes")},
            {QStringLiteral("Exec"), installDir + QStringLiteral("\\zelvano.exe")},
            {QStringLiteral("HotIcon"), installDir + QStringLiteral("\\zelvano.ico")},
            {QStringLiteral("Icon"), installDir + QStringLiteral("\\zelvano.ico")},
        };
        const QList<RegValue> values = browserButtonValues();
        ASSERT_EQ(values.size(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(values[i].name, expected[i].first);
            EXPECT_EQ(values[i].type, RegType::String) << i;
            EXPECT_EQ(values[i].text, expected[i].second) << i;
        }
    };

    // No install directory stored: the paths begin with the tail.
    installed = false;
    start();
    ASSERT_FALSE(control<QCheckBox>("cbRunFromIE")->isChecked());
    showTab(control<QWidget>("tsCommonOptions"));
    click(control<QCheckBox>("cbRunFromIE"));
    expectButtonFor(QString());
    // The signature file is looked for at the root there.
    EXPECT_EQ(platform.dialogs.errors.size(), 1);
    platform.dialogs.errors.clear();

    // The installation has moved: the next start writes the new paths.
    store({{QStringLiteral("InstallDir"), hives.installDir()}});
    installed = true;
    window.reset();
    start();
    EXPECT_TRUE(control<QCheckBox>("cbRunFromIE")->isChecked());
    expectButtonFor(hives.installDir());

    showTab(control<QWidget>("tsCommonOptions"));
    click(control<QCheckBox>("cbRunFromIE"));
    EXPECT_FALSE(Registry(RootKey::LocalMachine).keyExists(kBrowserButtonKey));
    window.reset();
    start();
    EXPECT_FALSE(control<QCheckBox>("cbRunFromIE")->isChecked());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(OptionsPageTest, WithoutWriteAccessToTheMachineHiveTheButtonFailsOnceAndNothingIsCreated) {
    hives.makeMachineHiveUnwritable();
    start();
    showTab(control<QWidget>("tsCommonOptions"));

    click(control<QCheckBox>("cbRunFromIE"));
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Failed to set data for 'ButtonText'")});
    EXPECT_TRUE(control<QCheckBox>("cbRunFromIE")->isChecked());
    EXPECT_TRUE(browserButtonValues().isEmpty());

    click(control<QCheckBox>("cbRunFromIE"));  // the deletion fails silently
    EXPECT_EQ(platform.dialogs.errors.size(), 1);
    window.reset();
    start();
    EXPECT_FALSE(control<QCheckBox>("cbRunFromIE")->isChecked());
}
