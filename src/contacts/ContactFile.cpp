// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactFile.h"

#include "contacts/ContactText.h"
#include "contacts/CsvReader.h"
#include "contacts/VCardReader.h"
#include "platform/ReadSmallFile.h"
#include "platform/ZelvanoError.h"

#include <QFileInfo>

namespace {

// The line (lines end as LineEnd says) of the first byte that no text holds (a NUL, a control character other than
// tab, line ends, form feed and the old end-of-file mark), or 0 when there is none.
int binaryLine(const QByteArray& bytes) {
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n' || (byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v' &&
            byte != 0x1A)
            return line;
    }
    return 0;
}

bool beginsWithVCard(const QByteArray& bytes) {
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    // The loop stops at the size at the latest, so the slice is valid even when nothing but blanks
    // was there.
    const QByteArrayView rest = QByteArrayView(bytes).sliced(at);
    return rest.size() >= 11 && rest.first(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
}

}  // namespace

ContactFileContents ReadContactBytes(const QByteArray& bytes, const QString& fileName) {
    if (bytes.size() > kMaxContactFileBytes)
        FailInContactFile(fileName, 0, QStringLiteral("файл больше %1").arg(FileSizeText(kMaxContactFileBytes)));
    if (bytes.trimmed().isEmpty()) FailInContactFile(fileName, 0, QStringLiteral("файл пуст"));
    // Asked before binaryLine: Latin text in UTF-16 has a NUL in every other byte and would be
    // refused as binary data, without the advice on how to save it.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        FailInContactFile(fileName, 0,
                          QStringLiteral("текст в UTF-16 не читается: сохраните файл в UTF-8 или Windows-1251"));
    if (const int line = binaryLine(bytes))
        FailInContactFile(fileName, line, QStringLiteral("не файл контактов: в нём двоичные данные"));
    // The content outweighs the name: cards in "a.csv" are read as vCard. A .vcf that does not
    // begin with a card still goes to the vCard reader, and any other name is taken for CSV.
    if (beginsWithVCard(bytes)) return ReadVCardBytes(bytes, fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("vcf") || suffix == QStringLiteral("vcard")) return ReadVCardBytes(bytes, fileName);
    return ReadCsvBytes(bytes, fileName);
}

ContactFileContents ReadContactFile(const QString& path) {
    QByteArray bytes;
    try {
        bytes = ReadSmallFile(path, kMaxContactFileBytes);
    } catch (const ZelvanoError& e) {
        FailInContactFile(path, 0, e.message());
    }
    return ReadContactBytes(bytes, path);
}
