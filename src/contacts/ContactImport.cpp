// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactImport.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "contacts/ImportEntryNames.h"
#include "contacts/PhoneNumbers.h"
#include "dispatch/OperatorCode.h"
#include "gateways/UserGateway.h"
#include "platform/registry/Registry.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <optional>

namespace {

// Turns the cards of a file into an ImportPlan and writes nothing. A Planner takes the cards in
// file order: planCard resolves groups, name and operator, usableNumbers keeps the numbers that
// can be stored, and place settles name conflicts with the book and with entries planned earlier.
// What is refused on the way goes to the skipped list with its reason. Names and captions are
// compared by their case folding. finish moves the results out, so it comes once, after the last
// card.
const QString kInBook = QStringLiteral("уже есть в книге");
const QString kTwiceInFile = QStringLiteral("имя повторяется в файле");

// The code a card of our own export names, when it can be an entry's: the plan has
// no catalogue of the user's gateways, so any id of one is taken.
std::optional<int> cardCode(const ContactCard& card) {
    if (card.operatorCode && (IsOperatorCode(*card.operatorCode) || IsUserGatewayId(*card.operatorCode)))
        return card.operatorCode;
    return std::nullopt;
}

// Why a number of one of these types is no number to send to, or empty.
QString unsendableType(const QStringList& types) {
    // The types are compared exactly, so they must come in lower case. One such type is enough: a
    // number marked both "cell" and "fax" is refused.
    if (types.contains(QLatin1String("fax"))) return QStringLiteral("номер факса");
    if (types.contains(QLatin1String("pager"))) return QStringLiteral("номер пейджера");
    return QString();
}

// A number of a card that will be stored.
struct UsableNumber {
    QString written;
    QString digits;
    QString suffix;
};

// Holds the state of one planning run; the order of planCard calls matters, since an earlier card
// takes a name before a later one.
class Planner {
public:
    Planner(const ImportSettings& settings, const QStringList& existingNames, const QList<NavigationGroup>& groups)
        : settings_(settings) {
        book_.reserve(existingNames.size());
        for (const QString& name : existingNames) book_.insert(name.toCaseFolded());
        for (const NavigationGroup& group : groups)
            kindByCaption_.insert(group.caption.trimmed().toCaseFolded(), group.kind);
    }

    void planCard(const ContactCard& card, int index) {
        // Done before the checks that may skip the card, so that the unknown groups of a skipped
        // card are reported too.
        const QList<int> kinds = kindsOf(card.categories);
        const QString name = EntryNameOfContact(card.name);
        if (name.isEmpty()) {
            skip(card.name, QString(), QStringLiteral("у контакта нет имени"), card.line);
            return;
        }
        if (card.phones.isEmpty()) {
            skip(name, QString(), QStringLiteral("у контакта нет номера телефона"), card.line);
            return;
        }
        const std::optional<int> ownCode = cardCode(card);
        // The card's own operator outweighs the one chosen for the import. Its presence also tells
        // usableNumbers to treat the card as our own export.
        const int code = ownCode.value_or(settings_.code);
        const QList<UsableNumber> numbers = usableNumbers(card, name, code, ownCode.has_value());
        QHash<QString, int> suffixCount;
        for (const UsableNumber& number : numbers) ++suffixCount[number.suffix];
        QHash<QString, int> suffixSeen;
        for (const UsableNumber& number : numbers) {
            PlannedEntry entry;
            entry.name = name;
            // A contact with one stored number keeps its plain name, even when the file gave more
            // and the rest were skipped. With several, the type tells them apart, and a repeated
            // type gets a count: two mobile numbers give "(моб.)" and "(моб. 2)".
            if (numbers.size() > 1) {
                const int nth = ++suffixSeen[number.suffix];
                entry.name = NameWithSuffix(
                    name, nth == 1 ? number.suffix : number.suffix + QLatin1Char(' ') + QString::number(nth));
            }
            entry.written = number.written;
            entry.number = number.digits;
            entry.code = code;
            entry.groups = kinds;
            entry.card = index;
            entry.line = card.line;
            place(std::move(entry));
        }
    }

    ImportPlan finish() {
        ImportPlan plan;
        plan.entries.reserve(entries_.size());
        // Replaced entries are left out only here: plannedByFold_ and dropped_ hold indices into
        // entries_, and removing one earlier would shift those after it.
        for (qsizetype i = 0; i < entries_.size(); ++i)
            if (!dropped_.contains(i)) plan.entries.append(std::move(entries_[i]));
        plan.skipped = std::move(skipped_);
        plan.unknownGroups = std::move(unknownGroups_);
        return plan;
    }

private:
    void skip(const QString& name, const QString& written, const QString& reason, int line) {
        skipped_.append({name, written, reason, line});
    }

    QList<int> kindsOf(const QStringList& categories) {
        QList<int> kinds;
        for (const QString& category : categories) {
            const QString caption = category.trimmed();
            if (caption.isEmpty()) continue;
            const QString fold = caption.toCaseFolded();
            if (const auto kind = kindByCaption_.constFind(fold); kind != kindByCaption_.cend()) {
                // Two categories may lead to the same kind, and the entry must list it once.
                if (!kinds.contains(*kind)) kinds.append(*kind);
            } else if (!unknownSeen_.contains(fold)) {
                unknownSeen_.insert(fold);
                // Reported in the spelling met first; later ones that differ only in letter case
                // are the same group.
                unknownGroups_.append(caption);
            }
        }
        return kinds;
    }

    // The card's numbers that can be stored, each once; the others are listed as
    // skipped with the reason.
    QList<UsableNumber> usableNumbers(const ContactCard& card, const QString& name, int code, bool ownExport) {
        QList<UsableNumber> numbers;
        for (const ContactPhone& phone : card.phones) {
            if (const QString reason = unsendableType(phone.types); !reason.isEmpty()) {
                skip(name, phone.number, reason, card.line);
                continue;
            }
            const StoredNumber stored = storedNumber(phone.number, code, ownExport);
            if (!stored.problem.isEmpty()) {
                skip(name, phone.number, stored.problem, card.line);
                continue;
            }
            // Compared by the stored digits, not by the spelling: two ways of writing one number
            // give one entry, with the first one's spelling and type. The repeat is not listed as
            // skipped.
            const bool again = std::any_of(numbers.cbegin(), numbers.cend(),
                                           [&](const UsableNumber& n) { return n.digits == stored.digits; });
            if (!again) numbers.append({phone.number, stored.digits, PhoneTypeSuffix(phone.types)});
        }
        return numbers;
    }

    // Our own export writes a number the library cannot read as the digits the book
    // held; such digits go back as they are, so that the book comes back the same.
    StoredNumber storedNumber(const QString& written, int code, bool ownExport) const {
        if (ownExport && IsAllDigits(written) && NumberRuleProblem(code, written).isEmpty())
            return {written, QString()};
        return NumberForGateway(written, code, settings_.region);
    }

    // Adds the entry under a name nobody holds, or does what the policy says. With Skip the first
    // of equal names in the file wins, with Replace the last, and with Rename all stay.
    void place(PlannedEntry entry) {
        QString fold = entry.name.toCaseFolded();
        const bool inBook = book_.contains(fold);
        const qsizetype earlier = plannedByFold_.value(fold, -1);
        if (inBook || earlier >= 0) {
            switch (settings_.onConflict) {
                case NameConflict::Skip:
                    skip(entry.name, entry.written, inBook ? kInBook : kTwiceInFile, entry.line);
                    return;
                case NameConflict::Replace:
                    // The earlier entry of the file gives way and is listed as skipped. Of three
                    // equal names the second drops the first and the third drops the second,
                    // because the map below then points at the newest.
                    if (earlier >= 0) {
                        const PlannedEntry& first = entries_[earlier];
                        skip(first.name, first.written, kTwiceInFile, first.line);
                        dropped_.insert(earlier);
                    }
                    // True only for a name in the book; taking the place of an earlier entry of
                    // the file replaces nothing there.
                    entry.replaces = inBook;
                    break;
                case NameConflict::Rename:
                    entry.name = freeName(entry.name, fold);
                    // The new name is what must be recorded as taken, or a later contact could be
                    // given it again.
                    fold = entry.name.toCaseFolded();
                    break;
            }
        }
        // The size before the append is the index the entry is about to get.
        plannedByFold_.insert(fold, entries_.size());
        entries_.append(std::move(entry));
    }

    // "name (2)", "name (3)"… : the first that neither the book nor the plan holds.
    QString freeName(const QString& name, const QString& fold) {
        // The search for a name resumes at the number given last, so many equal names do not start
        // from 2 each time. With "Анна" in the book, the file's first "Анна" gets 2; the next
        // tries 2, finds it planned and gets 3.
        int& next = nextNumber_[fold];
        for (next = std::max(next, 2);; ++next) {
            const QString candidate = NameWithSuffix(name, QString::number(next));
            const QString candidateFold = candidate.toCaseFolded();
            if (!book_.contains(candidateFold) && !plannedByFold_.contains(candidateFold)) return candidate;
        }
    }

    // Held by reference, so the settings must outlive the planner.
    const ImportSettings& settings_;
    QSet<QString> book_;
    QHash<QString, int> kindByCaption_;
    // The folded name to the index in entries_ of the latest entry planned under it.
    QHash<QString, qsizetype> plannedByFold_;
    QHash<QString, int> nextNumber_;
    QSet<qsizetype> dropped_;
    QSet<QString> unknownSeen_;
    QList<PlannedEntry> entries_;
    QList<SkippedContact> skipped_;
    QStringList unknownGroups_;
};

}  // namespace

ImportPlan PlanContactImport(const QList<ContactCard>& cards, const ImportSettings& settings,
                             const QStringList& existingNames, const QList<NavigationGroup>& groups) {
    Planner planner(settings, existingNames, groups);
    // The index goes into PlannedEntry::card, which is how an entry leads back to its card.
    for (int i = 0; i < cards.size(); ++i) planner.planCard(cards[i], i);
    return planner.finish();
}

ImportPlan PlanContactImport(const QList<ContactCard>& cards, const ImportSettings& settings) {
    QStringList names;
    Registry reg;
    // When the key cannot be opened the names stay empty, and the plan is made as for an empty
    // book.
    if (reg.openKeyReadOnly(AddressBookKey())) names = reg.getKeyNames();
    return PlanContactImport(cards, settings, names, NavigationGroups());
}
