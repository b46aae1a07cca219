// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BookTool.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "app/BookCommandLine.h"
#include "app/BookImport.h"
#include "app/BookText.h"
#include "app/JsonText.h"
#include "contacts/ContactExportFile.h"
#include "gateways/GatewayCatalogue.h"
#include "platform/EscapeControls.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Carries out the address book commands and turns their outcome into an exit code. RunBookCommand
// parses the arguments, answers help and version itself, checks the registry and passes the rest
// to run, which picks one function per verb. Those functions build their whole text before writing
// it to the console, and report trouble by throwing: a BookArgumentError ends as
// kBookBadArguments, another ZelvanoError as kBookFailed. Commands that name a group or entries
// resolve them before they print or write.
int list(const BookCommand& command, BookConsole& console) {
    const GatewayCatalogue gateways = GatewayCatalogue::Load(GatewayCatalogue::DefaultFolder());
    QList<AddressBookRow> rows;
    LoadAddressBookList(rows, gateways);
    const QHash<QString, QList<int>> groupsOf = GroupsOfEveryEntry();
    const QList<NavigationGroup> groups = NavigationGroups();
    QString text;
    for (const AddressBookRow& row : rows) {
        const QString label = row.regionName.isEmpty()
                                  ? row.operatorName
                                  : QStringLiteral("%1 (%2)").arg(row.operatorName, row.regionName);
        // An entry in no group is missing from the hash; value() then gives an empty list, which
        // shows as an empty last field or as "groups":[].
        const QStringList captions = GroupCaptions(groupsOf.value(row.name), groups);
        if (command.json) {
            QStringList quoted;
            // Each caption is quoted by itself, so a comma inside one does not split it into two
            // array items.
            for (const QString& caption : captions) quoted << JsonString(caption);
            // One arg() call with four texts replaces the places in a single pass, so a "%2"
            // inside a name stays as it is.
            text += QStringLiteral("{\"name\":%1,\"number\":%2,\"gateway\":%3,\"groups\":[%4]}\n")
                        .arg(JsonString(row.name), JsonString(row.phone), JsonString(label),
                             quoted.join(QLatin1Char(',')));
        } else {
            text += TabSeparated({row.name, row.phone, label, captions.join(QStringLiteral(", "))});
        }
    }
    console.outBytes(text.toUtf8());
    // Every entry is listed, a damaged one with what could be read; the listing is
    // then not the whole book, which a script must hear of.
    if (const QString damage = AddressBookDamageMessage(rows); !damage.isEmpty()) {
        console.err(damage + QLatin1Char('\n'));
        return kBookFailed;
    }
    return kBookDone;
}

int exportBook(const BookCommand& command, BookConsole& console) {
    // An explicit --format wins over the file's suffix, and vCard is what remains. Without the
    // option "book.CSV" gives CSV, while "book.txt" and "-", which has no suffix, give vCard.
    ContactExportFormat format = ContactExportFormat::VCard;
    if (command.format)
        format = *command.format;
    else if (QFileInfo(command.file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        format = ContactExportFormat::Csv;
    // Standard output holds the export itself here, so no confirmation line follows; output that
    // was not taken whole makes the command fail.
    if (command.file == QLatin1String("-"))
        return console.outBytes(ExportAddressBook(format)) ? kBookDone : kBookFailed;
    // Written beside the file and put in its place whole, as the window writes it: an
    // export that fails leaves the file as it was.
    WriteContactExport({command.file, format});
    console.out(QStringLiteral("Записная книжка выгружена в «%1» (%2)\n")
                    .arg(command.file,
                         format == ContactExportFormat::VCard ? QStringLiteral("vCard 4.0")
                                                              : QStringLiteral("CSV, UTF-8")));
    return kBookDone;
}

// Resolves what the user typed to a group or throws. A lookup that fails and a lookup that finds
// nothing both become a BookArgumentError, so callers can use the result without a check.
NavigationGroup groupOf(const QString& kindOrCaption) {
    std::optional<NavigationGroup> group;
    try {
        group = FindNavigationGroup(kindOrCaption);
    } catch (const ZelvanoError& e) {
        throw BookArgumentError(e.message());
    }
    if (group) return *group;
    throw BookArgumentError(
        QStringLiteral("Группы «%1» нет. zelvano-book только включает записи в группы и исключает из них, а сами "
                       "группы создаёт zelvano-reg, например:\n"
                       "  zelvano-reg add 'HKCU\\SOFTWARE\\Zelvano\\Groups' /v 100 /d '%1' /f")
            .arg(kindOrCaption));
}

int listGroups(BookConsole& console) {
    QHash<int, int> members;
    // The set makes an entry count once for a kind it holds twice: kinds 100, 100, 101 add one to
    // 100 and one to 101.
    for (const QList<int>& kinds : GroupsOfEveryEntry())
        for (const int kind : QSet<int>(kinds.cbegin(), kinds.cend())) ++members[kind];
    QString text;
    // A group without entries has no count in the hash and shows 0. A kind that no group has was
    // counted above but gets no line.
    for (const NavigationGroup& group : NavigationGroups())
        text += TabSeparated({QString::number(group.kind), group.caption, QString::number(members.value(group.kind))});
    console.outBytes(text.toUtf8());
    return kBookDone;
}

int listMembers(const BookCommand& command, BookConsole& console) {
    QString text;
    // groupOf runs before the loop, so an unknown group ends the command with nothing listed.
    for (const QString& name : GroupMembers(groupOf(command.group).kind)) text += EscapeControls(name) + QLatin1Char('\n');
    console.outBytes(text.toUtf8());
    return kBookDone;
}

// The entries' names as the book stores them; a name the book does not have is an
// error before anything is written.
QStringList storedNames(const QStringList& names) {
    const QStringList book = AddressBookNames();
    QStringList stored;
    for (const QString& name : names) {
        // Whole names are compared without regard to case: "anna" finds "Anna" but not "Anna B".
        const auto found = std::find_if(book.cbegin(), book.cend(), [&name](const QString& entry) {
            return entry.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == book.cend())
            throw BookArgumentError(QStringLiteral("Записи «%1» нет в записной книжке").arg(name));
        // The book's own spelling is passed on, not the typed one, so that SetGroupMembership and
        // the confirmation use the name as stored.
        stored.append(*found);
    }
    return stored;
}

int changeMembership(const BookCommand& command, BookConsole& console) {
    // The group and all the names are resolved before SetGroupMembership, so one wrong name among
    // several changes nothing.
    const NavigationGroup group = groupOf(command.group);
    // run sends only GroupAdd and GroupRemove here, so false means taking the entries out.
    const bool member = command.verb == BookVerb::GroupAdd;
    const QStringList names = storedNames(command.names);
    SetGroupMembership(names, group.kind, member);
    console.out((member ? QStringLiteral("В группу «%1» включены: %2\n") : QStringLiteral("Из группы «%1» исключены: %2\n"))
                    .arg(group.caption, names.join(QStringLiteral(", "))));
    return kBookDone;
}

int run(const BookCommand& command, BookConsole& console) {
    switch (command.verb) {
        case BookVerb::List:
            return list(command, console);
        case BookVerb::Import:
            return RunBookImport(command, console);
        case BookVerb::Export:
            return exportBook(command, console);
        case BookVerb::GroupList:
            return listGroups(console);
        case BookVerb::GroupMembers:
            return listMembers(command, console);
        case BookVerb::GroupAdd:
        case BookVerb::GroupRemove:
            return changeMembership(command, console);
        // RunBookCommand has already answered these two verbs before it calls run.
        case BookVerb::Help:
        case BookVerb::Version:
            break;
    }
    return kBookDone;
}

}  // namespace

int RunBookCommand(const QStringList& arguments, BookConsole& console) {
    BookCommand command;
    // Whatever the parser refuses is a bad argument, even as a plain ZelvanoError, so parsing has
    // its own try block apart from the one around run.
    try {
        command = ParseBookCommandLine(arguments);
    } catch (const ZelvanoError& e) {
        console.err(e.message() + QStringLiteral("\nСправка: zelvano-book --help\n"));
        return kBookBadArguments;
    }
    // Help and version come before the registry check, so they still work when the registry is
    // damaged.
    if (command.verb == BookVerb::Help) {
        console.out(BookUsage());
        return kBookDone;
    }
    if (command.verb == BookVerb::Version) {
        console.out(QStringLiteral("zelvano-book " ZELVANO_VERSION_TEXT "\n"));
        return kBookDone;
    }
    // A damaged registry holds no address book to read or write.
    if (const QString damage = DamagedHiveMessage(RootKey::CurrentUser); !damage.isEmpty()) {
        console.err(damage + QLatin1Char('\n'));
        return kBookFailed;
    }
    // BookArgumentError derives from ZelvanoError, so its handler has to stand first; after the
    // general one it would not be reached and a wrong name would end with 1 in place of 2.
    try {
        return run(command, console);
    } catch (const BookArgumentError& e) {
        console.err(e.message() + QLatin1Char('\n'));
        return kBookBadArguments;
    } catch (const ZelvanoError& e) {
        console.err(e.message() + QLatin1Char('\n'));
        return kBookFailed;
    }
}
