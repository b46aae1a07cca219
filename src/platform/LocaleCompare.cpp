// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LocaleCompare.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Compares, finds and sorts texts by the default locale's rules, ignoring letter case. The
// functions share the collator that collatorFor keeps for each thread and rebuilds when the
// default locale has changed. Sorting also asks whether the collator's sort keys ignore case, and
// compares the texts directly where they do not.
struct LocaleCollator {
    explicit LocaleCollator(const QLocale& forLocale) : locale(forLocale), collator(forLocale) {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Sort keys are much faster for long lists, but some collators (the C
        // locale's) make keys that still tell letter case apart.
        keysIgnoreCase = collator.sortKey(QStringLiteral("a")).compare(collator.sortKey(QStringLiteral("A"))) == 0;
    }
    QLocale locale;
    QCollator collator;
    bool keysIgnoreCase;
};

// Making a collator is costly; keep the one for the current locale.
QCollator& collatorFor(bool* keysIgnoreCase = nullptr) {
    // One per thread, so no lock is needed. The returned reference holds until a later call in the
    // same thread finds another locale.
    thread_local std::optional<LocaleCollator> cached;
    const QLocale locale;
    if (!cached || cached->locale != locale) cached.emplace(locale);
    if (keysIgnoreCase) *keysIgnoreCase = cached->keysIgnoreCase;
    return cached->collator;
}

}  // namespace

int CompareTextIgnoringCase(const QString& a, const QString& b) { return collatorFor().compare(a, b); }

bool SameTextIgnoringCase(const QString& a, const QString& b) { return CompareTextIgnoringCase(a, b) == 0; }

qsizetype IndexOfTextIgnoringCase(const QStringList& texts, const QString& text) {
    const QCollator& collator = collatorFor();
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (collator.compare(texts[i], text) == 0) return i;
    return -1;
}

// Sorts indexes and leaves the texts alone: "b", "A", "a" gives 1, 2, 0, the equal "A" and "a"
// keeping their order.
QList<qsizetype> SortOrderIgnoringCase(const QStringList& texts) {
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), qsizetype{0});
    bool useKeys = false;
    const QCollator& collator = collatorFor(&useKeys);
    if (useKeys) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<size_t>(texts.size()));
        // Each key is made once here, not again in every comparison.
        for (const QString& text : texts) keys.push_back(collator.sortKey(text));
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return collator.compare(texts[a], texts[b]) < 0; });
    }
    return order;
}
