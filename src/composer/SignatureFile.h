// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The signature phrases on disk: Data\Signatures.txt under the install directory, one
// phrase a line in Windows-1251.

// The file's path for an install directory, in the platform's own form.
QString SignaturesPath(const QString& installDir);

// The phrases of the file's bytes. A line ends at CR, at LF or at the pair CR LF; a
// NUL byte ends the text; a final line break adds no phrase, and an empty line before
// the end is an empty phrase.
QStringList SplitSignatureText(const QByteArray& bytes);

// The file's bytes for the phrases: each one followed by CR LF, the last one too.
// A character Windows-1251 cannot hold is a ZelvanoError.
QByteArray JoinSignatureText(const QStringList& phrases);

// Reads the file and replaces it, and keeps the list in memory from replacing a file it
// did not come from: while the phrases shown are not the file's (the file could not be
// read, or was never read), an existing file is left as it is. A file that does not
// exist may always be made from the list.
class SignatureFile {
public:
    // The file's phrases. A file that cannot be opened or read is a ZelvanoError
    // "Cannot open file <path>"; the list is then no longer the file's.
    QStringList Load(const QString& path);

    // Replaces the file with the phrases in one step: a new file is written beside it
    // and then renamed over it, so that a failure on the way leaves the old one whole.
    // Fails with a ZelvanoError, the file untouched, when it exists but the list was
    // not loaded from it, or with "Cannot create file <path>" when it cannot be written.
    void Save(const QString& path, const QStringList& phrases);

private:
    // The file the list in memory was last read from or written to; empty when none.
    QString source_;
};
