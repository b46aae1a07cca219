// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

#include <QString>

// A server's text as a message may show it: no control characters (a terminal would
// obey them), not too long.
QString ShownServerText(const QString& text);

// A failure whose message quotes what a server wrote. The quote is kept apart, as the
// server wrote it, so that a send to a user's gateway can mask the gateway's keys in
// the quote and in nothing else of the message.
class ServerTextError : public ZelvanoError {
public:
    // `pattern` holds "%1" where the quote goes, which shows in «».
    ServerTextError(const QString& pattern, const QString& quote);
    // A failure that quotes nothing.
    explicit ServerTextError(const QString& message);

    bool quotes() const { return quotes_; }
    const QString& quote() const { return quote_; }
    // The message with another text (the quote masked, say) in place of the quote.
    QString quoting(const QString& text) const;
    // The message with a note, as it is, in place of the quote and its «».
    QString withNote(const QString& note) const;

private:
    QString pattern_;
    QString quote_;
    bool quotes_ = true;
};
