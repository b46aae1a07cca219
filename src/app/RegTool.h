// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// zelvano-reg: the program's registry from a shell, in the shape of Windows' reg.exe
// (query, add, delete, export, import; the same switches and output layout).

// Where the command writes and whom it asks.
class RegConsole {
public:
    virtual ~RegConsole() = default;
    virtual void out(const QString& text) = 0;
    virtual void err(const QString& text) = 0;
    // A Yes/No question; empty when there is no one to ask (input is no terminal).
    virtual std::optional<bool> ask(const QString& question) = 0;
};

// Runs one command (the arguments after the program name); returns the exit status:
// 0 on success, 1 on failure or when the user declined.
int RunRegCommand(const QStringList& arguments, RegConsole& console);
