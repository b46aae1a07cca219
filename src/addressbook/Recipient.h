// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/RecipientKind.h"

#include <QString>

class QObject;

// The recipient the picker's fields hold, as the send action reads them.
struct Recipient {
    int kind = kNoRecipient;  // the tag of stName
    QString name;             // the text of stName: empty while nothing is chosen
    QString number;           // the text of stNum
    int operatorCode = 0;     // an entry's OperatorCode as it was when the entry was picked
};

// A control's integer tag, as the window's controls carry one: 0 until one is set.
int Tag(const QObject* control);
void SetTag(QObject* control, int tag);
