// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BookImport.h"

#include "addressbook/GroupMembership.h"
#include "addressbook/OperatorTexts.h"
#include "app/BookCommandLine.h"
#include "app/BookText.h"
#include "app/BookTool.h"
#include "contacts/ContactFile.h"
#include "contacts/ImportGateway.h"
#include "contacts/PhoneNumbers.h"
#include "gateways/GatewayCatalogue.h"

namespace {

// Turns one contact file, or standard input, into address book entries. The gateway is settled
// first, then the contacts are read and a plan is made from them. The plan goes to standard output
// and what it leaves out to standard error before anything is applied. Both reports come from the
// same ImportPlan that ApplyContactImport later receives, and a dry run stops between the reports
// and the write.
const QString kStandardInput = QStringLiteral("стандартный ввод");

ContactFileContents readContacts(const QString& file, BookConsole& console) {
    if (file != QLatin1String("-")) return ReadContactFile(file);
    // One byte more than the reader takes, so that it can say the input is too large.
    return ReadContactBytes(console.readInput(kMaxContactFileBytes + 1), kStandardInput);
}

QString planText(const ContactFileContents& contents, const ImportPlan& plan, const GatewayCatalogue& gateways) {
    const QList<NavigationGroup> groups = NavigationGroups();
    QString text = QStringLiteral("%1, контактов: %2\n").arg(contents.description).arg(contents.cards.size());
    // An entry in two groups shows both captions joined by a comma in the fifth field, and one in
    // no group leaves that field empty, so the line keeps its five fields.
    for (const PlannedEntry& entry : plan.entries)
        text += TabSeparated({entry.replaces ? QStringLiteral("заменить") : QStringLiteral("добавить"), entry.name,
                              entry.number, OperatorTextsOf(entry.code, gateways).recipientLabel,
                              GroupCaptions(entry.groups, groups).join(QStringLiteral(", "))});
    return text;
}

QString leftOutText(const QString& file, const ImportPlan& plan) {
    const QString origin = file == QLatin1String("-") ? kStandardInput : file;
    QString text;
    for (const SkippedContact& skipped : plan.skipped) {
        const QString name = skipped.name.isEmpty() ? QStringLiteral("(без имени)") : skipped.name;
        // The number is quoted only when there is one; with an empty `written` the name stands
        // alone.
        const QString what =
            skipped.written.isEmpty() ? name : QStringLiteral("%1, номер «%2»").arg(name, skipped.written);
        text += QStringLiteral("%1, строка %2: пропущено: %3: %4\n").arg(origin).arg(skipped.line).arg(what, skipped.reason);
    }
    if (!plan.unknownGroups.isEmpty())
        text += QStringLiteral("Групп нет, записи в них не включены (группы создаёт zelvano-reg): %1\n")
                    .arg(plan.unknownGroups.join(QStringLiteral(", ")));
    return text;
}

}  // namespace

int RunBookImport(const BookCommand& command, BookConsole& console) {
    const GatewayCatalogue gateways = GatewayCatalogue::Load(GatewayCatalogue::DefaultFolder());
    ImportSettings settings;
    // Only this lookup is turned into a BookArgumentError, which RunBookCommand answers with
    // kBookBadArguments. A ZelvanoError from reading the contacts or writing the book passes
    // through as it is and ends in kBookFailed.
    try {
        settings.code = ImportGatewayCodeOf(command.gateway, command.city, gateways);
    } catch (const ZelvanoError& e) {
        throw BookArgumentError(e.message());
    }
    // Read after the gateway is settled, so that a wrong gateway is reported without waiting for
    // standard input.
    const ContactFileContents contents = readContacts(command.file, console);
    settings.region = DefaultPhoneRegion();
    settings.onConflict = command.onConflict;
    const ImportPlan plan = PlanContactImport(contents.cards, settings);

    console.outBytes(planText(contents, plan, gateways).toUtf8());
    if (const QString leftOut = leftOutText(command.file, plan); !leftOut.isEmpty()) console.err(leftOut);
    if (command.dryRun) {
        console.out(QStringLiteral("Ничего не записано: --dry-run\n"));
        return kBookDone;
    }
    const ImportResult result = ApplyContactImport(plan);
    console.out(QStringLiteral("Записано: добавлено %1, заменено %2\n").arg(result.added).arg(result.replaced));
    return kBookDone;
}
