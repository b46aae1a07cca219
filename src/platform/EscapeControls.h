// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Text from a file or a server shown where a control character would act rather than
// show: on a terminal, where ESC and OSC sequences move the cursor or retitle the
// window, and in lists of one line per item.

// C0 (below U+0020), DEL and C1 (U+0080 to U+009F).
bool IsControlCharacter(QChar c);
// A control character, or a bidi embedding, override or isolate (U+202A to U+202E,
// U+2066 to U+2069), which reorders what follows it on the screen.
bool IsControlOrBidi(QChar c);

enum class LineBreaks { Escaped, Kept };

// The text with every character IsControlOrBidi names written out: a control
// character as \x1b, a bidi character as \u202e; with LineBreaks::Kept an LF stays.
QString EscapeControls(const QString& text, LineBreaks lineBreaks = LineBreaks::Escaped);

// The text for a place of one line (a name field, a row of a list): every control
// character (a line break, a tab) shows as a blank.
QString ControlsAsBlanks(QString text);

// The same for bytes that are mostly UTF-8 (a request as it goes on the wire): CR LF
// pairs stay, every other C0 byte and DEL is written as \xNN, a C1 or bidi character
// as EscapeControls writes it, and a byte 0x80 to 0x9F outside UTF-8 as \xNN, since an
// 8-bit terminal takes it for C1.
QByteArray EscapeControlBytes(const QByteArray& bytes);
