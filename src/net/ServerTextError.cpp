// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/ServerTextError.h"

namespace {

// Builds messages around a server's text and can rebuild them with another one. The pattern and
// the raw quote are kept beside the finished message, so a substitute quote is cut and cleaned
// just as the first was.
QString quoted(const QString& pattern, const QString& quote) {
    return pattern.arg(QStringLiteral("«") + ShownServerText(quote) + QStringLiteral("»"));
}

}  // namespace

QString ShownServerText(const QString& text) {
    constexpr qsizetype kMax = 200;
    QString out = text.left(kMax);
    for (QChar& c : out)
        if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('?');
    // Tests the original length: 201 characters become 200 and the ellipsis, exactly 200 stay
    // whole.
    if (text.size() > kMax) out += QStringLiteral("…");
    return out;
}

ServerTextError::ServerTextError(const QString& pattern, const QString& quote)
    : ZelvanoError(quoted(pattern, quote)), pattern_(pattern), quote_(quote) {}

// With quotes_ false, quoting() and withNote() return the message unchanged, even if it happens to
// contain "%1".
ServerTextError::ServerTextError(const QString& message) : ZelvanoError(message), pattern_(message), quotes_(false) {}

QString ServerTextError::quoting(const QString& text) const { return quotes_ ? quoted(pattern_, text) : message(); }

QString ServerTextError::withNote(const QString& note) const { return quotes_ ? pattern_.arg(note) : message(); }
