// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactFile.h"
#include "platform/ZelvanoError.h"

#include <QStringList>

// What the contact readers' fuzz targets ask of every reading: the cards begin on
// lines of the file, in its order; names and numbers are single lines without
// control characters; a failure names the file and, where it names a line, one the
// file has.

namespace contact_fuzz {

inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

inline bool oneCleanLine(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return text == text.trimmed();
}

// Lines end at LF, CR LF or a CR alone.
inline int linesIn(const QByteArray& bytes) {
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        lines += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    return lines;
}

inline void checkReading(const QByteArray& bytes, const QString& fileName,
                         ContactFileContents (*read)(const QByteArray&, const QString&)) {
    const int lines = linesIn(bytes);
    ContactFileContents contents;
    try {
        contents = read(bytes, fileName);
    } catch (const ZelvanoError& e) {
        const QString message = e.message();
        require(message.startsWith(fileName + QLatin1Char(',')) || message.startsWith(fileName + QLatin1Char(':')));
        const QString lineMark = fileName + QStringLiteral(", строка ");
        if (message.startsWith(lineMark)) {
            bool number = false;
            const qsizetype from = lineMark.size();
            const int line = message.mid(from, message.indexOf(QLatin1Char(':'), from) - from).toInt(&number);
            require(number && line >= 1 && line <= lines);
        }
        return;
    }
    require(!contents.description.isEmpty());
    int previous = 0;
    for (const ContactCard& card : contents.cards) {
        require(card.line > previous && card.line <= lines);
        previous = card.line;
        require(oneCleanLine(card.name));
        for (const ContactPhone& phone : card.phones) {
            require(!phone.number.isEmpty() && oneCleanLine(phone.number));
            for (const QString& type : phone.types) require(!type.isEmpty() && type == type.toLower());
            require(!phone.types.contains(QStringLiteral("pref")));
        }
        for (const QString& category : card.categories) require(!category.isEmpty() && oneCleanLine(category));
        QStringList categories = card.categories;
        require(categories.removeDuplicates() == 0);
    }
}

}  // namespace contact_fuzz
