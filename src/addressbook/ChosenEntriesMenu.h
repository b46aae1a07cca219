// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/GroupMembership.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the address book list's context menu offers for the entries chosen in it:
// writing to them, and each navigation group with how many of them are its members.

// One item of the menu's "Группы".
struct GroupChoice {
    NavigationGroup group;
    Qt::CheckState state = Qt::Unchecked;  // all chosen entries are members, some, or none
};

struct ChosenEntriesMenu {
    QString writeCaption;  // "Написать выбранным (N)"
    bool canWrite = false;
    // Whether "Группы" can be opened: an entry is chosen. With no navigation group it
    // says so instead of listing any.
    bool groupsEnabled = false;
    QList<GroupChoice> groups;
};

// The caption of the item that offers the groups when there are none.
extern const QString kNoGroupsCaption;  // "Нет групп"

// The menu for the chosen entries; entryGroups gives the kinds an entry belongs to
// (EntryGroups, or a stand-in).
ChosenEntriesMenu MenuForChosenEntries(const QStringList& chosen, const QList<NavigationGroup>& groups,
                                       const std::function<QList<int>(const QString&)>& entryGroups);

// What choosing a group's item does: when every chosen entry is a member, all of them
// leave the group; otherwise all of them join it. One transaction (SetGroupMembership).
void ChooseGroup(const QStringList& chosen, const GroupChoice& choice);
