// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "sentlog/SentLogModel.h"
#include "support/MainWindowFixture.h"
#include "widgets/PlainTextView.h"
#include "widgets/ReportListView.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>

namespace {

// Drives the main window's page of sent messages as a user would, by selecting its node, moving
// the mouse and pressing keys, and reads the results back from the controls. SetUp() stores the
// install folder in the registry, writeLog() puts a log under that folder, and open() starts the
// window and selects the node. The log is read when the node is selected, so a test has to write
// the file before that or select the node anew. Of the three lines here two are full and the last
// has a single percent sign, so it has a date and nothing else.
const QString kLog = QStringLiteral(
    "14.11.2002 12:36:59%Мама (70000000000)%Буду в семь\r\n"
    "15.11.2002 09:05:12%Коля (79161234567)%Встречаемся у метро, 50% скидка\r\n"
    "16.11.2002%только дата\r\n");

}  // namespace

class SentMessagesPageTest : public MainWindowTest {
protected:
    // The folder has to be stored before start(), and it is the one logPath() builds on. If the
    // assertion fails, gtest skips the test's body.
    void SetUp() override {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        reg.writeString(kInstallDirValue, hives.installDir());
    }

    QString logPath() const { return hives.installDir() + QStringLiteral("/Data/Sent.log"); }

    // Opening with WriteOnly empties the file first, so the text given is the whole new log; a
    // test that wants a line added passes the old text as well. The file is closed on return,
    // which flushes it before the window reads it.
    void writeLog(const QString& text) const {
        QFile file(logPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Cp1251::fromUnicode(text));
    }

    TFrmMain& open() {
        TFrmMain& w = start();
        select(QStringLiteral("Отправленные"));
        return w;
    }

    TReportListView* list() const { return control<TReportListView>("ListView1"); }

    // The point is in the viewport's coordinates, as mouse events for the list need it. Rows are
    // selected whole, so the middle column serves as well as another.
    QPoint centreOfRow(int row) const { return list()->visualRect(list()->model()->index(row, 1)).center(); }

    // Moves the pointer onto the row, as a user's mouse does.
    void moveOnto(int row) {
        QWidget* viewport = list()->viewport();
        const QPoint at = centreOfRow(row);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent() delivers the event before it returns and takes no ownership, so an event on
        // the stack will do.
        QCoreApplication::sendEvent(viewport, &move);
    }

    // Lets the pointer rest until the row is selected, for a few seconds at most.
    void restUntilSelected(int row) {
        const QDeadlineTimer patience(3000);
        // Events have to be processed here for the list's hover timer to fire. On a timeout the
        // loop just ends without failing the test, so the callers check selectedRow() themselves
        // afterwards.
        while (selectedRow() != row && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Gives -1 when no row is selected and also when several are, so a valid index means exactly
    // one.
    int selectedRow() const {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    struct Fields {
        QString date, time, recipient, message;
        bool operator==(const Fields&) const = default;
    };
    // The labels are not in the order of their numbers: StaticText3 is the time and StaticText2
    // the recipient.
    Fields fields() const {
        return {control<QLabel>("StaticText1")->text(), control<QLabel>("StaticText3")->text(),
                control<QLabel>("StaticText2")->text(), control<PlainTextView>("Memo1")->text()};
    }
};

TEST_F(SentMessagesPageTest, ThePageListsTheLogInFileOrder) {
    writeLog(kLog);
    open();
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), control<QWidget>("tsSentMsgs"));

    // The same model object is used before and after the reload below, so loading must refill it
    // and not put another in its place.
    const QAbstractItemModel& rows = *list()->model();
    ASSERT_EQ(rows.rowCount(), 3);
    const QString cells[3][3] = {
        {QStringLiteral("14.11.2002 12:36:59"), QStringLiteral("Мама (70000000000)"), QStringLiteral("Буду в семь")},
        {QStringLiteral("15.11.2002 09:05:12"), QStringLiteral("Коля (79161234567)"),
         QStringLiteral("Встречаемся у метро, 50% скидка")},
        {QStringLiteral("16.11.2002"), QString(), QString()},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(rows.index(row, column).data().toString(), cells[row][column]) << row << "," << column;
    EXPECT_EQ(selectedRow(), -1);
    // Loading writes no field: they keep their first texts.
    EXPECT_EQ(fields(), (Fields{QStringLiteral("14.11.2002"), QStringLiteral("12:36:59"), QString(), QString()}));

    // A line appended meanwhile shows after the node is selected anew.
    writeLog(kLog + QStringLiteral("17.11.2002 10:00:00%Мама (70000000000)%Ещё\r\n"));
    EXPECT_EQ(rows.rowCount(), 3);
    // The selection goes to another node and back, because the log is loaded by selecting its
    // node.
    select(QStringLiteral("Zelvano"));
    select(QStringLiteral("Отправленные"));
    EXPECT_EQ(rows.rowCount(), 4);
}

// No log is written here, so nothing checked below may depend on rows being present.
TEST_F(SentMessagesPageTest, TheListAndTheDetailsAreLaidOutAsTheSystemListView) {
    TFrmMain& w = open();
    const TReportListView& view = *list();
    EXPECT_EQ(view.height(), 150);
    EXPECT_EQ(view.mapTo(control<QWidget>("tsSentMsgs"), QPoint()), QPoint(1, 1));  // inside the panel's bevel
    const QString headers[] = {QStringLiteral("Дата"), QStringLiteral("Телефон"), QStringLiteral("Сообщение")};
    const int widths[] = {70, 100, 141};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(view.model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(view.columnWidth(column), widths[column]);
    }
    EXPECT_TRUE(view.showGrid());
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(view.isSortingEnabled());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The expected colour is taken from the window's own palette, so the test holds under whatever
    // theme it runs with.
    const QColor tooltip = w.palette().color(QPalette::ToolTipBase);
    EXPECT_EQ(view.palette().color(QPalette::Base), tooltip);
    EXPECT_EQ(control<PlainTextView>("Memo1")->palette().color(QPalette::Base), tooltip);
    EXPECT_TRUE(control<PlainTextView>("Memo1")->isReadOnly());
    EXPECT_EQ(control<PlainTextView>("Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(control<PlainTextView>("Memo1")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(control<QSplitter>("Splitter1")->handleWidth(), 3);
    EXPECT_EQ(control<QFrame>("Panel17")->height(), 45);
    EXPECT_EQ(control<QLabel>("StaticText1")->size(), QSize(85, 17));
    EXPECT_EQ(control<QLabel>("StaticText3")->size(), QSize(85, 17));
    EXPECT_EQ(control<QLabel>("StaticText2")->size(), QSize(253, 17));
    EXPECT_EQ(control<QLabel>("Label22")->text(), QStringLiteral("Дата:"));
    EXPECT_EQ(control<QLabel>("Label24")->text(), QStringLiteral("Время:"));
    EXPECT_EQ(control<QLabel>("Label23")->text(), QStringLiteral("Адресат:"));
    // QRect::bottom() is the last pixel row inside the rectangle: a panel 45 high at y = 0 has its
    // bottom at 44, and the box starts at 45, with no gap.
    EXPECT_EQ(control<PlainTextView>("Memo1")->y(), control<QFrame>("Panel17")->geometry().bottom() + 1);
}

TEST_F(SentMessagesPageTest, APointerRestingOnARowSelectsItAndFillsTheFields) {
    writeLog(kLog);
    open();
    QElapsedTimer resting;
    // Started before the pointer moves, so the measured time is never shorter than the pointer's
    // real rest.
    resting.start();
    moveOnto(1);
    idle();
    // On a slow machine idle() may itself outlast the hover time, and then the row may rightly be
    // selected already; the check is made only while it is certain to hold.
    if (resting.elapsed() < TReportListView::kHoverTime) {
        EXPECT_EQ(selectedRow(), -1);  // not yet: the pointer has not rested long enough
    }
    restUntilSelected(1);
    // The multiplication comes first on purpose, as 9 / 10 alone is 0 in integers. A hover time of
    // 1000 ms would pass from 900 ms on.
    EXPECT_GE(resting.elapsed(), TReportListView::kHoverTime * 9 / 10);  // a coarse timer is up to 5% early
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(fields(), (Fields{QStringLiteral("15.11.2002"), QStringLiteral("09:05:12"),
                                QStringLiteral("Коля (79161234567)\r\nВстречаемся у метро, 50% скидка\r\n"),
                                QStringLiteral("Встречаемся у метро, 50% скидка\r\n")}));

    // A second rest, now with a row selected, has to move the selection and replace the texts.
    moveOnto(0);
    restUntilSelected(0);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(fields().message, QStringLiteral("Буду в семь\r\n"));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(SentMessagesPageTest, ARowWithOnePercentSignShowsItsDateAndEmptiesTheRest) {
    writeLog(kLog);
    open();
    // Row 0 is shown first so that the recipient and message are filled; otherwise their being
    // empty later would prove nothing.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOfRow(0));
    ASSERT_EQ(fields().recipient, QStringLiteral("Мама (70000000000)\r\nБуду в семь\r\n"));

    // End goes to the last row, the one with a single percent sign, and the fields have to follow
    // the keyboard as they follow the mouse.
    QTest::keyClick(list(), Qt::Key_End);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(fields(), (Fields{QStringLiteral("16.11.2002"), QString(), QString(), QString()}));
}

// A message of megabytes on one line (an edit of the log by hand makes one) shows
// whole in the detail box, laid out in pieces the box handles at once; a copy of it
// is the message without the pieces' breaks.
TEST_F(SentMessagesPageTest, TheDetailBoxShowsAHugeMessageWhole) {
    // Each round adds 6 characters, so the loop stops after 833,334 rounds at 5,000,004 and the
    // last word makes it 5,000,009.
    QString message;
    while (message.size() < 5'000'000) message += QStringLiteral("слово ");
    message += QStringLiteral("конец");
    writeLog(QStringLiteral("14.11.2002 12:36:59%Мама (7)%") + message + QStringLiteral("\r\n"));
    open();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOfRow(0));
    auto* box = control<PlainTextView>("Memo1");
    EXPECT_EQ(fields().message, message + QStringLiteral("\r\n"));
    EXPECT_GT(box->document()->blockCount(), 1000);
    // A block's length counts its closing separator, hence the 1 taken off before the comparison
    // with the piece length.
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next())
        ASSERT_LE(block.length() - 1, PlainTextView::kPieceLength);
    // Grabbing makes the box paint its visible part; the picture is dropped, as only getting
    // through the painting matters.
    box->grab();

    box->selectAll();
    box->copy();
    // The copied text ends in a plain LF, while the box's text() gives CR LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message + QStringLiteral("\n"));
}

TEST_F(SentMessagesPageTest, AMissingLogShowsTheErrorDialogEachTimeAndEmptiesTheList) {
    writeLog(kLog);
    TFrmMain& w = open();
    // The list must hold rows before the file is removed, or the count of 0 below would not show
    // that it was emptied.
    ASSERT_EQ(list()->model()->rowCount(), 3);
    ASSERT_TRUE(QFile::remove(logPath()));
    // The second round shows that the dialog comes again on each visit: the number of dialogs has
    // to equal the number of visits so far.
    for (int time = 1; time <= 2; ++time) {
        select(QStringLiteral("Настройки"));
        select(QStringLiteral("Отправленные"));
        ASSERT_EQ(platform.dialogs.shown.size(), time);
        EXPECT_EQ(platform.dialogs.shown.last().text, QStringLiteral("Не могу найти файл по указанному пути. "));
        EXPECT_EQ(platform.dialogs.shown.last().kind, MsgDlgType::Error);
        EXPECT_EQ(list()->model()->rowCount(), 0);
        // The page is still switched to when its log can't be read.
        EXPECT_EQ(w.windowTitle(), QStringLiteral(".:Zelvano:. - Отправленные"));
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(SentMessagesPageTest, TheWindowAppendsALineStampedInTheUsersFormats) {
    // The page is not opened: the window appends to the log whether or not it is shown.
    TFrmMain& w = start();
    const QDateTime before = QDateTime::currentDateTime();
    w.AppendSentLog(QStringLiteral("Мама"), QStringLiteral("70000000000"), QStringLiteral("Буду в семь"));
    const QDateTime after = QDateTime::currentDateTime();

    QFile file(logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = Cp1251::toUnicode(file.readAll());
    // The pattern spans the file from start to end, so exactly one line was written. The time is
    // optional, because a stamp made at midnight is the date alone.
    const QRegularExpressionMatch match =
        QRegularExpression(
            QStringLiteral(
                "^(\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)?)%Мама \\(70000000000\\)%Буду в семь\r\n$"))
            .match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const QString stamp = match.captured(1);
    // The date takes 10 characters and date with time 19, so the length tells which format to
    // parse with.
    const QString format = stamp.size() > 10 ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy");
    const QDateTime written = QDateTime::fromString(stamp, format);
    // The stamp has whole seconds, so the milliseconds are taken off the lower bound: a line
    // written at 12:36:59.800 reads back as 12:36:59.000, which would be earlier than a start at
    // 12:36:59.700.
    EXPECT_GE(written, before.addMSecs(-before.time().msec()));
    EXPECT_LE(written, after);
}
