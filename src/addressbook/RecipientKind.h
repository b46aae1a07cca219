#pragma once

#include <QString>

class QObject;

// RecipientKind: what the recipient name field stName of the new-message page holds,
// kept as that control's integer tag.
enum RecipientKind : int {
    kNoRecipient = 0,            // nothing chosen: the three recipient fields are empty
    kAddressBookRecipient = 1,   // an address book entry, named by the text of stName
    kDevelopersRecipient = 1000  // the developers' entry
};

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
