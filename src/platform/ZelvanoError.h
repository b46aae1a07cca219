// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// The one kind of failure the program raises. Its message is the text the user
// sees in the error box, kept as UTF-8 in what().
class ZelvanoError : public std::runtime_error {
public:
    explicit ZelvanoError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
