// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/OutboxSender.h"
#include "platform/LocaleFormats.h"

#include <QString>

// The sent log of an installation as the outbox's sender writes it: each sent row's
// line as a single send to that recipient writes it (name, number and the message
// with CR LF line breaks), time-stamped with when the row was marked sent.
class OutboxSentLog : public OutboxLog {
public:
    // `formats` must outlive the log.
    OutboxSentLog(QString installDir, const LocaleFormats& formats);

    void Append(const OutboxRow& row) override;
    // Looks for the row's line among the last lines of the log (its last 64 KB):
    // only a line written just before the program stopped can be missing from the
    // outbox's record.
    bool Holds(const OutboxRow& row) override;

private:
    QByteArray lineOf(const OutboxRow& row) const;

    QString installDir_;
    const LocaleFormats& formats_;
};
