// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/GroupMembership.h"
#include "contacts/ContactFile.h"
#include "contacts/ContactImportDialog.h"
#include "support/AddressBookWindow.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Drives contact import and export through the address book window, from the list's menu or a drop
// to the stored entries. The preview holds up the call that opens it, so a test first leaves a
// step with inPreview; a polling timer finds the dialog, runs the step and closes the preview if
// it is still open. File choosers and message boxes are scripted by the platform object, which
// also records what was asked and shown. Results are copied out of the dialog inside the step and
// checked after the menu call has returned.
const QString kAnna = QStringLiteral("Анна");
// Ivan's card has two usable numbers, so the planner labels each by its type; neither entry bears
// the bare name.
const QString kIvanMobile = QStringLiteral("Иван Петров (моб.)");
const QString kIvanWork = QStringLiteral("Иван Петров (раб.)");
const QString kJohn = QStringLiteral("Джон Смит");

// Three contacts as a phone exports them: Ivan with two numbers and a group the book
// has and one it has not, Anna whose name the book has, and John whose British number
// no Russian operator takes.
const QByteArray kThreeCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Петров;Иван;;;\r\nFN:Иван Петров\r\n"
    "TEL;TYPE=CELL:+7 (916) 123-45-67\r\nTEL;TYPE=WORK,VOICE:8 916 765-43-21\r\n"
    "CATEGORIES:Друзья,Дача\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна\r\nTEL;TYPE=CELL:89031112233\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Джон Смит\r\nTEL;TYPE=CELL:+44 7700 900123\r\nEND:VCARD\r\n";

// The kind under which the fixture stores the caption Друзья, and so the number expected back from
// EntryGroups.
constexpr int kFriends = 101;

// The shown preview, if any.
ContactImportDialog* shownPreview() {
    // The window creates the dialog itself and hands out no pointer, so it is looked up among the
    // top-level widgets. The visibility check passes over one that is closed but not yet
    // destroyed.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ContactImportDialog*>(top); found && found->isVisible()) return found;
    return nullptr;
}

}  // namespace

// The address book's contacts import and export, driven through the window as a user
// does: the list's menu, a scripted file chooser, the preview dialog and a drop.
class ContactsWindowTest : public AddressBookWindowTest {
protected:
    ContactsWindowTest() {
        Registry groups;
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(groups.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        groups.writeString(QString::number(kFriends), QStringLiteral("Друзья"));
        // Puts Anna in the book ahead of every test, so her card always meets a name conflict.
        putEntry(kAnna, QStringLiteral("70000000001"), 1);
        driver.setInterval(20);
        // Runs inside the preview's own event loop, the one place where test code gets a turn
        // while the menu call is waiting.
        QObject::connect(&driver, &QTimer::timeout, [this] {
            ContactImportDialog* preview = shownPreview();
            // Not shown yet, or no step left: the timer keeps running and looks again 20 ms later.
            if (!preview || !previewStep) return;
            // Stopped first, since the step's clicks can process events and a further tick would
            // enter this function again.
            driver.stop();
            previewSeen = true;
            // Emptied before the call, so the step cannot run twice even if the timer is started
            // again.
            const auto step = std::exchange(previewStep, nullptr);
            step(*preview);
            // A step that leaves the preview open ends it, so that no test hangs in it.
            if (preview->isVisible()) preview->reject();
        });
    }

    // A file of the folder with these bytes; its path.
    QString file(const QString& name, const QByteArray& bytes) const {
        // The file is closed when the function returns, so its bytes are on disk before anyone
        // opens the path.
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Opens the list's context menu away from any row and chooses the item.
    void chooseFromListMenu(const QString& caption) {
        // Five pixels above the viewport's lower edge, which lies below the few rows these tests
        // have.
        const QPoint at(5, list()->viewport()->height() - 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        idle();
        QMenu* menu = control<QMenu>("pmAddressBook");
        ASSERT_TRUE(menu->isVisible());
        for (QAction* item : menu->actions())
            if (item->text() == caption) {
                // A click on a disabled item would do nothing, and the test would fail later with
                // a less telling message.
                ASSERT_TRUE(item->isEnabled()) << caption.toStdString();
                // For an import this call returns only after the preview has closed, so inPreview
                // has to come before it.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                idle();
                return;
            }
        FAIL() << "no menu item " << caption.toStdString();
    }

    // What the user does in the preview once it shows, while the window waits in it;
    // the step runs once. The test fails if the preview never showed.
    void inPreview(std::function<void(ContactImportDialog&)> step) {
        // Call it before the action that opens the preview. Tests then check previewSeen, as a
        // step that did not run leaves their captured results empty.
        previewStep = std::move(step);
        previewSeen = false;
        driver.start();
    }

    static QTableView* entries(const ContactImportDialog& d) {
        return ControlOf<QTableView>(d, QStringLiteral("tvEntries"));
    }

    // The preview's entries as "name|number|gateway|note", a "-" ahead of an unticked one.
    static QStringList entryRows(const ContactImportDialog& d) {
        const QAbstractItemModel& model = *entries(d)->model();
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) cells.append(model.index(r, c).data().toString());
            // The tick belongs to column 0 alone and is read by its role; the cells above hold
            // display text.
            const bool ticked = model.index(r, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            rows.append((ticked ? QString() : QStringLiteral("-")) + cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    // The skipped contacts' names, and whether each has a reason.
    static QStringList skippedNames(const ContactImportDialog& d) {
        const QAbstractItemModel& model = *ControlOf<QTableView>(d, QStringLiteral("tvSkipped"))->model();
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r) {
            // Column 1 is the name and column 3 the reason. Only the presence of a reason is
            // checked, since its wording belongs to the planning tests.
            EXPECT_FALSE(model.index(r, 3).data().toString().isEmpty()) << r;
            names.append(model.index(r, 1).data().toString());
        }
        return names;
    }

    // Clicks the check box of the entry's row.
    static void untick(const ContactImportDialog& d, const QString& name) {
        QTableView* list = entries(d);
        const QAbstractItemModel& model = *list->model();
        // Asks for one exact match. No match gives an empty list, and value(0) then yields an
        // invalid index for the assertion to catch.
        const QModelIndex item = model.match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
        ASSERT_TRUE(item.isValid()) << name.toStdString();
        // A row outside the viewport has no place to click, so it is brought into view before its
        // rectangle is taken.
        list->scrollTo(item);
        const QRect cell = list->visualRect(item);
        // Half the indicator's width plus a margin of 4 pixels: for a width of 13 that is 6 + 4 =
        // 10 pixels from the cell's left edge, within the box and not on the text.
        const QPoint box(cell.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4,
                         cell.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        // Proves that the click hit the box, and that the entry was ticked before, as a click on
        // an unticked one would leave it checked.
        ASSERT_EQ(item.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked) << name.toStdString();
    }

    static void clickButton(const ContactImportDialog& d, const char* name) {
        QTest::mouseClick(ControlOf<QPushButton>(d, QString::fromLatin1(name)), Qt::LeftButton);
    }

    QTemporaryDir folder;
    QTimer driver;
    // Empty when no step is waiting, which the timer takes as nothing to do.
    std::function<void(ContactImportDialog&)> previewStep;
    bool previewSeen = false;
};

TEST_F(ContactsWindowTest, TheMenuImportsThePreviewedEntriesTheUserKeeps) {
    platform.files.answerOpen(file(QStringLiteral("phone.vcf"), kThreeCards));
    openBook();
    // Filled inside the preview and compared after it, because the dialog is not there to ask once
    // the menu call returns.
    QStringList shown, skipped;
    QString summary, unknown, button;
    inPreview([&](ContactImportDialog& d) {
        summary = ControlOf<QLabel>(d, QStringLiteral("lbSummary"))->text();
        shown = entryRows(d);
        skipped = skippedNames(d);
        unknown = ControlOf<QLabel>(d, QStringLiteral("lbUnknownGroups"))->text();
        untick(d, kIvanWork);
        // Read after the untick, so it shows the button following the ticks: two entries planned,
        // one kept, "(1)".
        button = ControlOf<QPushButton>(d, QStringLiteral("btImport"))->text();
        clickButton(d, "btImport");
    });
    chooseFromListMenu(QStringLiteral("Импорт контактов…"));
    // Without the preview the strings below would all be empty, so there is no point in going on.
    ASSERT_TRUE(previewSeen);
    ASSERT_EQ(platform.files.asked.size(), 1);
    EXPECT_EQ(platform.files.asked[0].filters, QStringList{QStringLiteral("Контакты (*.vcf *.vcard *.csv)")});
    EXPECT_EQ(summary, QStringLiteral("phone.vcf: vCard 3.0, 3 контакта"));
    EXPECT_EQ(shown, (QStringList{kIvanMobile + QStringLiteral("|79161234567|МТС (Санкт-Петербург)|"),
                                  kIvanWork + QStringLiteral("|79167654321|МТС (Санкт-Петербург)|")}));
    // Two different reasons: Anna's name is in the book and the policy starts at skipping, while
    // John's number is another country's.
    EXPECT_EQ(skipped, (QStringList{kAnna, kJohn}));
    EXPECT_EQ(unknown, QStringLiteral("Группы не найдены: Дача; они не созданы"));
    EXPECT_EQ(button, QStringLiteral("Импортировать (1)"));
    // Rows read name/number/code. Anna keeps her old number, and Ivan's unticked work number is
    // absent.
    EXPECT_EQ(storedEntries(), (QStringList{kAnna + QStringLiteral("/70000000001/1"),
                                            kIvanMobile + QStringLiteral("/79161234567/1")}));
    // The known group is set even though the card's other one, Дача, was not found.
    EXPECT_EQ(EntryGroups(kIvanMobile), QList<int>{kFriends});
    EXPECT_EQ(column(0), (QStringList{kAnna, kIvanMobile}));  // the list filled again
    EXPECT_EQ(panelTexts().mid(0, 2), (QStringList{QStringLiteral("Адресатов - 2"),
                                                  QStringLiteral("Импорт контактов: добавлено 1, заменено 0")}));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty()) << platform.dialogs.errors.join('\n').toStdString();
}

TEST_F(ContactsWindowTest, CancelWritesNothing) {
    platform.files.answerOpen(file(QStringLiteral("phone.vcf"), kThreeCards));
    openBook();
    inPreview([](ContactImportDialog& d) { clickButton(d, "btCancel"); });
    chooseFromListMenu(QStringLiteral("Импорт контактов…"));
    ASSERT_TRUE(previewSeen);
    // The plan had two ticked entries when it was cancelled, so an unchanged book means that
    // planning and previewing write nothing.
    EXPECT_EQ(storedEntries(), QStringList{kAnna + QStringLiteral("/70000000001/1")});
}

// The gateway, its city and the policy for a name the book has each plan the import
// again; what the user unticked stays unticked.
TEST_F(ContactsWindowTest, ChangingTheGatewayOrThePolicyPlansAgainKeepingTheUnticks) {
    platform.files.answerOpen(file(QStringLiteral("phone.vcf"), kThreeCards));
    openBook();
    QStringList replaced, renamed;
    // Each starts at the opposite of what is expected, so a step that did not run cannot pass for
    // a good result.
    bool cityWithMegafon = false, cityWithGateway = true;
    inPreview([&](ContactImportDialog& d) {
        // Done before the changes, so each new plan below has to carry the untick over.
        untick(d, kIvanWork);
        pick(ControlOf<QComboBox>(d, QStringLiteral("cbGateway")), QStringLiteral("Мегафон"));
        // Read at once, because the city box depends on the gateway picked last and is read again
        // after another pick.
        cityWithMegafon = ControlOf<QComboBox>(d, QStringLiteral("cbCity"))->isEnabled();
        pick(ControlOf<QComboBox>(d, QStringLiteral("cbCity")), QStringLiteral("Москва"));
        pick(ControlOf<QComboBox>(d, QStringLiteral("cbConflict")), QStringLiteral("заменить"));
        replaced = entryRows(d);
        pick(ControlOf<QComboBox>(d, QStringLiteral("cbConflict")), QStringLiteral("добавить с номером"));
        renamed = entryRows(d);
        pick(ControlOf<QComboBox>(d, QStringLiteral("cbGateway")), QStringLiteral("БиЛайн"));
        cityWithGateway = ControlOf<QComboBox>(d, QStringLiteral("cbCity"))->isEnabled();
        clickButton(d, "btCancel");
    });
    chooseFromListMenu(QStringLiteral("Импорт контактов…"));
    ASSERT_TRUE(previewSeen);
    EXPECT_TRUE(cityWithMegafon);
    EXPECT_FALSE(cityWithGateway);  // БиЛайн has Moscow only
    const QString megafon = QStringLiteral("Мегафон (Москва)");
    // Anna was skipped under the first policy; with replacing she becomes a third entry whose note
    // says so. The untick stays with Ivan's work number though the gateway, city and policy have
    // all changed.
    EXPECT_EQ(replaced, (QStringList{kIvanMobile + "|79161234567|" + megafon + "|",
                                     "-" + kIvanWork + "|79167654321|" + megafon + "|",
                                     kAnna + "|79031112233|" + megafon + "|заменит запись"}));
    ASSERT_EQ(renamed.size(), 3);
    // Only the start is checked: a space after Anna's name shows that a suffix was added, and its
    // form is left to the planning tests.
    EXPECT_TRUE(renamed[2].startsWith(kAnna + " ")) << renamed[2].toStdString();
    EXPECT_TRUE(renamed[2].endsWith("|79031112233|" + megafon + "|")) << renamed[2].toStdString();
    EXPECT_TRUE(renamed[1].startsWith("-")) << renamed[1].toStdString();
}

// Another copy of the program adds an entry of a planned name while the preview is
// open: the import fails whole, tells why, and the preview plans against the book as
// it is now.
TEST_F(ContactsWindowTest, AFailedImportTellsWhyAndWritesNothing) {
    platform.files.answerOpen(file(QStringLiteral("phone.vcf"), kThreeCards));
    openBook();
    QStringList after;
    bool stillOpen = false;
    inPreview([&](ContactImportDialog& d) {
        // Written after the plan was made, so the preview still offers this name as a new entry
        // when the button is clicked.
        putEntry(kIvanMobile, QStringLiteral("70000000009"), 1);
        clickButton(d, "btImport");
        // Taken right after the click: a failed import must leave the preview open for another
        // try.
        stillOpen = d.isVisible();
        after = entryRows(d);
        clickButton(d, "btCancel");
    });
    chooseFromListMenu(QStringLiteral("Импорт контактов…"));
    ASSERT_TRUE(previewSeen);
    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Error);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(kIvanMobile)) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(stillOpen);
    // The mobile entry has gone from the list because its name is now in the book and the policy
    // is to skip. This shows that the preview planned again after the failure.
    EXPECT_EQ(after, QStringList{kIvanWork + QStringLiteral("|79167654321|МТС (Санкт-Петербург)|")});
    // The other writer's number stands, and Ivan's work entry, which clashed with nothing, was not
    // written either.
    EXPECT_EQ(storedEntries(), (QStringList{kAnna + QStringLiteral("/70000000001/1"),
                                            kIvanMobile + QStringLiteral("/70000000009/1")}));
}

TEST_F(ContactsWindowTest, ADroppedContactsFileOpensThePreviewAndOtherDropsAreRefused) {
    const QString vcf = file(QStringLiteral("drop.vcf"), kThreeCards);
    // The same bytes under another extension, so the refusal below can only come from the file's
    // name.
    const QString txt = file(QStringLiteral("notes.txt"), kThreeCards);
    openBook();
    QWidget* target = list()->viewport();
    // Sends just the enter event and returns whether the list took it. The event merely points at
    // the mime data, so both live in this function.
    const auto dragEnter = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    };
    EXPECT_FALSE(dragEnter(txt));
    EXPECT_TRUE(dragEnter(vcf));

    QString summary;
    // Prepared before the drop, as the preview may come up while the event is handled or some time
    // after.
    inPreview([&](ContactImportDialog& d) {
        summary = ControlOf<QLabel>(d, QStringLiteral("lbSummary"))->text();
        clickButton(d, "btCancel");
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(vcf)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The preview need not be open when sendEvent returns, hence the wait. previewSeen is set
    // before the step, but both happen in one timer call, so the summary is filled by the time
    // this wait ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewSeen; }, 5000));
    EXPECT_EQ(summary, QStringLiteral("drop.vcf: vCard 3.0, 3 контакта"));
    // The dropped path is used as it is; no file chooser comes up.
    EXPECT_TRUE(platform.files.asked.isEmpty());
}

TEST_F(ContactsWindowTest, AFileThatCannotBeReadIsToldWithItsLineAndNothingOpens) {
    // The card is cut off before its END:VCARD, so the whole file is refused although its one
    // number is valid.
    const QString path = file(QStringLiteral("cut.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Иван\r\nTEL:+79161234567\r\n");
    platform.files.answerOpen(path);
    openBook();
    // An empty step: should a preview open after all, it is noted and closed, and the test fails
    // instead of hanging.
    inPreview([](ContactImportDialog&) {});
    chooseFromListMenu(QStringLiteral("Импорт контактов…"));
    EXPECT_FALSE(previewSeen);
    // No preview came to stop the timer, so it is stopped by hand.
    driver.stop();
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_TRUE(platform.dialogs.errors[0].contains(path)) << platform.dialogs.errors[0].toStdString();
    EXPECT_TRUE(platform.dialogs.errors[0].contains(QStringLiteral("строка"))) << platform.dialogs.errors[0].toStdString();
    EXPECT_EQ(storedEntries(), QStringList{kAnna + QStringLiteral("/70000000001/1")});
}

// The chosen filter gives the format of a name without an extension; the file is read
// back as the import reads it.
TEST_F(ContactsWindowTest, ExportWritesAFileTheReaderReadsBack) {
    // A second entry with another operator code and, below, a group, so the file has more to carry
    // than a name and a number.
    putEntry(QStringLiteral("Борис"), QStringLiteral("79161234567"), 7);
    SetGroupMembership({QStringLiteral("Борис")}, kFriends, true);
    // The index of the chosen filter, 0 for vCard and 1 for CSV, counts only for a name without an
    // extension: "table" with 1 becomes table.csv, while "named.csv" with 0 keeps its name and is
    // written as CSV.
    const struct {
        QString chosen;
        int filter;
        QString written;
        ContactFormat format;
    } cases[] = {
        {folder.filePath(QStringLiteral("book")), 0, folder.filePath(QStringLiteral("book.vcf")), ContactFormat::VCard},
        {folder.filePath(QStringLiteral("table")), 1, folder.filePath(QStringLiteral("table.csv")), ContactFormat::Csv},
        {folder.filePath(QStringLiteral("named.csv")), 0, folder.filePath(QStringLiteral("named.csv")),
         ContactFormat::Csv},
    };
    openBook();
    for (const auto& c : cases) {
        platform.files.answerSave(c.chosen, c.filter);
        chooseFromListMenu(QStringLiteral("Экспорт контактов…"));
        // The export opens no preview, so the file is complete once the menu call returns.
        const ContactFileContents read = ReadContactFile(c.written);
        EXPECT_EQ(read.format, c.format) << c.written.toStdString();
        // Anna from the fixture and Борис, in that order; the checks below index the second card,
        // so the size must hold.
        ASSERT_EQ(read.cards.size(), 2) << c.written.toStdString();
        EXPECT_EQ(read.cards[1].name, QStringLiteral("Борис"));
        EXPECT_EQ(read.cards[1].categories, QStringList{QStringLiteral("Друзья")});
        // The reader gets the operator code back from both formats, which lets a later import
        // restore the gateway of each entry.
        EXPECT_EQ(read.cards[1].operatorCode, 7);
    }
    // The order of these filters is what the indices in the table refer to.
    EXPECT_EQ(platform.files.asked.value(0).filters,
              (QStringList{QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("CSV (*.csv)")}));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty()) << platform.dialogs.errors.join('\n').toStdString();
}

TEST_F(ContactsWindowTest, AnExportThatCannotBeWrittenIsToldAndLeavesNoFile) {
    // The subfolder "gone" does not exist, so the file cannot be created there.
    const QString missing = folder.filePath(QStringLiteral("gone/book.vcf"));
    platform.files.answerSave(missing, 0);
    openBook();
    chooseFromListMenu(QStringLiteral("Экспорт контактов…"));
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    // The message has to name the full path, so the user knows which file was not written.
    EXPECT_TRUE(platform.dialogs.errors[0].contains(missing)) << platform.dialogs.errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}
