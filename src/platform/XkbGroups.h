// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The XKB group (0 to 3) that holds the Russian layout, read from the keyboard's
// symbols name as the X server reports it, such as "pc+us+ru:2+inet(evdev)": each
// "+" or "|" part is a symbols file with an optional variant in parentheses and an
// optional ":<group>" (1 to 4; a part without one is the first group). Nothing when
// no part is the Russian layout "ru", whatever its variant.
std::optional<int> RussianXkbGroup(const QString& symbolsName);
