// SPDX-License-Identifier: GPL-3.0-or-later
// The vCard reader is our own, for 2.1, 3.0 and 4.0 alike. libbelcard 5.1 was tried
// first on cards written to the shapes phones and address books export, and reads
// too little of them: it refuses a whole 3.0 or 2.1 file (it knows only 4.0), refuses
// a 4.0 card that holds an escaped line break (NOTE:a\nb), keeps only "voice" of
// TYPE=cell,voice, leaves escapes in the values (FN:Петров\, мл.), and takes about
// 3 s for 10,000 cards of two numbers each, more than the whole import may take. A
// contact list needs little of vCard (FN, N, ORG, TEL, CATEGORIES), read here.
#include "contacts/VCardReader.h"

#include "contacts/ContactText.h"

#include <QSet>

#include <set>
#include <utility>

namespace {

// One content line as the file holds it, its folds undone but remembered: 3.0 and 4.0
// drop the blank that begins a continuation, 2.1 keeps it, and the version is known
// only once the whole card is read.
struct ContentLine {
    int number = 0;  // the file's line where it begins
    QByteArray bytes;
    QList<qsizetype> folds;  // where each continuation's blank is in bytes
    // The look for the value's colon while the line still grows, taken up where it
    // stopped: a line of many short continuations is then looked at once, not once
    // for each continuation.
    qsizetype scanned = 0;
    bool inQuotes = false;
    qsizetype colon = -1;
    bool quotedPrintable = false;  // known once the colon is found
};

struct Param {
    QByteArray name;  // upper case; empty for a bare 2.1 parameter ("TEL;CELL:")
    QByteArray value;
};

bool equalsNoCase(QByteArrayView text, QByteArrayView word) {
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

// Where the value begins: the first colon outside a quoted parameter value.
qsizetype valueColon(const QByteArray& line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// "item1.TEL;TYPE=CELL" → "TEL".
QByteArray propertyName(const QByteArray& head) {
    qsizetype end = head.indexOf(';');
    if (end < 0) end = head.size();
    const QByteArray name = head.left(end).trimmed();
    return name.mid(name.lastIndexOf('.') + 1).toUpper();
}

QList<Param> paramsOf(const QByteArray& head) {
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '"') {
            quoted = !quoted;
        } else if (head[i] == ';' && !quoted) {
            parts.append(head.mid(from, i - from));
            from = i + 1;
        }
    }
    parts.append(head.mid(from));
    QList<Param> params;
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const QByteArray part = parts[k].trimmed();
        if (part.isEmpty()) continue;
        const qsizetype eq = part.indexOf('=');
        Param param;
        if (eq < 0) {
            param.value = part;
        } else {
            param.name = part.left(eq).trimmed().toUpper();
            param.value = part.mid(eq + 1).trimmed();
        }
        param.value.replace("\"", "");
        params.append(param);
    }
    return params;
}

// The line unfolded as 3.0 and 4.0 unfold: each continuation's leading blank dropped.
QByteArray withoutFoldBlanks(const ContentLine& line) {
    QByteArray bytes;
    bytes.reserve(line.bytes.size());
    qsizetype from = 0;
    for (const qsizetype fold : line.folds) {
        bytes.append(line.bytes.constData() + from, fold - from);
        from = fold + 1;
    }
    bytes.append(line.bytes.constData() + from, line.bytes.size() - from);
    return bytes;
}

// Whether a line's value is quoted-printable: "ENCODING=QUOTED-PRINTABLE", or the bare
// 2.1 "QUOTED-PRINTABLE".
bool isQuotedPrintable(const QList<Param>& params) {
    for (const Param& param : params)
        if ((param.name.isEmpty() || param.name == "ENCODING") && equalsNoCase(param.value, "QUOTED-PRINTABLE"))
            return true;
    return false;
}

// Whether a line ends in a quoted-printable soft break, so that the next line goes on
// with its value.
bool endsInSoftBreak(ContentLine& line) {
    if (!line.bytes.endsWith('=')) return false;
    if (line.colon < 0) {
        for (; line.scanned < line.bytes.size(); ++line.scanned) {
            const char c = line.bytes[line.scanned];
            if (c == '"') {
                line.inQuotes = !line.inQuotes;
            } else if (c == ':' && !line.inQuotes) {
                line.colon = line.scanned;
                line.quotedPrintable = isQuotedPrintable(paramsOf(line.bytes.left(line.colon)));
                break;
            }
        }
        if (line.colon < 0) return false;
    }
    return line.quotedPrintable;
}

// Splits at sep where no backslash escapes it; the parts keep their escapes.
QStringList splitUnescaped(const QString& text, QChar sep) {
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            part += c;
            part += text[++i];
        } else if (c == sep) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

// "\n" and "\N" are a line break, "\\", "\,", "\;" and "\:" the character; any other
// backslash stays as written.
QString unescaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('n') || next == QLatin1Char('N'))
            out += QLatin1Char('\n');
        else if (QStringLiteral("\\,;:").contains(next))
            out += next;
        else
            out += c, out += next;
    }
    return out;
}

// TYPE values, and 2.1's bare parameters, that say nothing of what kind a number is.
bool isKind(const QString& type) {
    static const QSet<QString> notKinds = {QStringLiteral("pref"), QStringLiteral("quoted-printable"),
                                           QStringLiteral("base64"), QStringLiteral("b"), QStringLiteral("8bit"),
                                           QStringLiteral("7bit")};
    return !type.isEmpty() && !notKinds.contains(type);
}

QString charsetCaption(const QString& charset) {
    const QString name = charset.trimmed().toLower();
    if (name.contains(QStringLiteral("1251"))) return QStringLiteral("Windows-1251");
    return charset.trimmed().toUpper();
}

class VCardReader {
public:
    VCardReader(const QByteArray& bytes, const QString& fileName) : bytes_(bytes), fileName_(fileName) {}

    ContactFileContents read();

private:
    [[noreturn]] void fail(int line, const QString& why) const { FailInContactFile(fileName_, line, why); }
    void checkLength(const ContentLine& line) const;
    void take(ContentLine&& line);
    ContactCard card();
    QString text(const QByteArray& head, const QByteArray& value, int line);

    const QByteArray& bytes_;
    const QString fileName_;
    QList<ContactCard> cards_;
    bool inCard_ = false;
    int begin_ = 0;  // the line of the open card's BEGIN
    QList<ContentLine> lines_;
    // What the description names, in the order of the names.
    std::set<QString> versions_;
    std::set<QString> charsets_;
};

QString tooLong() { return QStringLiteral("строка длиннее %1 МБ").arg(kMaxContactLineBytes / (1024 * 1024)); }

void VCardReader::checkLength(const ContentLine& line) const {
    if (line.bytes.size() > kMaxContactLineBytes) fail(line.number, tooLong());
}

ContactFileContents VCardReader::read() {
    qsizetype pos = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int number = 0;
    std::optional<ContentLine> pending;
    while (pos < bytes_.size()) {
        qsizetype next = 0;
        const qsizetype stop = LineEnd(bytes_, pos, &next);
        ++number;
        const QByteArrayView line(bytes_.constData() + pos, stop - pos);
        pos = next;
        if (line.size() > kMaxContactLineBytes) fail(number, tooLong());
        if (pending) {
            if (endsInSoftBreak(*pending)) {
                pending->bytes.chop(1);
                pending->bytes += line;
                checkLength(*pending);
                continue;
            }
            if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
                pending->folds.append(pending->bytes.size());
                pending->bytes += line;
                checkLength(*pending);
                continue;
            }
            take(std::move(*pending));
        }
        pending = ContentLine{number, line.toByteArray(), {}};
    }
    if (pending) take(std::move(*pending));
    if (inCard_) fail(begin_, QStringLiteral("карточка не закончена строкой END:VCARD"));
    if (cards_.isEmpty()) fail(0, QStringLiteral("в файле нет ни одной карточки BEGIN:VCARD … END:VCARD"));

    QString description = QStringLiteral("vCard");
    if (!versions_.empty())
        description += QLatin1Char(' ') + QStringList(versions_.begin(), versions_.end()).join(QStringLiteral(", "));
    if (!charsets_.empty())
        description += QStringLiteral(", ") + QStringList(charsets_.begin(), charsets_.end()).join(QStringLiteral(", "));
    return {ContactFormat::VCard, description, std::move(cards_)};
}

void VCardReader::take(ContentLine&& line) {
    const QByteArrayView trimmed = QByteArrayView(line.bytes).trimmed();
    if (trimmed.isEmpty()) return;
    const bool begin = equalsNoCase(trimmed, "BEGIN:VCARD");
    if (!inCard_) {
        if (!begin) fail(line.number, QStringLiteral("ожидалась строка BEGIN:VCARD"));
        inCard_ = true;
        begin_ = line.number;
        lines_.clear();
        return;
    }
    if (begin)
        fail(line.number, QStringLiteral("новая карточка, а карточка из строки %1 не закончена строкой END:VCARD")
                              .arg(begin_));
    if (equalsNoCase(trimmed, "END:VCARD")) {
        cards_.append(card());
        inCard_ = false;
        return;
    }
    lines_.append(std::move(line));
}

QString VCardReader::text(const QByteArray& head, const QByteArray& value, int line) {
    const QList<Param> params = paramsOf(head);
    QString charset;
    bool base64 = false;
    for (const Param& param : params) {
        if (param.name == "CHARSET") charset = QString::fromLatin1(param.value);
        if ((param.name.isEmpty() || param.name == "ENCODING") && equalsNoCase(param.value, "BASE64")) base64 = true;
        if (param.name == "ENCODING" && equalsNoCase(param.value, "B")) base64 = true;
    }
    // Decoded once, however many parameters say how.
    const QByteArray bytes = isQuotedPrintable(params) ? DecodeQuotedPrintable(value)
                             : base64                  ? QByteArray::fromBase64(value)
                                                       : value;
    if (charset.isEmpty()) {
        bool was1251 = false;
        QString decoded = Utf8Or1251(bytes, &was1251);
        if (was1251) charsets_.insert(QStringLiteral("Windows-1251"));
        return decoded;
    }
    std::optional<QString> decoded = DecodeCharset(bytes, charset);
    if (!decoded) fail(line, QStringLiteral("неизвестная кодировка CHARSET=%1").arg(charset));
    const QString lower = charset.trimmed().toLower();
    if (lower != QStringLiteral("utf-8") && lower != QStringLiteral("utf8") && lower != QStringLiteral("us-ascii"))
        charsets_.insert(charsetCaption(charset));
    return *decoded;
}

ContactCard VCardReader::card() {
    QByteArray version;
    int versionLine = begin_;
    for (const ContentLine& line : std::as_const(lines_)) {
        const qsizetype colon = valueColon(line.bytes);
        if (colon > 0 && propertyName(line.bytes.left(colon)) == "VERSION") {
            version = line.bytes.mid(colon + 1).trimmed();
            versionLine = line.number;
            break;
        }
    }
    if (!version.isEmpty() && version != "2.1" && version != "3.0" && version != "4.0")
        fail(versionLine, QStringLiteral("версия vCard «%1» не читается (читаются 2.1, 3.0 и 4.0)")
                              .arg(QString::fromUtf8(version)));
    if (!version.isEmpty()) versions_.insert(QString::fromLatin1(version));
    const bool v21 = version == "2.1";

    ContactCard card;
    card.line = begin_;
    QString fullName, structuredName, organisation;
    for (ContentLine& line : lines_) {
        if (!v21 && !line.folds.isEmpty()) line.bytes = withoutFoldBlanks(line);
        const qsizetype colon = valueColon(line.bytes);
        if (colon <= 0) continue;
        const QByteArray head = line.bytes.left(colon);
        const QByteArray name = propertyName(head);
        const QByteArray value = line.bytes.mid(colon + 1);
        if (name == "FN") {
            if (fullName.isEmpty()) fullName = OneLine(unescaped(text(head, value, line.number)));
        } else if (name == "N") {
            if (!structuredName.isEmpty()) continue;
            const QStringList parts = splitUnescaped(text(head, value, line.number), QLatin1Char(';'));
            QStringList words;
            // Family;Given;Additional;Prefixes;Suffixes, said as "Prefixes Given Additional Family Suffixes".
            for (const int index : {3, 1, 2, 0, 4})
                for (const QString& word : splitUnescaped(parts.value(index), QLatin1Char(',')))
                    words.append(unescaped(word));
            structuredName = OneLine(words.join(QLatin1Char(' ')));
        } else if (name == "ORG") {
            if (!organisation.isEmpty()) continue;
            QStringList units;
            for (const QString& unit : splitUnescaped(text(head, value, line.number), QLatin1Char(';')))
                units.append(OneLine(unescaped(unit)));
            organisation = Distinct(units).join(QStringLiteral(", "));
        } else if (name == "TEL") {
            QString number = OneLine(unescaped(text(head, value, line.number)));
            // A 4.0 number may be a URI: "tel:+7-916-123-45-67;ext=5".
            if (number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
                number = number.mid(4).section(QLatin1Char(';'), 0, 0).trimmed();
            if (number.isEmpty()) continue;
            QStringList kinds;
            for (const Param& param : paramsOf(head)) {
                if (!param.name.isEmpty() && param.name != "TYPE") continue;
                for (const QByteArray& type : param.value.split(',')) {
                    const QString kind = QString::fromUtf8(type.trimmed()).toLower();
                    if (isKind(kind)) kinds.append(kind);
                }
            }
            card.phones.append({number, Distinct(kinds)});
        } else if (name == "CATEGORIES") {
            for (const QString& category : splitUnescaped(text(head, value, line.number), QLatin1Char(',')))
                card.categories.append(OneLine(unescaped(category)));
        } else if (name == "X-ZELVANO-OPERATOR") {
            const QString code = QString::fromUtf8(value).trimmed();
            bool ok = false;
            card.operatorCode = code.toInt(&ok);
            if (!ok) fail(line.number, QStringLiteral("X-ZELVANO-OPERATOR: «%1» — не код оператора").arg(code));
        }
    }
    card.categories = Distinct(card.categories);
    card.name = !fullName.isEmpty() ? fullName : !structuredName.isEmpty() ? structuredName : organisation;
    return card;
}

}  // namespace

ContactFileContents ReadVCardBytes(const QByteArray& bytes, const QString& fileName) {
    return VCardReader(bytes, fileName).read();
}
