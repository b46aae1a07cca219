// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program forms its file paths the Windows way: the install directory followed
// by a tail such as "\Data\Sent.log". This turns such a path into the platform's
// own form (on Linux every backslash becomes "/").
QString NativePath(const QString& windowsStylePath);
