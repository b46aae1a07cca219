// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/GroupMembership.h"
#include "contacts/ContactCard.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an import of contacts writes to the address book, decided before anything is
// written, so that the user sees it first; and the writing, in one transaction.

// What to do with a contact whose entry name is in the book already (letter case
// ignored), or comes twice in the file.
enum class NameConflict { Skip, Replace, Rename };

// One entry the import will write.
struct PlannedEntry {
    QString name;        // the entry's name: "Иван Петров", or "Иван Петров (моб.)" for one of several numbers
    QString written;     // the number as the file wrote it
    QString number;      // the digits stored
    int code = 0;        // the OperatorCode
    QList<int> groups;   // the navigation groups' kinds, from the categories
    bool replaces = false;  // an entry of that name is in the book and will be replaced
    int card = 0;        // index of its card in the cards planned
    int line = 0;        // the file's line of its card
    bool chosen = true;  // the user may untick it; only chosen entries are written
};

// A number, or a whole contact, that will not be written, and why.
struct SkippedContact {
    QString name;
    QString written;  // the number as written; empty when the whole contact is skipped
    QString reason;   // Russian, one line
    int line = 0;
};

struct ImportPlan {
    QList<PlannedEntry> entries;  // in the order of the cards
    QList<SkippedContact> skipped;
    // Categories that name no navigation group, each once, in the order met: reported,
    // never created.
    QStringList unknownGroups;
};

struct ImportSettings {
    int code = 0;        // where the numbers go, unless a card names its own operator
    QString region;      // DefaultPhoneRegion(), or a test's
    NameConflict onConflict = NameConflict::Skip;
};

// Plans the import of cards into a book holding existingNames, with the navigation
// groups groups. Reads nothing.
ImportPlan PlanContactImport(const QList<ContactCard>& cards, const ImportSettings& settings,
                             const QStringList& existingNames, const QList<NavigationGroup>& groups);

// The same against the address book and the navigation groups as they are now.
ImportPlan PlanContactImport(const QList<ContactCard>& cards, const ImportSettings& settings);

struct ImportResult {
    int added = 0;
    int replaced = 0;
};

// Writes the plan's chosen entries (with their Groups) in one transaction: all of them
// or, on any failure, none (a ZelvanoError says why). An entry that replaces another
// takes its key; one whose name came into the book since the plan was made is
// replaced only when the plan said so, and otherwise makes the whole import fail
// with the name, before anything is written.
ImportResult ApplyContactImport(const ImportPlan& plan);
