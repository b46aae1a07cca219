// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogModel.h"
#include "sentlog/SentLogRows.h"
#include "sentlog/SentRowDetails.h"

#include <QBuffer>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Checks how the bytes of a sent-message log become rows, list cells and detail texts. A case's
// text is encoded as Cp1251 and goes into SentLogRows, either directly or through ReadSentLog()
// from a device, and rowsOf() copies the parsed rows into plain Row values that compare and print
// as a whole. SentLogModel and DetailsOf() are then tested on top of such rows: the first for what
// a list cell shows, the second for the four texts of one row. FailingDevice stands in for a file
// whose reading breaks off after a known number of bytes.
struct Row {
    QString caption;
    QString recipient;
    QString message;
    bool hasSubItems = true;
    bool operator==(const Row&) const = default;
};

// gtest prints the two sides of a failed comparison through this operator, which it finds because
// it shares Row's namespace. Without it a failure would show raw object bytes in place of the
// texts.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << '[' << row.caption.toStdString() << " | " << row.recipient.toStdString() << " | "
               << row.message.toStdString() << (row.hasSubItems ? "" : " (no sub-items)") << ']';
}

QList<Row> rowsOf(const SentLogRows& rows) {
    QList<Row> out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        out.append({rows.Text(i, SentLogRows::Field::Caption), rows.Text(i, SentLogRows::Field::Recipient),
                    rows.Text(i, SentLogRows::Field::Message), rows.HasSubItems(i)});
    return out;
}

// With complete left true, a last line without a line end is a row too: "a%b%c\r\nd%e%f" gives
// two.
QList<Row> rowsOf(const QString& fileText, bool complete = true) {
    return rowsOf(SentLogRows(Cp1251::fromUnicode(fileText), complete));
}

// A device that delivers its bytes and then fails to read.
class FailingDevice : public QIODevice {
public:
    // Unbuffered sends each read straight to readData(), so QIODevice holds back no bytes of its
    // own and the failure comes exactly where at_ reaches the end.
    explicit FailingDevice(QByteArray bytes) : bytes_(std::move(bytes)) { open(ReadOnly | Unbuffered); }
    // The size promises 100 bytes more than are delivered. A random-access device reports its end
    // by size and position, so atEnd() stays false when the bytes run out and the stop can't pass
    // for a normal end of file.
    qint64 size() const override { return bytes_.size() + 100; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // QIODevice takes -1 as an error. The bytes before it have already been handed over by
        // earlier calls.
        if (at_ == bytes_.size()) return -1;
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - at_);
        std::memcpy(data, bytes_.constData() + at_, static_cast<std::size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    // Offset of the next byte to deliver; it runs from 0 to bytes_.size() and never passes it,
    // since readData() caps each step at what is left.
    qint64 at_ = 0;
};

}  // namespace

TEST(SentLogRows, EveryLineWithAPercentSignIsARowSplitAtItsFirstTwo) {
    struct Case {
        const char* what;
        QString file;
        QList<Row> rows;
    };
    // Only the first two percent signs split a line, so "d%Сто%процентов (7)%текст" cuts the name
    // in two and leaves its rest in the message. CR LF or a lone CR ends a line; a lone LF is part
    // of the field it stands in. One percent sign gives a row with a caption and no sub-items,
    // which differs from an empty message after a second sign: there the sub-items exist. Ctrl+Z
    // drops all that follows it, yet the line it cuts, "d%e%ff", still counts.
    const Case cases[] = {
        {"the line of the example",
         QStringLiteral("14.11.2002 12:36:59%Мама (70000000000)%Буду в семь\r\n"),
         {{QStringLiteral("14.11.2002 12:36:59"), QStringLiteral("Мама (70000000000)"),
           QStringLiteral("Буду в семь")}}},
        {"a percent sign in the message",
         QStringLiteral("14.11.2002%Мама (7)%50% скидка, 100%\r\n"),
         {{QStringLiteral("14.11.2002"), QStringLiteral("Мама (7)"), QStringLiteral("50% скидка, 100%")}}},
        {"a percent sign in the name",
         QStringLiteral("d%Сто%процентов (7)%текст\r\n"),
         {{QStringLiteral("d"), QStringLiteral("Сто"), QStringLiteral("процентов (7)%текст")}}},
        {"a message that begins with a line break",
         QStringLiteral("d%Мама (7)%\r\nвторая строка\r\n"),
         {{QStringLiteral("d"), QStringLiteral("Мама (7)"), QString()}}},
        {"a continuation line with a percent sign",
         QStringLiteral("d%Мама (7)%раз\r\nдва%три%четыре%пять\r\n"),
         {{QStringLiteral("d"), QStringLiteral("Мама (7)"), QStringLiteral("раз")},
          {QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("четыре%пять")}}},
        {"one percent sign", QStringLiteral("d%только дата\r\n"), {{QStringLiteral("d"), QString(), QString(), false}}},
        {"the second percent sign last",
         QStringLiteral("d%Мама (7)%\r\n"),
         {{QStringLiteral("d"), QStringLiteral("Мама (7)"), QString()}}},
        {"a lone LF stays inside the line",
         QStringLiteral("d%Мама (7)%раз\nдва%\r\n"),
         {{QStringLiteral("d"), QStringLiteral("Мама (7)"), QStringLiteral("раз\nдва%")}}},
        {"a lone CR ends the line",
         QStringLiteral("a%b%c\rd%e%f\r\n\r\n"),
         {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
          {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}}},
        {"Ctrl+Z ends the text",
         QStringLiteral("a%b%c\r\nd%e%ff\x1A%g\r\nh%i%j\r\n"),
         {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
          {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("ff")}}},
        {"no line end at the end",
         QStringLiteral("a%b%c\r\nd%e%f"),
         {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
          {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}}},
        {"lines without a percent sign", QStringLiteral("\r\nтекст\r\n\r\n"), {}},
        {"an empty file", QString(), {}},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to a failure, as all cases share the one comparison
        // below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsOf(c.file), c.rows);
    }
}

TEST(SentLogRows, LinesOfAnyLengthAreReadWhole) {
    // The message holds a third percent sign after three million letters, so a field that was cut
    // short or split again would show in the comparison.
    const QString message = QString(3'000'000, QChar(u'ы')) + QStringLiteral("%конец");
    // The long line stands between two short ones, which shows that the lines after it are still
    // found; the last has no line end.
    const QString file =
        QStringLiteral("a%b%c\r\n") + QStringLiteral("d%Мама (7)%") + message + QStringLiteral("\r\ne%f%g");
    QBuffer device;
    device.setData(Cp1251::fromUnicode(file));
    device.open(QIODevice::ReadOnly);
    SentLogRows rows;
    ReadSentLog(device, QStringLiteral("Sent.log"), rows);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.Text(1, SentLogRows::Field::Message), message);
    EXPECT_EQ(rows.Text(2, SentLogRows::Field::Message), QStringLiteral("g"));

    // The list's cell shows its start, far more than it has room for; the detail box
    // the whole message.
    SentLogModel model;
    // The rows are moved into the model, so from here on they are read through model.rows() only.
    model.setRows(std::move(rows));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), message.left(SentLogModel::kCellLength));
    // DetailsOf() ends the message with a CR LF that the log's field doesn't have.
    EXPECT_EQ(DetailsOf(model.rows(), 1).message, message + QStringLiteral("\r\n"));
}

TEST(SentLogRows, AFailedReadKeepsTheLinesReadBeforeIt) {
    // The third line has two percent signs but no line end when the device fails. It may be half a
    // line, so it must not become a row, unlike an unfinished last line of a file that was read to
    // its end.
    FailingDevice device(Cp1251::fromUnicode(QStringLiteral("a%b%c\r\nd%e%f\r\ng%h%полстроки")));
    // Declared outside the try block, because the rows gathered before the exception are examined
    // after it.
    SentLogRows rows;
    try {
        ReadSentLog(device, QStringLiteral("/x/Data/Sent.log"), rows);
        FAIL() << "the read did not fail";
    } catch (const ZelvanoError& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Cannot read file /x/Data/Sent.log"));
    }
    EXPECT_EQ(rowsOf(rows), (QList<Row>{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                        {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}}));
}

TEST(SentLogModel, ShowsTheRowsInThreeColumnsOfOneLineInFileOrder) {
    SentLogModel model;
    // The captions 2 and 1 stand in descending order, so any sorting by the model would swap the
    // rows. The LF inside the first message has to show as a blank, which keeps the cell to one
    // line.
    model.setRows(
        SentLogRows(Cp1251::fromUnicode(QStringLiteral("2%Б (2)%второе\nсообщение\r\n1%только дата\r\n")), true));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    const QString headers[] = {QStringLiteral("Дата"), QStringLiteral("Телефон"), QStringLiteral("Сообщение")};
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    // The second line has a single percent sign: the text after it appears in no cell.
    const QString cells[2][3] = {{QStringLiteral("2"), QStringLiteral("Б (2)"), QStringLiteral("второе сообщение")},
                                 {QStringLiteral("1"), QString(), QString()}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(model.data(model.index(row, column)).toString(), cells[row][column]) << row << column;
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(SentRowDetails, TheFieldsOfARow) {
    struct Case {
        const char* what;
        QString line;
        SentRowDetails details;
    };
    // The caption is split at its first blank only, so "11/14/2002 12:36:59 PM" gives the time
    // "12:36:59 PM", and without a blank the time is empty. The recipient text is the recipient
    // and the message, each followed by CR LF. In these cases the message text equals the
    // recipient text without its first line, and a lone LF ends that line too: "Ма\nма (7)" leaves
    // "ма (7)" at the head of the message. With one percent sign both are empty.
    const Case cases[] = {
        {"date and time",
         QStringLiteral("14.11.2002 12:36:59%Мама (70000000000)%Буду в семь"),
         {QStringLiteral("14.11.2002"), QStringLiteral("12:36:59"),
          QStringLiteral("Мама (70000000000)\r\nБуду в семь\r\n"), QStringLiteral("Буду в семь\r\n")}},
        {"the date alone, written at midnight",
         QStringLiteral("15.11.2002%Мама (7)%Спокойной ночи"),
         {QStringLiteral("15.11.2002"), QString(), QStringLiteral("Мама (7)\r\nСпокойной ночи\r\n"),
          QStringLiteral("Спокойной ночи\r\n")}},
        {"a time with a blank of its own",
         QStringLiteral("11/14/2002 12:36:59 PM%A (7)%x"),
         {QStringLiteral("11/14/2002"), QStringLiteral("12:36:59 PM"), QStringLiteral("A (7)\r\nx\r\n"),
          QStringLiteral("x\r\n")}},
        {"one percent sign",
         QStringLiteral("14.11.2002 12:36:59%"),
         {QStringLiteral("14.11.2002"), QStringLiteral("12:36:59"), QString(), QString()}},
        {"an empty message",
         QStringLiteral("d%Мама (7)%"),
         {QStringLiteral("d"), QString(), QStringLiteral("Мама (7)\r\n\r\n"), QStringLiteral("\r\n")}},
        {"a LF in the recipient field",
         QStringLiteral("d%Ма\nма (7)%текст"),
         {QStringLiteral("d"), QString(), QStringLiteral("Ма\nма (7)\r\nтекст\r\n"),
          QStringLiteral("ма (7)\r\nтекст\r\n")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SentLogRows rows(Cp1251::fromUnicode(c.line), true);
        ASSERT_EQ(rows.size(), 1);
        const SentRowDetails d = DetailsOf(rows, 0);
        // Comparing the members one by one makes a failure name the text that differs.
        EXPECT_EQ(d.date, c.details.date);
        EXPECT_EQ(d.time, c.details.time);
        EXPECT_EQ(d.recipient, c.details.recipient);
        EXPECT_EQ(d.message, c.details.message);
    }
}
