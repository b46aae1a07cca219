// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Which groups an address book entry belongs to: the entry's string value Groups,
// holding the Kinds of its groups as decimal numbers separated by commas ("101,205").
// The navigation groups themselves (the values of "\SOFTWARE\Zelvano\Groups") are
// never written by the program; membership is the entry's own and moves with it
// (export, import, rename).

extern const QString kGroupsValue;  // "Groups"

// One navigation group, as the tree shows it.
struct NavigationGroup {
    int kind = 0;
    QString caption;
};

// The values of the Groups key, in the registry's order, as the tree reads them.
QList<NavigationGroup> NavigationGroups();

// The Kinds an entry's Groups value holds, in its order; none when the value is
// missing. Numbers that cannot be read are left out.
QList<int> EntryGroups(const QString& name);

// The Kinds a Groups value as read holds, in its order: none for a value that is
// missing or no string.
QList<int> GroupKindsOf(const RegValue& value);

// Sets the Groups value of the entry open in reg to the kinds, in their order,
// replacing what it held.
void WriteEntryGroups(Registry& entry, const QList<int>& kinds);

// The kinds of every entry that belongs to a group, read at one moment in one go,
// by the entry's name as stored: what a question about thousands of entries needs.
QHash<QString, QList<int>> GroupsOfEveryEntry();

// The names of the entries whose Groups holds the kind, in the order of the address
// book list.
QStringList GroupMembers(int kind);

// Makes every named entry a member of the group, or not, in one transaction: every
// entry changes or none. An entry that is gone is a ZelvanoError, and nothing changes.
void SetGroupMembership(const QStringList& names, int kind, bool member);
