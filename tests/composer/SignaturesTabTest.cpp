// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/BuiltInSignatures.h"
#include "composer/NewMessagePage.h"
#include "composer/SignatureFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/MainWindowFixture.h"
#include "support/TypeText.h"
#include "widgets/Memo.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

QStringList itemsOf(const QListView& list) {
    QStringList items;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        items.append(list.model()->index(row, 0).data().toString());
    return items;
}

// What the tab shows of the editor and the button group.
struct TabState {
    bool editor;          // the edit field, the counter with its label, accept and cancel
    QString pressed;      // the pressed button of the group
    bool add, edit, del;  // which of the three visible buttons are enabled

    bool operator==(const TabState&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const TabState& s) {
        return out << "editor " << s.editor << ", pressed " << s.pressed.toStdString() << ", add " << s.add << ", edit "
                   << s.edit << ", delete " << s.del;
    }
};

}  // namespace

class SignaturesTabTest : public MainWindowTest {
protected:
    QString path() const { return SignaturesPath(hives.installDir()); }

    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The file's bytes; nothing when it cannot be read.
    std::optional<QByteArray> fileBytes() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }

    // Starts the program with this signature file and opens the "Подписи" tab.
    TFrmMain& startWith(const QStringList& phrases) {
        writeFile(JoinSignatureText(phrases));
        return startOnTab();
    }

    TFrmMain& startOnTab() {
        TFrmMain& w = start();
        select(QStringLiteral("Настройки"));
        control<QTabWidget>("pcOptions")->setCurrentWidget(control<QWidget>("tsSignature"));
        idle();
        return w;
    }

    void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        idle();
    }

    QListView* list() const { return control<QListView>("lbSignature"); }

    QPoint centreOf(int row) const {
        const QModelIndex item = list()->model()->index(row, 0);
        list()->scrollTo(item);
        return list()->visualRect(item).center();
    }

    void clickPhrase(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        idle();
    }

    // The press and release of the first click, then the double click.
    void doubleClickPhrase(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        idle();
    }

    // Types into the edit field as the keyboard does.
    void type(const QString& text) {
        TypeText(control<QLineEdit>("eNewSignature"), text);
        idle();
    }

    void backspace(int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(control<QLineEdit>("eNewSignature"), Qt::Key_Backspace);
        idle();
    }

    // Replaces the field's text by typing: Backspace for every character, then the text.
    void retype(const QString& text) {
        backspace(static_cast<int>(control<QLineEdit>("eNewSignature")->text().size()));
        type(text);
    }

    // Opens the message toolbar's signature menu as a user does, with a press on
    // ToolButton9, and runs `inside` while it is open (the menu runs an event loop of
    // its own until it closes). The menu is closed afterwards if `inside` left it open.
    void withSignatureMenu(const std::function<void(QMenu&)>& inside) {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            QMenu& menu = *control<QMenu>("pmSignature");
            opened = menu.isVisible();
            inside(menu);
            menu.close();
        });
        QTest::mouseClick(control<QToolButton>("ToolButton9"), Qt::LeftButton);
        idle();
        EXPECT_TRUE(opened);
    }

    // What the menu shows, a separator line as "<separator>".
    static QStringList menuItems(const QMenu& menu) {
        QStringList shown;
        for (const QAction* item : menu.actions())
            shown.append(item->isSeparator() ? QStringLiteral("<separator>") : item->text());
        return shown;
    }

    static void clickItem(QMenu& menu, int index) {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(index)).center());
    }

    QStringList items() const { return itemsOf(*list()); }

    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& item : list()->selectionModel()->selectedRows()) rows.append(item.row());
        return rows;
    }

    TabState state() const {
        const bool editor = control<QLineEdit>("eNewSignature")->isVisible();
        for (const QWidget* part : std::initializer_list<const QWidget*>{
                 control<QLabel>("Label5"), control<QLabel>("stLenghtSignature"), control<QToolButton>("sbAccept"),
                 control<QToolButton>("sbCancelEditSignature")})
            EXPECT_EQ(part->isVisible(), editor) << part->objectName().toStdString();
        EXPECT_FALSE(control<QToolButton>("sbtemp")->isVisible());
        const QAbstractButton* pressed = control<QButtonGroup>("SignatureButtonGroup")->checkedButton();
        return {editor, pressed ? pressed->objectName() : QString(),
                control<QToolButton>("sbAddFromSignatureList")->isEnabled(),
                control<QToolButton>("sbEditFromSignatureList")->isEnabled(),
                control<QToolButton>("sbDelFromSignatureList")->isEnabled()};
    }

    QString errorBox(const QString& message) const { return message + QLatin1Char('.'); }

    QString notLoadedError() const {
        return errorBox(QStringLiteral("Файл подписей %1 не был загружен, поэтому он оставлен без изменений: "
                                       "изменения списка в него не записаны")
                            .arg(path()));
    }

    const QStringList five = {QStringLiteral("Раз,"), QStringLiteral("Два,"), QStringLiteral("Три,"),
                              QStringLiteral("Четыре,"), QStringLiteral("Пять,")};
};

// The tab as the form makes it, inside the running window.
TEST_F(SignaturesTabTest, TheTabHoldsTheEditorHiddenAndTheListOnTheRight) {
    startWith(five);

    // The frame fills the tab, just inside its edge.
    EXPECT_TRUE(control<QGroupBox>("GroupBox5")
                    ->geometry()
                    .contains(control<QWidget>("tsSignature")->rect().adjusted(4, 4, -4, -4)));
    struct Button {
        QToolButton* button;
        const char* hint;
        const char* caption;
    };
    const Button buttons[] = {
        {control<QToolButton>("sbAddFromSignatureList"), "Новая запись", ""},
        {control<QToolButton>("sbEditFromSignatureList"), "Редактировать", ""},
        {control<QToolButton>("sbDelFromSignatureList"), "Удалить из списка", ""},
        {control<QToolButton>("sbAccept"), "Принять", "  Да"},
        {control<QToolButton>("sbCancelEditSignature"), "Отменить", "  Нет"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.hint);
        EXPECT_EQ(b.button->statusTip(), QString::fromUtf8(b.hint));
        EXPECT_TRUE(b.button->toolTip().isEmpty());  // hints are not shown as tooltips
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_TRUE(b.button->autoRaise());
        EXPECT_FALSE(b.button->icon().isNull());
    }
    const QList<QAbstractButton*> group = control<QButtonGroup>("SignatureButtonGroup")->buttons();
    EXPECT_EQ(group,
              (QList<QAbstractButton*>{
                  control<QToolButton>("sbAddFromSignatureList"), control<QToolButton>("sbEditFromSignatureList"),
                  control<QToolButton>("sbDelFromSignatureList"), control<QToolButton>("sbtemp")}));
    EXPECT_TRUE(control<QButtonGroup>("SignatureButtonGroup")->exclusive());

    const QRect add = control<QToolButton>("sbAddFromSignatureList")->geometry();
    EXPECT_EQ(add.size(), QSize(28, 25));
    EXPECT_LT(add.left(), 10);
    EXPECT_LT(add.top(), 15);
    EXPECT_EQ(control<QToolButton>("sbEditFromSignatureList")->x(), add.right() + 1);
    EXPECT_EQ(control<QToolButton>("sbDelFromSignatureList")->x(),
              control<QToolButton>("sbEditFromSignatureList")->geometry().right() + 1);
    EXPECT_EQ(control<QLineEdit>("eNewSignature")->width(), 129);
    EXPECT_GT(control<QLineEdit>("eNewSignature")->y(), add.bottom());
    EXPECT_GT(control<QLabel>("Label5")->y(), control<QLineEdit>("eNewSignature")->geometry().bottom());
    EXPECT_EQ(control<QLabel>("Label5")->text(), QStringLiteral("Символов:"));
    EXPECT_LE(control<QLabel>("Label5")->sizeHint().width(), control<QLabel>("Label5")->width());
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->frameShadow(), QFrame::Sunken);
    EXPECT_GT(control<QToolButton>("sbCancelEditSignature")->x(), control<QToolButton>("sbAccept")->geometry().right());
    EXPECT_EQ(control<QToolButton>("sbCancelEditSignature")->y(), control<QToolButton>("sbAccept")->y());
    EXPECT_LE(control<QToolButton>("sbAccept")->sizeHint().width(), control<QToolButton>("sbAccept")->width());
    EXPECT_LE(control<QToolButton>("sbCancelEditSignature")->sizeHint().width(),
              control<QToolButton>("sbCancelEditSignature")->width());

    EXPECT_EQ(list()->size(), QSize(177, 206));
    EXPECT_GT(list()->x(), control<QLineEdit>("eNewSignature")->geometry().right());
    EXPECT_LT(list()->geometry().right(), control<QGroupBox>("GroupBox5")->width() - 2);
    EXPECT_LT(list()->geometry().bottom(), control<QGroupBox>("GroupBox5")->height() - 2);
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);

    EXPECT_EQ(state(), (TabState{false, QStringLiteral("sbEditFromSignatureList"), true, false, false}));
    EXPECT_FALSE(control<QToolButton>("sbAccept")->isEnabled());
    EXPECT_EQ(items(), five);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The visible states of the group follow every operation, in the order a user meets them.
TEST_F(SignaturesTabTest, TheButtonStatesFollowEachOperation) {
    startWith(five);
    const QString add = QStringLiteral("sbAddFromSignatureList"), edit = QStringLiteral("sbEditFromSignatureList"),
                  del = QStringLiteral("sbDelFromSignatureList"), temp = QStringLiteral("sbtemp");
    struct Step {
        const char* what;
        std::function<void()> act;
        TabState after;
    };
    const Step steps[] = {
        {"a phrase selected", [&] { clickPhrase(1); }, {false, temp, true, true, true}},
        {"adding", [&] { click(control<QToolButton>("sbAddFromSignatureList")); }, {true, add, true, true, true}},
        {"adding again", [&] { click(control<QToolButton>("sbAddFromSignatureList")); }, {true, add, true, true, true}},
        {"editing", [&] { click(control<QToolButton>("sbEditFromSignatureList")); }, {true, edit, true, true, true}},
        {"another phrase selected", [&] { clickPhrase(3); }, {false, temp, true, true, true}},
        {"deleted", [&] { click(control<QToolButton>("sbDelFromSignatureList")); }, {false, del, true, true, false}},
        {"Edit with nothing selected",
         [&] { click(control<QToolButton>("sbEditFromSignatureList")); },
         {false, edit, true, true, false}},
        {"adding after a deletion",
         [&] { click(control<QToolButton>("sbAddFromSignatureList")); },
         {true, add, true, true, false}},
        {"cancelled", [&] { click(control<QToolButton>("sbCancelEditSignature")); }, {false, edit, true, false, false}},
        {"selected by keyboard",
         [&] {
             list()->setFocus();
             QTest::keyClick(list(), Qt::Key_Down);
             idle();
         },
         {false, temp, true, true, true}},
        {"double-clicked", [&] { doubleClickPhrase(2); }, {true, edit, true, true, true}},
        {"accepted", [&] { click(control<QToolButton>("sbAccept")); }, {false, edit, true, false, true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(state(), s.after);
        // The counter goes with the editor and shows the field's length.
        EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(),
                  QString::number(control<QLineEdit>("eNewSignature")->text().size()));
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// No file at start: the error box names it, the list keeps the built-in phrases, and the
// first accepted change writes all of them with the change to a new file.
TEST_F(SignaturesTabTest, WithoutAFileTheBuiltInPhrasesAreShownAndTheFirstChangeWritesThemAll) {
    install();
    installed = false;
    ASSERT_TRUE(QFile::remove(path()));
    startOnTab();
    EXPECT_EQ(platform.dialogs.errors, QStringList{errorBox(QStringLiteral("Cannot open file ") + path())});
    EXPECT_EQ(items(), BuiltInSignatures());

    click(control<QToolButton>("sbAddFromSignatureList"));
    type(QStringLiteral("Пока!"));
    click(control<QToolButton>("sbAccept"));
    const QStringList expected = BuiltInSignatures() + QStringList{QStringLiteral("Пока!")};
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(fileBytes(), JoinSignatureText(expected));
    EXPECT_TRUE(fileBytes()->endsWith("\xcf\xee\xea\xe0!\r\n"));
    EXPECT_EQ(platform.dialogs.errors.size(), 1);
}

TEST_F(SignaturesTabTest, AnAddedPhraseGoesToTheEndOfTheListAndTheFile) {
    startWith(five);
    click(control<QToolButton>("sbAddFromSignatureList"));
    EXPECT_TRUE(control<QLineEdit>("eNewSignature")->hasFocus());
    type(QStringLiteral("Шесть,"));
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("6"));
    click(control<QToolButton>("sbAccept"));

    EXPECT_EQ(items(), five + QStringList{QStringLiteral("Шесть,")});
    EXPECT_EQ(fileBytes(), JoinSignatureText(items()));
    EXPECT_TRUE(control<QLineEdit>("eNewSignature")->text().isEmpty());
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("0"));
    EXPECT_FALSE(control<QLabel>("stLenghtSignature")->isVisible());
}

// Opening a phrase for editing, by the button or by a double click, and accepting puts
// the new text in its place; no phrase is selected afterwards.
TEST_F(SignaturesTabTest, AnEditedPhraseKeepsItsPlace) {
    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Edit button",
         [&] {
             clickPhrase(2);
             click(control<QToolButton>("sbEditFromSignatureList"));
         }},
        {"double click", [&] { doubleClickPhrase(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        window.reset();
        startWith(five);
        c.open();
        EXPECT_EQ(control<QLineEdit>("eNewSignature")->text(), QStringLiteral("Три,"));
        EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("4"));
        retype(QStringLiteral("Третий & последний"));
        click(control<QToolButton>("sbAccept"));

        QStringList expected = five;
        expected[2] = QStringLiteral("Третий & последний");
        EXPECT_EQ(items(), expected);
        EXPECT_EQ(fileBytes(), JoinSignatureText(expected));
        EXPECT_TRUE(selectedRows().isEmpty());
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// Deleting leaves no phrase selected and Delete disabled; Edit stays enabled and does
// nothing until a phrase is selected again.
TEST_F(SignaturesTabTest, ADeletedPhraseLeavesTheListAndTheFile) {
    startWith(five);
    clickPhrase(1);
    click(control<QToolButton>("sbDelFromSignatureList"));

    const QStringList expected = {five[0], five[2], five[3], five[4]};
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(fileBytes(), JoinSignatureText(expected));
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(control<QToolButton>("sbDelFromSignatureList")->isEnabled());

    click(control<QToolButton>("sbEditFromSignatureList"));
    EXPECT_FALSE(control<QLineEdit>("eNewSignature")->isVisible());
    EXPECT_TRUE(control<QLineEdit>("eNewSignature")->text().isEmpty());
    EXPECT_EQ(items(), expected);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// Cancel shows the file again: an accepted change stays, the rest is gone.
TEST_F(SignaturesTabTest, CancelReloadsTheFile) {
    startWith(five);
    clickPhrase(0);
    click(control<QToolButton>("sbDelFromSignatureList"));
    clickPhrase(0);
    click(control<QToolButton>("sbEditFromSignatureList"));
    retype(QStringLiteral("не сохранится"));
    writeFile(JoinSignatureText({QStringLiteral("Из файла,"), QString()}));  // changed outside the program
    click(control<QToolButton>("sbCancelEditSignature"));

    EXPECT_EQ(items(), (QStringList{QStringLiteral("Из файла,"), QString()}));
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(control<QLineEdit>("eNewSignature")->isVisible());
    EXPECT_TRUE(control<QLineEdit>("eNewSignature")->text().isEmpty());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// A phrase of blanks is a phrase; the empty field cannot be accepted.
TEST_F(SignaturesTabTest, BlanksCanBeAcceptedButNotTheEmptyField) {
    startWith(five);
    click(control<QToolButton>("sbAddFromSignatureList"));
    EXPECT_FALSE(control<QToolButton>("sbAccept")->isEnabled());
    type(QStringLiteral("a"));
    EXPECT_TRUE(control<QToolButton>("sbAccept")->isEnabled());
    backspace(1);
    EXPECT_FALSE(control<QToolButton>("sbAccept")->isEnabled());
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("0"));
    type(QStringLiteral("   "));
    EXPECT_EQ(control<QLabel>("stLenghtSignature")->text(), QStringLiteral("3"));
    click(control<QToolButton>("sbAccept"));

    EXPECT_EQ(items(), five + QStringList{QStringLiteral("   ")});
    EXPECT_EQ(fileBytes(), JoinSignatureText(items()));
}

TEST_F(SignaturesTabTest, AFileThatCannotBeMadeIsReportedAndTheListKeepsTheChange) {
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        reg.writeString(kInstallDirValue, hives.path() + QStringLiteral("/no-data-folder"));
    }
    startOnTab();
    const QString nowhere = SignaturesPath(hives.path() + QStringLiteral("/no-data-folder"));
    platform.dialogs.errors.clear();
    click(control<QToolButton>("sbAddFromSignatureList"));
    type(QStringLiteral("Новая"));
    click(control<QToolButton>("sbAccept"));

    EXPECT_EQ(platform.dialogs.errors, QStringList{errorBox(QStringLiteral("Cannot create file ") + nowhere)});
    EXPECT_EQ(items().last(), QStringLiteral("Новая"));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The user's file is never replaced by a list that did not come from it: not when it
// could not be read at start, not when an earlier start-up step failed so that the list
// was never loaded, and not when a cancel could not reload it. The list keeps the change.
TEST_F(SignaturesTabTest, AFileTheListDidNotComeFromIsLeftUntouched) {
    const QByteArray users = JoinSignatureText({QStringLiteral("Моя подпись")});
    struct Case {
        const char* what;
        std::function<void()> prepare;  // before the start
        QString startError;
        std::function<void()> after;  // after the start, before the change
    };
    const auto storeOptions = [](const std::function<void(Registry&)>& write) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        write(reg);
    };
    const Case cases[] = {
        {"unreadable at start",
         [&] {
             ASSERT_TRUE(QFile::remove(path()));
             ASSERT_TRUE(QDir().mkdir(path()));
         },
         errorBox(QStringLiteral("Cannot open file ") + path()), [] {}},
        {"LogFile of the wrong type",
         [&] {
             storeOptions([](Registry& reg) { reg.writeString(QStringLiteral("LogFile"), QStringLiteral("1")); });
             writeFile(users);
         },
         QStringLiteral("Invalid data type for 'LogFile'"), [] {}},
        {"empty proxy port with the proxy on",
         [&] {
             storeOptions([](Registry& reg) {
                 reg.writeInteger(QStringLiteral("UseProxy"), 1);
                 reg.writeString(QStringLiteral("ProxyPort"), QString());
             });
             writeFile(users);
         },
         errorBox(QStringLiteral("'' is not a valid integer value")), [] {}},
        {"unreadable on cancel", [&] { writeFile(users); }, QString(),
         [&] {
             ASSERT_TRUE(QFile::remove(path()));
             ASSERT_TRUE(QDir().mkdir(path()));
             click(control<QToolButton>("sbAddFromSignatureList"));
             click(control<QToolButton>("sbCancelEditSignature"));
             EXPECT_EQ(platform.dialogs.errors, QStringList{errorBox(QStringLiteral("Cannot open file ") + path())});
             EXPECT_TRUE(items().isEmpty());
             ASSERT_TRUE(QDir().rmdir(path()));
             writeFile(users);  // readable again, but not what the list shows
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        Registry().deleteKey(kSettingsKey);
        QFile::remove(path());
        QDir().rmdir(path());
        install();
        installed = false;
        c.prepare();
        platform.dialogs.errors.clear();
        startOnTab();
        EXPECT_EQ(platform.dialogs.errors, c.startError.isEmpty() ? QStringList() : QStringList{c.startError});
        if (!c.startError.isEmpty()) {
            EXPECT_EQ(items(), BuiltInSignatures());
        }
        c.after();
        const QByteArray onDisk = QFileInfo(path()).isDir() ? QByteArray("<folder>") : fileBytes().value();
        const QStringList shown = items();

        platform.dialogs.errors.clear();
        click(control<QToolButton>("sbAddFromSignatureList"));
        type(QStringLiteral("Новая"));
        click(control<QToolButton>("sbAccept"));
        EXPECT_EQ(platform.dialogs.errors, QStringList{notLoadedError()});
        EXPECT_EQ(items(), shown + QStringList{QStringLiteral("Новая")});
        EXPECT_EQ(QFileInfo(path()).isDir() ? QByteArray("<folder>") : fileBytes().value(), onDisk);
    }
}

// A phrase chosen from the toolbar's menu is appended to the message after one blank,
// as the program sets the whole text: the counters follow and nothing is left to undo.
TEST_F(SignaturesTabTest, AChosenPhraseIsAppendedToTheMessageAfterABlank) {
    startWith(
        {QStringLiteral("С уважением,"), QStringLiteral("-"), QStringLiteral("Пока, &Маша"), QStringLiteral("&x")});
    select(QStringLiteral("Написать новое"));

    withSignatureMenu([&](QMenu& menu) {
        EXPECT_EQ(menuItems(menu), (QStringList{QStringLiteral("С уважением,"), QStringLiteral("<separator>"),
                                                QStringLiteral("Пока, &Маша"), QStringLiteral("&x")}));
        // "&" marks the access key.
        EXPECT_EQ(QKeySequence::mnemonic(menu.actions().at(2)->text()), QKeySequence(Qt::ALT | Qt::Key(u'М')));
        clickItem(menu, 1);  // the separator cannot be chosen
    });
    EXPECT_TRUE(control<TMemo>("mMsg")->Text().isEmpty());
    withSignatureMenu([&](QMenu& menu) { clickItem(menu, 0); });
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral(" С уважением,"));
    EXPECT_EQ(panelTexts(),
              (QStringList{QStringLiteral("Длина сообщения - 13"), QStringLiteral("Количество СМС - 1")}));

    QTest::keyClick(control<TMemo>("mMsg"), Qt::Key_End, Qt::ControlModifier);
    TypeText(control<TMemo>("mMsg"), QStringLiteral("!"));
    idle();
    ASSERT_TRUE(control<QAction>("aUndoMsgBox")->isEnabled());
    withSignatureMenu([&](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_X); });  // by its access key
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral(" С уважением,! &x"));
    EXPECT_EQ(panelTexts().value(0), QStringLiteral("Длина сообщения - 17"));
    EXPECT_FALSE(control<TMemo>("mMsg")->CanUndo());
    EXPECT_FALSE(control<QAction>("aUndoMsgBox")->isEnabled());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The menu is made from the list each time it opens, with nothing left of the last time.
TEST_F(SignaturesTabTest, TheMenuShowsTheListAsItIsWhenItOpens) {
    startWith(five).newMessagePage();  // the message toolbar, while the tab shows
    withSignatureMenu([&](QMenu& menu) { EXPECT_EQ(menuItems(menu), five); });

    click(control<QToolButton>("sbAddFromSignatureList"));
    type(QStringLiteral("Шесть,"));
    click(control<QToolButton>("sbAccept"));
    clickPhrase(0);
    click(control<QToolButton>("sbDelFromSignatureList"));
    withSignatureMenu([&](QMenu& menu) { EXPECT_EQ(menuItems(menu), items()); });
    EXPECT_EQ(items(), (QStringList{five[1], five[2], five[3], five[4], QStringLiteral("Шесть,")}));
    EXPECT_TRUE(control<TMemo>("mMsg")->Text().isEmpty());
}

// Every built-in phrase shows whole in the list, the longest ("Мои наилучшие
// пожелания,") included: the list writes in the window's font, as every page does.
TEST_F(SignaturesTabTest, EveryBuiltInPhraseShowsWhole) {
    TFrmMain& w = startWith(BuiltInSignatures());
    EXPECT_EQ(list()->font(), w.font());
    const int room = list()->viewport()->width();
    for (int row = 0; row < list()->model()->rowCount(); ++row) {
        const QModelIndex item = list()->model()->index(row, 0);
        SCOPED_TRACE(item.data().toString().toStdString());
        EXPECT_LE(list()->visualRect(item).right(), room - 1);
    }
}
