// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/SignatureFile.h"

#include "platform/Cp1251.h"
#include "platform/Paths.h"
#include "platform/ZelvanoError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Turns the signature file's bytes into a list of phrases and back, and guards the file against
// being overwritten by a list it did not supply. Load and Save share source_, the path of the last
// success, so an existing file takes a Save only after that path was loaded or saved.
QString SignaturesPath(const QString& installDir) {
    return NativePath(installDir + QStringLiteral("\\Data\\Signatures.txt"));
}

QStringList SplitSignatureText(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul);
    QStringList phrases;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        phrases.append(Cp1251::toUnicode(text.sliced(at, end - at).toByteArray()));
        at = end;
        // CR is tested before LF, so "a\r\n\r\nb" gives "a", "" and "b", while "\n\r" counts as
        // two breaks.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return phrases;
}

QByteArray JoinSignatureText(const QStringList& phrases) {
    QByteArray bytes;
    for (const QString& phrase : phrases) bytes += Cp1251::fromUnicode(phrase) + "\r\n";
    return bytes;
}

QStringList SignatureFile::Load(const QString& path) {
    // Forgotten before the open, so that after a failed load Save refuses to replace an existing
    // file.
    source_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself; unchecked, a partial list could later replace the whole
    // file.
    if (file.error() != QFileDevice::NoError) throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(path));
    source_ = path;
    return SplitSignatureText(bytes);
}

void SignatureFile::Save(const QString& path, const QStringList& phrases) {
    if (path != source_ && QFileInfo::exists(path))
        throw ZelvanoError(QStringLiteral("Файл подписей %1 не был загружен, поэтому он оставлен без изменений: "
                                          "изменения списка в него не записаны")
                               .arg(path));
    // Converted before the file is opened, as a phrase that cannot be encoded throws here.
    const QByteArray bytes = JoinSignatureText(phrases);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ZelvanoError(QStringLiteral("Cannot create file %1").arg(path));
    source_ = path;
}
