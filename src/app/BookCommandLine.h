// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactExport.h"
#include "contacts/ContactImport.h"
#include "platform/ZelvanoError.h"

#include <QString>
#include <QStringList>

#include <optional>

// A command that cannot be done as it is written, or that names what is not there
// (a gateway, a city, a group, an entry): zelvano-book ends with kBookBadArguments.
class BookArgumentError : public ZelvanoError {
public:
    using ZelvanoError::ZelvanoError;
};

// What zelvano-book is asked to do.
enum class BookVerb { Help, Version, List, Import, Export, GroupList, GroupMembers, GroupAdd, GroupRemove };

struct BookCommand {
    BookVerb verb = BookVerb::Help;
    bool json = false;  // list --json: an entry a line as a JSON object
    QString file;       // import, export: the file, or "-" for standard input or output
    // import: where the numbers go, what to do with a name the book has, and whether
    // to write at all.
    QString gateway;
    QString city;
    NameConflict onConflict = NameConflict::Skip;
    bool dryRun = false;
    std::optional<ContactExportFormat> format;  // export --format
    QString group;                              // group members|add|remove: a kind or a caption
    QStringList names;                          // group add|remove: the entries
};

// Reads the arguments (without the program name). An unknown command or option, an
// option given twice or where its command takes none, a missing or extra argument, or
// a value an option does not take is a ZelvanoError saying what is wrong.
// --help (-h) and --version win over everything else.
BookCommand ParseBookCommandLine(const QStringList& arguments);

QString BookUsage();
