// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/NewMessagePage.h"
#include "frame/TTNIndex.h"
#include "platform/Paths.h"
#include "platform/registry/Registry.h"
#include "support/DamagedHive.h"
#include "support/MainWindowFixture.h"
#include "support/TooltipOn.h"
#include "widgets/ImageList.h"
#include "widgets/Memo.h"
#include "widgets/TreeCaptions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolTip>

#include <cstdlib>

namespace {

const QString kGroups = QStringLiteral("\\SOFTWARE\\Zelvano\\Groups");

TTNIndex recordOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).value<TTNIndex>(); }

QImage imageOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) { return icon.pixmap(16, mode).toImage(); }

void writeGroups(const QList<std::pair<QString, QString>>& groups) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(kGroups, true));
    for (const auto& [name, caption] : groups) reg.writeString(name, caption);
}

}  // namespace

TEST_F(MainWindowTest, FirstStartCreatesTheKeysAndShowsTheFiveNodes) {
    installed = false;
    TFrmMain& w = start();

    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano")));
    EXPECT_EQ(reg.getKeyNames(), QStringList{QStringLiteral("Groups")});
    // The only values are the two options the first start turns off (tests/settings).
    EXPECT_EQ(reg.getValueNames(), (QStringList{QStringLiteral("Lang"), QStringLiteral("LogFile")}));
    ASSERT_TRUE(reg.openKeyReadOnly(kGroups));
    EXPECT_TRUE(reg.getValueNames().isEmpty());

    ASSERT_EQ(control<QTreeWidget>("TreeView")->topLevelItemCount(), 1);
    QTreeWidgetItem* root = control<QTreeWidget>("TreeView")->topLevelItem(0);
    const TImageList pictures;
    struct Expected {
        QString text;
        int kind;
        int image;
    };
    const Expected children[] = {{QStringLiteral("Написать новое"), 6, 24},
                                 {QStringLiteral("Записная книжка"), 100, 34},
                                 {QStringLiteral("Отправленные"), 3, 33},
                                 {QStringLiteral("Настройки"), 5, 6}};
    EXPECT_EQ(root->text(0), QStringLiteral("Zelvano"));
    EXPECT_EQ(recordOf(root).Kind, 0);
    EXPECT_EQ(imageOf(root->icon(0)), imageOf(pictures.icon(0)));
    ASSERT_EQ(root->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* child = root->child(i);
        SCOPED_TRACE(children[i].text.toStdString());
        EXPECT_EQ(child->text(0), children[i].text);
        EXPECT_EQ(recordOf(child).Caption, children[i].text);
        EXPECT_EQ(recordOf(child).Kind, children[i].kind);
        EXPECT_EQ(imageOf(child->icon(0)), imageOf(pictures.icon(children[i].image)));
        // The selected state shows the list's first picture.
        EXPECT_EQ(imageOf(child->icon(0), QIcon::Selected), imageOf(pictures.icon(0)));
        EXPECT_EQ(child->childCount(), 0);
    }
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(root->child(1)->isExpanded());

    EXPECT_TRUE(control<QTreeWidget>("TreeView")->selectedItems().isEmpty());
    EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), control<QWidget>("tsAbout"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral(".:Zelvano:."));
    EXPECT_EQ(window->statusBar().panelCount(), 0);
    EXPECT_TRUE(w.installDir().isEmpty());
    // Without an install directory the signature file is looked for at the root.
    EXPECT_EQ(platform.dialogs.errors,
              QStringList{QStringLiteral("Cannot open file ") + NativePath(QStringLiteral("\\Data\\Signatures.txt")) +
                          QLatin1Char('.')});
}

TEST_F(MainWindowTest, TheFrameHasItsSizeFontAndPagesInOrder) {
    TFrmMain& w = start();
    EXPECT_EQ(w.size(), QSize(514, 282));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    EXPECT_EQ(w.font().family(), family);
    EXPECT_EQ(w.font().pixelSize(), 11);
    EXPECT_EQ(window->statusBar().geometry(), QRect(0, 263, 514, 19));
    const QWidget* pages[] = {control<QWidget>("tsNewSMS"), control<QWidget>("tsOptions"),
                              control<QWidget>("tsAddressBook"), control<QWidget>("tsAbout"),
                              control<QWidget>("tsSentMsgs")};
    ASSERT_EQ(control<QStackedWidget>("pcMain")->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(control<QStackedWidget>("pcMain")->widget(i), pages[i]) << i;
}

TEST_F(MainWindowTest, ReadsTheInstallDirectory) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    reg.writeString(QStringLiteral("InstallDir"), hives.installDir());
    EXPECT_EQ(start().installDir(), hives.installDir());
}

TEST_F(MainWindowTest, RoutesEveryNodeToItsPageCaptionAndStatusBar) {
    writeGroups({{QStringLiteral("12"), QStringLiteral("Друзья")},
                 {QStringLiteral("3"), QStringLiteral("Как отправленные")},
                 {QStringLiteral("0"), QStringLiteral("Как корень")},
                 {QStringLiteral("5"), QStringLiteral("Как настройки")},
                 {QStringLiteral("6"), QStringLiteral("Как новое")},
                 {QStringLiteral("100"), QStringLiteral("Как книжка")}});
    TFrmMain& w = start();

    struct Panel {
        int width;
        QString text;
    };
    const QList<Panel> blank = {{50, QString()}};
    // Every visit comes from another page, so the address book's show handler counts.
    const QList<Panel> book = {{100, QStringLiteral("Адресатов - 0")}, {50, QString()}};
    const QList<Panel> message = {{130, QStringLiteral("Длина сообщения - 0")},
                                  {50, QStringLiteral("Количество SMS - 0")}};
    struct Case {
        QString node;
        QWidget* page;
        QString caption;
        QList<Panel> panels;
    };
    // In this order every layout follows another one: nothing is left over.
    const Case cases[] = {
        {QStringLiteral("Написать новое"), control<QWidget>("tsNewSMS"), QStringLiteral(".:Zelvano:. - Написать новое"),
         message},
        {QStringLiteral("Настройки"), control<QWidget>("tsOptions"), QStringLiteral(".:Zelvano:. - Настройки"), blank},
        {QStringLiteral("Записная книжка"), control<QWidget>("tsAddressBook"),
         QStringLiteral(".:Zelvano:. - Записная книжка"), book},
        {QStringLiteral("Отправленные"), control<QWidget>("tsSentMsgs"), QStringLiteral(".:Zelvano:. - Отправленные"),
         blank},
        {QStringLiteral("Друзья"), control<QWidget>("tsAddressBook"),
         QStringLiteral(".:Zelvano:. - Записная книжка - Друзья"), book},
        {QStringLiteral("Zelvano"), control<QWidget>("tsAbout"), QStringLiteral(".:Zelvano:."), blank},
        {QStringLiteral("Как новое"), control<QWidget>("tsNewSMS"), QStringLiteral(".:Zelvano:. - Как новое"), message},
        {QStringLiteral("Как отправленные"), control<QWidget>("tsSentMsgs"),
         QStringLiteral(".:Zelvano:. - Как отправленные"), blank},
        {QStringLiteral("Как книжка"), control<QWidget>("tsAddressBook"), QStringLiteral(".:Zelvano:. - Как книжка"),
         book},
        {QStringLiteral("Как настройки"), control<QWidget>("tsOptions"), QStringLiteral(".:Zelvano:. - Как настройки"),
         blank},
        {QStringLiteral("Как корень"), control<QWidget>("tsAbout"), QStringLiteral(".:Zelvano:."), blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        select(c.node);
        EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), c.page);
        EXPECT_EQ(w.windowTitle(), c.caption);
        ASSERT_EQ(window->statusBar().panelCount(), c.panels.size());
        for (int i = 0; i < c.panels.size(); ++i) {
            EXPECT_EQ(window->statusBar().panelWidth(i), c.panels[i].width) << i;
            EXPECT_EQ(window->statusBar().panelText(i), c.panels[i].text) << i;
        }
        const QRect last = window->statusBar().panelRect(window->statusBar().panelCount() - 1);
        EXPECT_EQ(last.right(), window->statusBar().width() - 1);  // the last panel reaches the right edge
        EXPECT_EQ(window->statusBar().panelRect(0).left(), 0);
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(MainWindowTest, TheNewMessageLayoutCountsTheMessageBox) {
    TFrmMain& w = start();
    struct Case {
        QString text;
        QString length;
        QString count;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("0"), QStringLiteral("0")},
        {QString(159, QLatin1Char('a')), QStringLiteral("159"), QStringLiteral("1")},
        {QString(160, QChar(u'я')), QStringLiteral("160"), QStringLiteral("2")},
        {QString(320, QLatin1Char('a')), QStringLiteral("320"), QStringLiteral("3")},
        {QStringLiteral("0123456789\n0123456789"), QStringLiteral("22"), QStringLiteral("1")},  // CR LF counts two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length.toStdString());
        select(QStringLiteral("Zelvano"));
        ControlOf<TMemo>(w.newMessagePage(), "mMsg")->setPlainText(c.text);
        select(QStringLiteral("Написать новое"));
        EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Длина сообщения - ") + c.length,
                                             QStringLiteral("Количество SMS - ") + c.count}));
    }
}

// The address book page's show handler writes into both panels, so the layout must
// be in place before the page shows; moving between the book and a group re-lays the
// bar but does not show the page again.
TEST_F(MainWindowTest, TheAddressBookLayoutIsInPlaceWhenItsPageShows) {
    writeGroups({{QStringLiteral("12"), QStringLiteral("Друзья")}});
    TFrmMain& w = start();
    QList<int> panelsWhenShown;
    w.onPageShow(control<QWidget>("tsAddressBook"), [&] { panelsWhenShown.append(window->statusBar().panelCount()); });

    select(QStringLiteral("Друзья"));
    select(QStringLiteral("Записная книжка"));
    select(QStringLiteral("Друзья"));
    EXPECT_EQ(panelsWhenShown, QList<int>{2});
    select(QStringLiteral("Настройки"));
    select(QStringLiteral("Записная книжка"));
    EXPECT_EQ(panelsWhenShown, (QList<int>{2, 2}));
}

TEST_F(MainWindowTest, ABadGroupValueIsReportedAndSkipped) {
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kGroups, true));
        reg.writeString(QStringLiteral("7"), QStringLiteral("Семья"));
        reg.writeString(QStringLiteral("abc"), QStringLiteral("Не число"));
        reg.writeInteger(QStringLiteral("9"), 1);
        reg.writeString(QStringLiteral(" $1F"), QStringLiteral("Работа"));
    }
    start();

    EXPECT_EQ(platform.dialogs.errors, (QStringList{QStringLiteral("'abc' is not a valid integer value."),
                                                    QStringLiteral("Invalid data type for '9'")}));
    QTreeWidgetItem* book = node(QStringLiteral("Записная книжка"));
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->childCount(), 2);
    EXPECT_EQ(book->child(0)->text(0), QStringLiteral("Семья"));
    EXPECT_EQ(recordOf(book->child(1)).Kind, 0x1F);
    EXPECT_NE(node(QStringLiteral("Отправленные")), nullptr);
    EXPECT_NE(node(QStringLiteral("Настройки")), nullptr);
    EXPECT_TRUE(control<QTreeWidget>("TreeView")->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(book->isExpanded());
}

TEST_F(MainWindowTest, AStartUpFailureShowsTheErrorBoxAndTheWindowStillOpens) {
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        reg.writeInteger(QStringLiteral("InstallDir"), 1);
    }
    TFrmMain& w = start();
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Invalid data type for 'InstallDir'")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(node(QStringLiteral("Настройки")), nullptr);
}

// A damaged registry file: named at start, then the window runs with nothing read or
// saved. Every change that would be saved says why it is not; no send goes out, since
// without the install directory no product file can say where it should go.
TEST_F(MainWindowTest, ADamagedRegistryFileIsNamedAtStartAndNeverWritten) {
    installed = false;
    PutDamagedHive();
    TFrmMain& w = start();
    const QString damaged = DamagedHiveMessage(RootKey::CurrentUser) + QLatin1Char('.');
    EXPECT_TRUE(damaged.startsWith(QStringLiteral("Файл реестра ") + Registry::hivePath(RootKey::CurrentUser)));
    EXPECT_EQ(platform.dialogs.errors, QStringList{damaged});
    EXPECT_TRUE(w.isVisible());

    select(QStringLiteral("Записная книжка"));
    EXPECT_EQ(ControlOf<QAbstractItemView>(w, "ListView3")->model()->rowCount(), 0);
    select(QStringLiteral("Настройки"));
    ControlOf<QCheckBox>(w, "cbClearMsgAfterSend")->click();
    EXPECT_EQ(platform.dialogs.errors, (QStringList{damaged, damaged}));

    select(QStringLiteral("Написать новое"));
    auto* recipients = ControlOf<QMenu>(w, "pmNumbers");
    emit recipients->aboutToShow();
    recipients->actions().constFirst()->trigger();  // "Разработчикам"
    ControlOf<TMemo>(w, "mMsg")->SetText(QStringLiteral("Привет"));
    idle();
    ControlOf<QAction>(w, "aSendSMS")->trigger();
    idle();
    ASSERT_EQ(platform.dialogs.errors.size(), 3);
    EXPECT_EQ(platform.dialogs.errors[2], QStringLiteral("Сообщение не отправлено. ") + damaged);
    EXPECT_TRUE(platform.network.asked().isEmpty());
    EXPECT_EQ(FileBytes(Registry::hivePath(RootKey::CurrentUser)), kDamagedHiveBytes);
}

TEST_F(MainWindowTest, F1AndF10WorkWhereverTheFocusIs) {
    struct Case {
        const char* where;
        QString page;
        std::function<QWidget*(TFrmMain&)> focus;
    };
    const Case cases[] = {
        {"tree", QStringLiteral("Zelvano"), [](TFrmMain& w) { return ControlOf(w, "TreeView"); }},
        {"message box", QStringLiteral("Написать новое"), [](TFrmMain& w) { return ControlOf(w, "mMsg"); }},
        {"line edit", QStringLiteral("Настройки"),
         [](TFrmMain& w) -> QWidget* {
             auto* edit = new QLineEdit(ControlOf(w, "tsOptions"));
             edit->show();
             return edit;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        platform.help.requests.clear();
        TFrmMain& w = start();
        select(c.page);
        QWidget* target = c.focus(w);
        target->setFocus();
        idle();
        ASSERT_EQ(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(platform.help.requests, QStringList{QStringLiteral("contents")});
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(target, Qt::Key_F10);
        EXPECT_FALSE(w.isVisible());
    }
}

// A hint shows as a tooltip on the about page's three labels and nowhere else: not on
// the send button, the toolbars' buttons or any other control of any page.
TEST_F(MainWindowTest, OnlyTheAboutLabelsShowTheirHintAsATooltip) {
    start();
    for (const char* node : {"Написать новое", "Записная книжка", "Отправленные", "Настройки", "Zelvano"})
        select(QString::fromUtf8(node));
    QStringList shown;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString tip = TooltipOn(widget, widget->rect().center());
        if (!tip.isEmpty()) shown.append(widget->objectName() + QStringLiteral(": ") + tip);
    }
    shown.sort();
    EXPECT_EQ(shown.join(u'\n').toStdString(),
              "Label3: Домашняя страница программы Zelvano\n"
              "Label6: Написать письмо\n"
              "lblProgHint: Список сотовых операторов");
}

// Every caption of the tree shows whole, clear of the tree's right edge; a group's
// caption too long for the tree is elided, and its tooltip is the whole caption.
TEST_F(MainWindowTest, TheTreeShowsItsCaptionsWholeOrAsATooltip) {
    const QString longGroup = QStringLiteral("Одноклассники и однокурсники");
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kGroups, true));
        reg.writeString(QStringLiteral("7"), QStringLiteral("Семья"));
        reg.writeString(QStringLiteral("8"), longGroup);
    }
    start();
    auto* tree = control<QTreeWidget>("TreeView");
    struct Case {
        QString caption;
        QString tooltip;  // empty: none, the caption shows whole
    };
    const Case cases[] = {
        {QStringLiteral("Zelvano"), {}},
        {QStringLiteral("Написать новое"), {}},
        {QStringLiteral("Записная книжка"), {}},
        {QStringLiteral("Семья"), {}},
        {longGroup, longGroup},
        {QStringLiteral("Отправленные"), {}},
        {QStringLiteral("Настройки"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        QTreeWidgetItem* item = node(c.caption);
        ASSERT_NE(item, nullptr);
        const QRect row = tree->visualItemRect(item);
        EXPECT_LE(row.right(), tree->viewport()->width() - 1);
        EXPECT_EQ(TooltipOn(tree->viewport(), row.center()).toStdString(), c.tooltip.toStdString());
    }
}

namespace {

struct HotTrackProbe : TreeCaptions {
    using TreeCaptions::initStyleOption;
};

}  // namespace

// The caption under the pointer is drawn as the system's hot tracking draws it:
// underlined, in the highlight colour; a selected one keeps the selection's look.
TEST_F(MainWindowTest, TheTreeHotTracksTheCaptionUnderThePointer) {
    start();
    auto* tree = control<QTreeWidget>("TreeView");
    EXPECT_NE(dynamic_cast<TreeCaptions*>(tree->itemDelegate()), nullptr);
    EXPECT_TRUE(tree->hasMouseTracking());
    EXPECT_TRUE(tree->viewport()->testAttribute(Qt::WA_Hover));

    const HotTrackProbe captions;
    const QModelIndex index = tree->indexFromItem(node(QStringLiteral("Настройки")));
    struct Case {
        QStyle::State state;
        bool hot;
    };
    const Case cases[] = {{QStyle::State_Enabled, false},
                          {QStyle::State_Enabled | QStyle::State_MouseOver, true},
                          {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Selected, false}};
    for (const Case& c : cases) {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.state = c.state;
        captions.initStyleOption(&option, index);
        EXPECT_EQ(option.font.underline(), c.hot);
        EXPECT_EQ(option.palette.color(QPalette::Text) == tree->palette().color(QPalette::Highlight), c.hot);
    }
}

namespace {

// Whether the program hid the control, or a control that holds it, below the page:
// such a control is not meant to be seen yet.
bool hiddenOnPurpose(const QWidget& control, const QWidget& page) {
    for (const QWidget* w = &control; w && w != &page; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return true;
    return false;
}

// The part of the control that its window shows: its rectangle, cut by each control
// that holds it (a scroll area shows only its viewport), in the window's coordinates.
QRect shownPart(const QWidget& control) {
    const QWidget* top = control.window();
    QRect part(control.mapTo(top, QPoint(0, 0)), control.size());
    for (const QWidget* w = control.parentWidget(); w && w != top; w = w->parentWidget())
        part &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    return part;
}

// How many pixels of the area are nearer the ink of the control's text than the
// window's background: none when nothing but the background was drawn there.
int inkPixels(const QImage& drawn, const QRect& area, const QWidget& control) {
    const QPalette::ColorGroup group = control.isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor ink = control.palette().color(group, control.foregroundRole());
    const QColor background = control.palette().color(group, QPalette::Window);
    const auto distance = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
    };
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(drawn.pixel(x, y), ink) < distance(drawn.pixel(x, y), background)) ++count;
    return count;
}

}  // namespace

// Each tab and page that is built when first shown draws its texts: in a grab of the
// window, the place of every label and button with a text holds its ink. (A control
// put into a page already on screen is in the tree of controls, yet never drawn.)
TEST_F(MainWindowTest, EveryTabAndPageBuiltWhenFirstShownDrawsItsTexts) {
    start();
    struct Case {
        const char* node;
        const char* tab;  // of the about page; null for a page of its own
        const char* page;
    };
    const Case cases[] = {{"Zelvano", "tsLicence", "tsLicence"},
                          {"Zelvano", "tsRegistration", "tsRegistration"},
                          {"Zelvano", "tsHelp", "tsHelp"},
                          {"Написать новое", nullptr, "tsNewSMS"},
                          {"Записная книжка", nullptr, "tsAddressBook"},
                          {"Отправленные", nullptr, "tsSentMsgs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        select(QString::fromUtf8(c.node));
        if (c.tab) control<QTabWidget>("PageControl1")->setCurrentWidget(control(c.tab));
        idle();
        const QWidget* page = control(c.page);
        const QImage drawn = window->grab().toImage();
        int texts = 0;
        for (const QWidget* part : page->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(part);
            const auto* button = qobject_cast<const QAbstractButton*>(part);
            const QString text = label ? label->text() : button ? button->text() : QString();
            if (text.isEmpty() || hiddenOnPurpose(*part, *page)) continue;
            ++texts;
            EXPECT_GT(inkPixels(drawn, shownPart(*part), *part), 10) << part->objectName().toStdString();
        }
        EXPECT_GT(texts, 0);
    }
}
