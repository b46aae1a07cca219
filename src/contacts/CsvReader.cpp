// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/CsvReader.h"

#include "contacts/ContactText.h"
#include "contacts/CsvColumns.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <csv.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Turns the bytes of a CSV file into contact cards, one physical line at a time. read() settles
// the character set and the separator, then feeds each line to libcsv, whose callbacks collect raw
// cells into rows in Gathered. After each line take() empties those rows: the first one becomes
// the layout of columns, and later ones go through card() unless blank. Cells stay bytes until
// then, and are decoded by the one character set chosen for the whole file. Errors are thrown from
// the reader's own code, outside the callbacks, and carry the line number counted here.
struct Row {
    int line = 0;  // where the record begins
    QList<QByteArray> cells;
};

// What libcsv's callbacks gather. They run inside the C library and must not throw:
// the rows wait here until the reader takes them.
struct Gathered {
    // The cells of the record still being parsed; onRow moves them into rows when it ends.
    QList<QByteArray> cells;
    QList<Row> rows;
    // Set by read() and not by the callbacks, since libcsv does not tell them line numbers.
    int rowStart = 0;
    bool atRowStart = true;
};

// Copies the bytes, because libcsv reuses its buffer for the next field.
void onField(void* data, size_t size, void* gathered) {
    static_cast<Gathered*>(gathered)->cells.append(
        QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
}

void onRow(int, void* gathered) {
    auto* g = static_cast<Gathered*>(gathered);
    // exchange hands the cells over and leaves an empty list, so the next record does not begin
    // with this one's cells.
    g->rows.append({g->rowStart, std::exchange(g->cells, {})});
    g->atRowStart = true;
}

// libcsv's parser in strict mode: a quote inside a field that does not begin with one,
// and a quote that is never closed, are errors rather than guesses.
class CsvParser {
public:
    CsvParser() {
        if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw ZelvanoError(QStringLiteral("не хватает памяти"));
    }
    ~CsvParser() { csv_free(&parser_); }
    // The parser owns a buffer that csv_free releases; a copy would release it a second time.
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    csv_parser* get() { return &parser_; }

private:
    csv_parser parser_{};
};

// The separator is the one of comma and semicolon the header line has more of
// outside quotes; a comma when it has neither.
char separatorOf(QByteArrayView line) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote flips the state twice and so changes nothing in the end. In "Имя,
        // полное";Телефон;Группы the comma is inside quotes, which leaves 0 commas against 2
        // semicolons, and the result is a semicolon.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        commas += c == ',';
        semicolons += c == ';';
    }
    return semicolons > commas ? ';' : ',';
}

class CsvReader {
public:
    CsvReader(const QByteArray& bytes, const QString& fileName) : bytes_(bytes), fileName_(fileName) {}

    ContactFileContents read();

private:
    [[noreturn]] void fail(int line, const QString& why) const { FailInContactFile(fileName_, line, why); }
    void take(QList<Row>& rows);
    QString text(const QByteArray& cell) const { return utf8_ ? QString::fromUtf8(cell) : Cp1251::toUnicode(cell); }
    ContactCard card(const Row& row) const;

    // A reference, not a copy: the caller's bytes must outlive the reader, as they do in
    // ReadCsvBytes.
    const QByteArray& bytes_;
    const QString fileName_;
    bool utf8_ = true;
    std::optional<CsvLayout> layout_;
    QList<ContactCard> cards_;
};

// Meant to run once per reader, as it moves cards_ out at the end.
ContactFileContents CsvReader::read() {
    const bool bom = bytes_.startsWith("\xEF\xBB\xBF");
    qsizetype pos = bom ? 3 : 0;
    // A byte order mark settles the matter without looking at the rest of the bytes.
    utf8_ = bom || IsUtf8(bytes_);

    QByteArrayView header;
    // Looks ahead for the first line that is not blank but leaves pos alone, so the parser still
    // starts at the top and blank lines before the header count in the line numbers.
    for (qsizetype at = pos; at < bytes_.size() && header.trimmed().isEmpty();) {
        qsizetype next = 0;
        header = QByteArrayView(bytes_.constData() + at, LineEnd(bytes_, at, &next) - at);
        at = next;
    }
    if (header.trimmed().isEmpty()) fail(0, QStringLiteral("в файле нет строки заголовка с названиями столбцов"));
    const char separator = separatorOf(header.first(std::min<qsizetype>(header.size(), kMaxContactLineBytes)));

    CsvParser parser;
    csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
    Gathered gathered;
    qsizetype recordBytes = 0;
    int number = 0;
    while (pos < bytes_.size()) {
        qsizetype next = 0;
        LineEnd(bytes_, pos, &next);
        ++number;
        const QByteArrayView line(bytes_.constData() + pos, next - pos);  // with its line break, for libcsv
        pos = next;
        // A record begins at its first line that is not blank. Lines that continue a quoted field
        // find atRowStart false, so rowStart keeps the line where the record began and recordBytes
        // goes on growing.
        if (gathered.atRowStart && !line.trimmed().isEmpty()) {
            gathered.rowStart = number;
            gathered.atRowStart = false;
            recordBytes = 0;
        }
        recordBytes += line.size();
        // An overlong line is reported by its own number, whereas the check on the record names
        // the line where the record began, since that is where an unclosed quote is likely to be.
        if (line.size() > kMaxContactLineBytes + 2)
            fail(number, QStringLiteral("строка длиннее %1 МБ").arg(kMaxContactLineBytes / (1024 * 1024)));
        if (recordBytes > kMaxContactLineBytes)
            fail(gathered.rowStart, QStringLiteral("запись длиннее %1 МБ: не осталась ли кавычка незакрытой?")
                                        .arg(kMaxContactLineBytes / (1024 * 1024)));
        const size_t parsed = csv_parse(parser.get(), line.data(), static_cast<size_t>(line.size()), onField, onRow,
                                        &gathered);
        // libcsv stops at the byte it cannot accept and returns how many it took, so a smaller
        // count means an error.
        if (parsed != static_cast<size_t>(line.size())) {
            if (csv_error(parser.get()) == CSV_EPARSE)
                fail(number, QStringLiteral("кавычка посреди поля: поле с кавычками берут в кавычки целиком, "
                                            "а кавычки внутри него удваивают"));
            fail(number, QStringLiteral("не хватает памяти"));
        }
        // Done after each line, so that a header without the needed columns fails before the rows
        // below it are parsed.
        take(gathered.rows);
    }
    // Ends the last record when the file has no final line break; this may call onField and onRow
    // again, hence the second take() after it.
    if (csv_fini(parser.get(), onField, onRow, &gathered) != 0)
        fail(gathered.rowStart, QStringLiteral("кавычка, открытая в этой записи, не закрыта до конца файла"));
    take(gathered.rows);

    const QString description = QStringLiteral("CSV, %1, разделитель «%2»")
                                    .arg(utf8_ ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251"))
                                    .arg(QLatin1Char(separator));
    return {ContactFormat::Csv, description, std::move(cards_)};
}

void CsvReader::take(QList<Row>& rows) {
    for (const Row& row : std::as_const(rows)) {
        // Without a layout yet, the row is the header; each row after it is a contact.
        if (layout_) {
            // Rows such as ";;;" have cells but nothing in them, and make no card.
            const bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                                           [](const QByteArray& cell) { return cell.trimmed().isEmpty(); });
            if (!blank) cards_.append(card(row));
            continue;
        }
        QStringList header;
        for (const QByteArray& cell : row.cells) header.append(text(cell));
        layout_ = CsvLayoutOf(header);
        if (!layout_->hasName())
            fail(row.line, QStringLiteral("в строке заголовка нет столбца с именем; искались %1")
                               .arg(CsvNameColumnsSought()));
        if (layout_->phones.isEmpty())
            fail(row.line, QStringLiteral("в строке заголовка нет столбца с телефоном; искались %1")
                               .arg(CsvPhoneColumnsSought()));
    }
    // Gathered keeps using this list, so rows left in it would be turned into cards again after
    // the next line.
    rows.clear();
}

ContactCard CsvReader::card(const Row& row) const {
    const auto cell = [&](int column) {
        // Gives an empty string both for a column the header lacks (-1) and for a row shorter than
        // the header, so the code below need not tell the two apart.
        return column >= 0 && column < row.cells.size() ? OneLine(text(row.cells[column])) : QString();
    };
    const CsvLayout& layout = *layout_;
    ContactCard card;
    card.line = row.line;
    card.name = cell(layout.fullName);
    // The parts are used when the full name is empty in this row, even if the file has such a
    // column. Empty parts are left out, so "Иван", "" and "Петров" give "Иван Петров" with one
    // blank.
    if (card.name.isEmpty()) {
        QStringList parts;
        for (const int column : {layout.givenName, layout.middleName, layout.familyName})
            if (const QString part = cell(column); !part.isEmpty()) parts.append(part);
        card.name = parts.join(QLatin1Char(' '));
    }
    for (const CsvPhoneColumn& column : layout.phones) {
        if (column.value >= row.cells.size()) break;  // the columns come in the header's order
        QStringList kinds = column.kinds;
        // A label column replaces the header's kinds, and its cell is read for each row.
        if (column.label >= 0) kinds = cell(column.label).isEmpty() ? QStringList() : CsvPhoneKinds(cell(column.label));
        // Several numbers in one cell each become a phone of their own with the same kinds; an
        // empty cell adds none.
        for (const QString& number : CsvNumbers(cell(column.value))) card.phones.append({number, kinds});
    }
    card.categories = CsvGroups(cell(layout.groups));
    // An empty cell leaves the card's code as it was; text that is not a whole number stops the
    // import of the file.
    if (const QString code = cell(layout.operatorCode); !code.isEmpty()) {
        bool ok = false;
        card.operatorCode = code.toInt(&ok);
        if (!ok) fail(row.line, QStringLiteral("в столбце «Оператор» «%1» — не код оператора").arg(code));
    }
    return card;
}

}  // namespace

ContactFileContents ReadCsvBytes(const QByteArray& bytes, const QString& fileName) {
    return CsvReader(bytes, fileName).read();
}
