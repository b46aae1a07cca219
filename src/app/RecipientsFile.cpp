// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecipientsFile.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "platform/ReadSmallFile.h"
#include "platform/ZelvanoError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

namespace {

// Reads a list of recipients in two steps: the bytes are fetched whole under a size limit, then
// split into lines that each become one RecipientArgument or are skipped. What is wrong with a
// line is thrown without its place, and the parsing loop catches it and puts the file name and
// line number in front. The list is returned only after the last line has parsed, so one bad line
// leaves the caller with no recipients.
bool allDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// The recipient one line names; what is wrong with it is a ZelvanoError without the
// line's place.
RecipientArgument recipientOf(const QList<QString>& fields) {
    if (fields.size() > 2)
        throw ZelvanoError(QStringLiteral("в строке больше одной табуляции: нужны имя, либо номер, табуляция и шлюз"));
    const QString first = TrimSpacesAndControls(fields.at(0));
    if (fields.size() == 1) {
        // A name of digits alone is taken for a number whose gateway was forgotten.
        if (allDigits(first))
            throw ZelvanoError(QStringLiteral("у номера %1 не указан шлюз: после номера нужны табуляция и код "
                                              "оператора, номер или имя своего шлюза")
                                   .arg(first));
        if (const QString problem = AddressBookNameProblem(first); !problem.isEmpty()) throw ZelvanoError(problem);
        return RecipientArgument::Of(RecipientArgument::Kind::Entry, first);
    }
    const QString gateway = TrimSpacesAndControls(fields.at(1));
    if (first.isEmpty()) throw ZelvanoError(QStringLiteral("номер пуст"));
    if (gateway.isEmpty())
        throw ZelvanoError(
            QStringLiteral("у номера %1 не указан шлюз: код оператора, номер или имя своего шлюза").arg(first));
    RecipientArgument number = RecipientArgument::Of(RecipientArgument::Kind::Number, first);
    bool isCode = false;
    // Text that is a whole number but no operator code stays a gateway id or name: "7" sets
    // operatorCode to 7, while "15" is kept as the gateway text.
    if (const int code = gateway.toInt(&isCode); isCode && IsOperatorCode(code)) {
        number.operatorCode = code;
    } else {
        number.gateway = gateway;
    }
    return number;
}

}  // namespace

QByteArray ReadRecipientsFile(const QString& path) {
    const auto failure = [&path](const QString& reason) {
        return ZelvanoError(QStringLiteral("--recipients: не удаётся прочитать «%1»: %2").arg(path, reason));
    };
    if (QFileInfo(path).isDir()) throw failure(QStringLiteral("это папка, а не файл"));
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) throw failure(FileErrorText(path, errno));
    QByteArray bytes;
    // A file of exactly the limit passes: the loop runs once more, reads nothing and returns. One
    // byte more ends the loop and reaches the failure below, with at most one chunk held beyond
    // the limit.
    while (bytes.size() <= kRecipientsFileLimit) {
        const QByteArray chunk = file.read(64 * 1024);
        // An empty chunk means either the end of the input or a failed read; only error() tells
        // them apart.
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) throw failure(file.errorString());
            return bytes;
        }
        bytes += chunk;
    }
    throw failure(QStringLiteral("больше %1 МБ").arg(kRecipientsFileLimit / (1024 * 1024)));
}

QList<RecipientArgument> ParseRecipientsFile(const QByteArray& bytes, const QString& fileName) {
    QList<RecipientArgument> recipients;
    // An LF byte is never part of a longer UTF-8 sequence, so splitting before decoding cuts no
    // character. A file that ends in LF gives an empty last piece, which is skipped as blank.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString origin = QStringLiteral("%1:%2").arg(fileName).arg(i + 1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8.decode(lines.at(i));
        try {
            if (utf8.hasError()) throw ZelvanoError(QStringLiteral("строка не в кодировке UTF-8"));
            const QString trimmed = TrimSpacesAndControls(line);
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
            // The line is split as it was read, not trimmed, so a leading tab still makes an empty
            // first field and is reported as an empty number.
            RecipientArgument recipient = recipientOf(line.split(QLatin1Char('\t')));
            recipient.origin = origin;
            recipients.append(recipient);
        } catch (const ZelvanoError& e) {
            throw ZelvanoError(origin + QStringLiteral(": ") + e.message());
        }
    }
    return recipients;
}
