// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SendRecipients.h"

#include "addressbook/GroupMembership.h"
#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "app/StoredSettings.h"
#include "dispatch/UserGatewayRequest.h"
#include "dispatch/UserGatewaySend.h"
#include "gateways/GatewayCatalogue.h"
#include "gateways/UserGateway.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QSet>

namespace {

// The group a --group names: the kind it is, else the caption it has.
NavigationGroup groupNamed(const QString& value) {
    const std::optional<NavigationGroup> group = FindNavigationGroup(value);
    if (!group) throw ZelvanoError(QStringLiteral("В записной книжке нет группы «%1»").arg(value));
    return *group;
}

// Gathers the recipients over repeated add() calls and checks each number and the text against the
// gateway it will use. The catalogue is a function so that it is asked for only when a user
// gateway comes up; built-in gateways alone never call it.
class Resolver {
public:
    Resolver(const QString& text, const std::function<const GatewayCatalogue&()>& catalogue)
        : text_(text), catalogue_(catalogue) {}

    // A throw midway leaves the recipients added so far in `resolved_`; ResolveRecipients then
    // drops the whole object, so no partial list gets out.
    void add(const RecipientArgument& argument) {
        switch (argument.kind) {
            case RecipientArgument::Kind::Entry:
                addEntry(argument.value);
                break;
            case RecipientArgument::Kind::Group: {
                // Outside the try because its error already names the group and would otherwise
                // get the prefix twice.
                const NavigationGroup group = groupNamed(argument.value);
                try {
                    // A group without members adds nothing and is no error here; ResolveRecipients
                    // refuses only an empty total.
                    for (const QString& name : GroupMembers(group.kind)) addEntry(name);
                } catch (const ZelvanoError& e) {
                    throw ZelvanoError(QStringLiteral("Группа «%1»: %2").arg(group.caption, e.message()));
                }
                break;
            }
            case RecipientArgument::Kind::Number:
                if (argument.gateway.isEmpty()) {
                    if (const QString problem = NumberRuleProblem(argument.operatorCode, argument.value);
                        !problem.isEmpty())
                        throw ZelvanoError(QStringLiteral("Номер «%1» не годится для оператора %2: %3")
                                               .arg(argument.value, RecipientLabel(argument.operatorCode), problem));
                    // A bare number has no entry name, so it stands in for the name too.
                    addBuiltIn({argument.value, argument.value, argument.operatorCode});
                } else {
                    addUser(argument.value, argument.value, catalogue_().Lookup(argument.gateway));
                }
                break;
        }
    }

    // Moves the result out, so it is called once, after the last add().
    SendRecipients take() { return std::move(resolved_); }

private:
    // The entry's one code field holds either an operator code or a user gateway's id, and
    // IsUserGatewayId tells which. The id becomes a string because Lookup takes what a user could
    // type.
    void addEntry(const QString& name) {
        const StoredRecipient entry = ReadStoredRecipient(name);
        if (IsUserGatewayId(entry.operatorCode))
            addUser(entry.name, entry.phone, catalogue_().Lookup(QString::number(entry.operatorCode)));
        else
            addBuiltIn({entry.name, entry.phone, entry.operatorCode});
    }

    // The built-in gateways send Windows-1251.
    void addBuiltIn(const OutboxRecipient& recipient) {
        // One conversion serves all built-in recipients, as they share the text. It is called only
        // for its exception, and the flag is set after it succeeds.
        if (!builtInChecked_) Cp1251::fromUnicode(text_);
        builtInChecked_ = true;
        resolved_.recipients.append(recipient);
    }

    void addUser(const QString& name, const QString& number, const UserGateway& gateway) {
        // Checked for every recipient, while the text below is checked once for each gateway.
        CheckUserGatewayNumber(gateway, number);
        if (!resolved_.userGateways.contains(gateway.id)) {
            // A text the gateway's charset cannot hold, as --dry-run finds it.
            BuildMaskedUserGatewayRequest(gateway, number, UserGatewayMessage(text_));
            // Each id is listed once, in the order first needed.
            resolved_.userGateways.append(gateway.id);
        }
        resolved_.recipients.append({name, number, gateway.id});
    }

    // References, not copies: the text and the catalogue function must outlive the Resolver, as
    // ResolveRecipients' own parameters do.
    const QString& text_;
    const std::function<const GatewayCatalogue&()>& catalogue_;
    bool builtInChecked_ = false;
    SendRecipients resolved_;
};

}  // namespace

// All or nothing: the first bad recipient ends the call with an exception, and the recipients
// otherwise keep the order of the arguments.
SendRecipients ResolveRecipients(const QList<RecipientArgument>& arguments, const QString& text,
                                 const std::function<const GatewayCatalogue&()>& catalogue) {
    Resolver resolver(text, catalogue);
    for (const RecipientArgument& argument : arguments) {
        try {
            resolver.add(argument);
        } catch (const ZelvanoError& e) {
            // An argument from the command line has no origin, and its error passes on unchanged;
            // one from a file gets its place in front, as in "list.txt:3: …".
            if (argument.origin.isEmpty()) throw;
            throw ZelvanoError(argument.origin + QStringLiteral(": ") + e.message());
        }
    }
    SendRecipients resolved = resolver.take();
    if (resolved.recipients.isEmpty())
        throw ZelvanoError(QStringLiteral("Нет ни одного получателя: названные группы и файл пусты"));
    return resolved;
}
