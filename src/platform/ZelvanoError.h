// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// The one kind of failure the program raises. Its message is the text the user
// sees in the error box, kept as UTF-8 in what() too. message() is the text whole:
// what() ends at a NUL a name read from a file may hold.
class ZelvanoError : public std::runtime_error {
public:
    explicit ZelvanoError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

    QString message() const { return message_; }

private:
    QString message_;
};
