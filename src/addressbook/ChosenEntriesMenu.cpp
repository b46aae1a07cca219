// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/ChosenEntriesMenu.h"

// Counts how many chosen entries belong to each navigation group and turns the count into a
// three-state mark. ChooseGroup acts on the mark stored in the menu and does not count again.
const QString kNoGroupsCaption = QStringLiteral("Нет групп");

ChosenEntriesMenu MenuForChosenEntries(const QStringList& chosen, const QList<NavigationGroup>& groups,
                                       const std::function<QList<int>(const QString&)>& entryGroups) {
    ChosenEntriesMenu menu;
    menu.writeCaption = QStringLiteral("Написать выбранным (%1)").arg(chosen.size());
    menu.canWrite = !chosen.isEmpty();
    menu.groupsEnabled = !chosen.isEmpty();
    if (chosen.isEmpty()) return menu;
    QList<qsizetype> members(groups.size(), 0);
    for (const QString& name : chosen) {
        // Asked once per entry, outside the group loop; contains counts an entry once even when
        // its kinds repeat.
        const QList<int> kinds = entryGroups(name);
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (kinds.contains(groups[i].kind)) ++members[i];
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // With 3 entries chosen, 3 members give Checked, 0 Unchecked, 1 or 2 PartiallyChecked.
        const Qt::CheckState state = members[i] == chosen.size() ? Qt::Checked
                                     : members[i] == 0           ? Qt::Unchecked
                                                                 : Qt::PartiallyChecked;
        menu.groups.append({groups[i], state});
    }
    return menu;
}

void ChooseGroup(const QStringList& chosen, const GroupChoice& choice) {
    SetGroupMembership(chosen, choice.group.kind, choice.state != Qt::Checked);
}
