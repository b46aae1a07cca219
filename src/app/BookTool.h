// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// zelvano-book: the address book from a shell: its entries listed, contacts imported
// from vCard and CSV files and exported to them, entries put into groups and taken out.

// zelvano-book's exit codes.
enum BookExit { kBookDone = 0, kBookFailed = 1, kBookBadArguments = 2 };

// Where the command writes and what it reads for "-".
class BookConsole {
public:
    virtual ~BookConsole() = default;
    // Standard output; false when it did not take the text whole.
    virtual bool out(const QString& text) = 0;
    virtual bool outBytes(const QByteArray& bytes) = 0;
    virtual void err(const QString& text) = 0;
    // Standard input, up to `limit` bytes; a failure to read is a ZelvanoError.
    virtual QByteArray readInput(qint64 limit) = 0;
};

// Runs one command (the arguments after the program name); returns a BookExit.
int RunBookCommand(const QStringList& arguments, BookConsole& console);
