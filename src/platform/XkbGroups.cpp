// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XkbGroups.h"

#include <QRegularExpression>

// Walks the parts from left to right and returns the first "ru" with a usable group, counted from
// 0: "pc+us+ru:2" gives 1.
std::optional<int> RussianXkbGroup(const QString& symbolsName) {
    static const QRegularExpression separators(QStringLiteral("[+|]"));
    // file, then an optional (variant), then an optional :group
    static const QRegularExpression part(QStringLiteral("^([^(:]*)(?:\\([^)]*\\))?(?::(\\d+))?$"));
    for (const QString& text : symbolsName.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = part.match(text.trimmed());
        if (!m.hasMatch() || m.captured(1) != QLatin1String("ru")) continue;
        const int group = m.hasCaptured(2) ? m.captured(2).toInt() : 1;
        // A group out of range does not end the search, since a later part may still match.
        if (group >= 1 && group <= 4) return group - 1;
    }
    return std::nullopt;
}
