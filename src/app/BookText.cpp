// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BookText.h"

#include "platform/EscapeControls.h"

// Builds the text of listing lines: each field is escaped before the tabs and the LF are added, so
// those separators are the only raw control characters.
QString TabSeparated(const QStringList& fields) {
    QStringList escaped;
    for (const QString& field : fields) escaped << EscapeControls(field);
    return escaped.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QStringList GroupCaptions(const QList<int>& kinds, const QList<NavigationGroup>& groups) {
    QStringList captions;
    for (const int kind : kinds) {
        const auto group = std::find_if(groups.cbegin(), groups.cend(),
                                        [kind](const NavigationGroup& g) { return g.kind == kind; });
        // Kind 100 without a group gives "100", so there are as many captions as kinds.
        captions << (group != groups.cend() ? group->caption : QString::number(kind));
    }
    return captions;
}
