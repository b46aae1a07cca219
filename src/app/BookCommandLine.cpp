// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BookCommandLine.h"

#include "platform/ZelvanoError.h"

#include <QSet>

namespace {

// The options each command takes; every other one is refused there.
QStringList optionsOf(BookVerb verb) {
    switch (verb) {
        case BookVerb::List:
            return {QStringLiteral("--json")};
        case BookVerb::Import:
            return {QStringLiteral("--gateway"), QStringLiteral("--city"), QStringLiteral("--on-conflict"),
                    QStringLiteral("--dry-run")};
        case BookVerb::Export:
            return {QStringLiteral("--format")};
        // The group commands take no options, so the parser refuses anything that looks like one
        // unless it follows "--".
        default:
            return {};
    }
}

// Answers for names already found in optionsOf. Whatever is not listed here counts as taking a
// value, so a new flag must be added here too, or it would swallow the argument after it.
bool takesValue(const QString& option) { return option != QLatin1String("--json") && option != QLatin1String("--dry-run"); }

// Reads the command from the front of the line and sets used to the number of words it took, 2 for
// group and 1 otherwise; the caller starts reading options there. The command must therefore come
// first: "--json list" fails with "--json" as an unknown command. value() gives an empty string
// for a missing word, which leads to the separate "not given" messages.
BookVerb verbOf(const QStringList& words, qsizetype* used) {
    const QString verb = words.value(0);
    *used = 1;
    if (verb == QLatin1String("list")) return BookVerb::List;
    if (verb == QLatin1String("import")) return BookVerb::Import;
    if (verb == QLatin1String("export")) return BookVerb::Export;
    if (verb == QLatin1String("group")) {
        *used = 2;
        const QString what = words.value(1);
        if (what == QLatin1String("list")) return BookVerb::GroupList;
        if (what == QLatin1String("members")) return BookVerb::GroupMembers;
        if (what == QLatin1String("add")) return BookVerb::GroupAdd;
        if (what == QLatin1String("remove")) return BookVerb::GroupRemove;
        if (what.isEmpty()) throw ZelvanoError(QStringLiteral("После group укажите list, members, add или remove"));
        throw ZelvanoError(
            QStringLiteral("Неизвестная команда group «%1»: есть list, members, add и remove").arg(what));
    }
    if (verb.isEmpty()) throw ZelvanoError(QStringLiteral("Не задана команда: list, import, export или group"));
    throw ZelvanoError(
        QStringLiteral("Неизвестная команда «%1»: есть list, import, export и group").arg(verb));
}

// The match is exact, so "Skip" or an empty value is refused with a message that quotes what was
// given.
NameConflict conflictOf(const QString& value) {
    if (value == QLatin1String("skip")) return NameConflict::Skip;
    if (value == QLatin1String("replace")) return NameConflict::Replace;
    if (value == QLatin1String("rename")) return NameConflict::Rename;
    throw ZelvanoError(QStringLiteral("--on-conflict принимает skip, replace или rename, а не «%1»").arg(value));
}

ContactExportFormat formatOf(const QString& value) {
    if (value == QLatin1String("vcf")) return ContactExportFormat::VCard;
    if (value == QLatin1String("csv")) return ContactExportFormat::Csv;
    throw ZelvanoError(QStringLiteral("--format принимает vcf или csv, а не «%1»").arg(value));
}

// The arguments that are no option, checked against what the command takes.
void takePositional(BookCommand& command, const QStringList& positional) {
    // Only builds the error; each caller throws it, which keeps the control flow visible in the
    // switch.
    const auto extra = [](const QString& argument) {
        return ZelvanoError(QStringLiteral("Лишний аргумент «%1»").arg(argument));
    };
    switch (command.verb) {
        case BookVerb::List:
        case BookVerb::GroupList:
            if (!positional.isEmpty()) throw extra(positional.first());
            return;
        case BookVerb::Import:
        case BookVerb::Export:
            // A lone "-" counts as a file here, because the parser passes it on as a positional
            // argument.
            if (positional.isEmpty())
                throw ZelvanoError(QStringLiteral("Не задан файл (или «-» для стандартного %1)")
                                       .arg(command.verb == BookVerb::Import ? QStringLiteral("ввода")
                                                                             : QStringLiteral("вывода")));
            if (positional.size() > 1) throw extra(positional[1]);
            command.file = positional.first();
            // An argument that is present but empty passes the count checks above, so it needs a
            // check of its own.
            if (command.file.isEmpty()) throw ZelvanoError(QStringLiteral("Имя файла пусто"));
            return;
        case BookVerb::GroupMembers:
        case BookVerb::GroupAdd:
        case BookVerb::GroupRemove:
            if (positional.isEmpty() || positional.first().isEmpty())
                throw ZelvanoError(QStringLiteral("Не задана группа: её название или номер"));
            // The first argument is the group and the rest are entry names: "group add Друзья Иван
            // Пётр" gives the group Друзья and two names. The next two checks then depend on the
            // command: members accepts no names, add and remove need at least one.
            command.group = positional.first();
            command.names = positional.mid(1);
            if (command.verb == BookVerb::GroupMembers && !command.names.isEmpty()) throw extra(command.names.first());
            if (command.verb != BookVerb::GroupMembers && command.names.isEmpty())
                throw ZelvanoError(QStringLiteral("Не заданы записи: их имена после группы"));
            return;
        default:
            return;
    }
}

}  // namespace

// Works in stages: help and version first, then the command words, then one pass that sorts the
// remaining arguments into options and positionals, and last the checks that need the whole line.
// Each failure throws a ZelvanoError at once, so the caller gets either a complete command or the
// first error found.
BookCommand ParseBookCommandLine(const QStringList& arguments) {
    BookCommand command;
    // Help and version are looked for only before "--", so that "group add Друзья -- --help"
    // treats "--help" as an entry name.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const QStringList optionPart = end < 0 ? arguments : arguments.mid(0, end);
    // Tested before the command is read, so help is given even on a line that would otherwise be
    // refused, such as "list --bogus --help". It also wins over "--version". The command goes back
    // with its default members.
    if (optionPart.contains(QStringLiteral("--help")) || optionPart.contains(QStringLiteral("-h"))) return command;
    if (optionPart.contains(QStringLiteral("--version"))) {
        command.verb = BookVerb::Version;
        return command;
    }

    qsizetype used = 0;
    command.verb = verbOf(arguments, &used);
    const QStringList allowed = optionsOf(command.verb);
    QSet<QString> given;
    QStringList positional;
    for (qsizetype i = used; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Everything after the separator is positional as it stands, including a further "--" or a
        // name that starts with a dash.
        if (arg == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        // A lone "-" stands for standard input or output and so is not an option. An empty
        // argument also lands here and is judged later by takePositional.
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1) {
            positional.append(arg);
            continue;
        }
        QString name = arg;
        // Optional, to tell "--city=" with an empty value from "--city", whose value is the next
        // argument.
        std::optional<QString> inlineValue;
        // Only the first "=" splits, so "--gateway=a=b" gives the name "--gateway" and the value
        // "a=b".
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq > 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        if (!allowed.contains(name)) {
            // Joins the words verbOf consumed, so the message names "group add" and not just
            // "group".
            const QString verb = arguments.mid(0, used).join(QLatin1Char(' '));
            throw ZelvanoError(QStringLiteral("Неизвестный параметр %1 для команды %2. Если это имя файла или "
                                              "записи, поставьте перед ним «--»")
                                   .arg(name, verb));
        }
        // The second value of an option would silently win over the first.
        if (given.contains(name)) throw ZelvanoError(QStringLiteral("Параметр %1 задан дважды").arg(name));
        // The name is recorded without its inline value, so "--city=X" followed by "--city Y"
        // counts as a repeat.
        given.insert(name);
        QString value;
        // A separate value is taken as it stands, even if it begins with a dash. Advancing i also
        // steps over it, so the loop does not read it again as an option or a positional argument.
        if (takesValue(name)) {
            if (inlineValue)
                value = *inlineValue;
            else if (++i < arguments.size())
                value = arguments[i];
            else
                throw ZelvanoError(QStringLiteral("Для %1 нужно значение").arg(name));
        } else if (inlineValue) {
            // Refuses "--json=1" or "--dry-run=no"; dropping the value silently would turn the
            // flag on in both cases.
            throw ZelvanoError(QStringLiteral("%1 не принимает значения").arg(name));
        }

        // The name is known to be allowed for this command by now, so the chain needs no final
        // else. An option added to optionsOf needs a branch here, or it would be accepted without
        // effect. conflictOf and formatOf throw on a bad word straight away.
        if (name == QLatin1String("--json"))
            command.json = true;
        else if (name == QLatin1String("--dry-run"))
            command.dryRun = true;
        else if (name == QLatin1String("--gateway"))
            command.gateway = value;
        else if (name == QLatin1String("--city"))
            command.city = value;
        else if (name == QLatin1String("--on-conflict"))
            command.onConflict = conflictOf(value);
        else if (name == QLatin1String("--format"))
            command.format = formatOf(value);
    }
    // Has to wait for the end of the loop, since options and positionals may be mixed: "import
    // --gateway 7 book.vcf" and "import book.vcf --gateway 7" give the same command.
    takePositional(command, positional);
    if (command.verb == BookVerb::Import) {
        // Catches both a missing option and an empty value such as "--gateway=". Whether the
        // gateway or the city exists is not checked here.
        if (command.gateway.isEmpty())
            throw ZelvanoError(QStringLiteral("Укажите, куда пойдут номера: --gateway и код или имя оператора, "
                                              "номер или имя своего шлюза"));
    }
    return command;
}

QString BookUsage() {
    // The commands, options and accepted values are written out by hand, so a change in verbOf,
    // optionsOf, conflictOf or formatOf needs one here as well. The adjacent literals join into
    // one string, so each line must carry its own line break, and the doubled backslashes in the
    // registry example print as single ones.
    return QStringLiteral(
        "Использование:\n"
        "  zelvano-book list [--json]\n"
        "  zelvano-book import ФАЙЛ --gateway ШЛЮЗ [--city ГОРОД]\n"
        "               [--on-conflict skip|replace|rename] [--dry-run]\n"
        "  zelvano-book export ФАЙЛ [--format vcf|csv]\n"
        "  zelvano-book group list\n"
        "  zelvano-book group members ГРУППА\n"
        "  zelvano-book group add ГРУППА ИМЯ...\n"
        "  zelvano-book group remove ГРУППА ИМЯ...\n"
        "  zelvano-book --help | --version\n"
        "\n"
        "Записная книжка программы Zelvano из командной строки.\n"
        "\n"
        "  list                   все записи: имя, номер, оператор или шлюз и группы,\n"
        "                         через табуляцию, по строке на запись\n"
        "  --json                 каждая запись строкой JSON: name, number, gateway, groups\n"
        "  import                 добавить контакты из файла vCard (2.1, 3.0, 4.0) или CSV\n"
        "                         («-» — стандартный ввод). Сначала выводится, что будет\n"
        "                         записано; пропущенные номера и контакты с причиной и\n"
        "                         группы, которых нет, — в стандартный поток ошибок. Всё\n"
        "                         записывается разом или, при ошибке, ничего\n"
        "  --gateway ШЛЮЗ         куда пойдут номера: код оператора (1–14), имя оператора\n"
        "                         или номер либо имя своего шлюза\n"
        "  --city ГОРОД           город оператора, у которого их несколько: имя или номер\n"
        "                         в его списке\n"
        "  --on-conflict ЧТО      если запись с таким именем уже есть: skip — пропустить\n"
        "                         контакт (так по умолчанию), replace — заменить запись,\n"
        "                         rename — добавить с номером после имени\n"
        "  --dry-run              только показать, что было бы записано\n"
        "  export                 выгрузить записную книжку в ФАЙЛ («-» — стандартный\n"
        "                         вывод); файл заменяется целиком или остаётся прежним\n"
        "  --format vcf|csv       vCard 4.0 или CSV (UTF-8); по умолчанию — по расширению\n"
        "                         файла (.vcf, .vcard, .csv), иначе vCard\n"
        "  group list             группы: номер, название и число записей в ней\n"
        "  group members ГРУППА   записи группы (ГРУППА — её название или номер)\n"
        "  group add ГРУППА ИМЯ...\n"
        "                         включить записи в группу\n"
        "  group remove ГРУППА ИМЯ...\n"
        "                         исключить записи из группы\n"
        "  --help, -h             эта справка\n"
        "  --version              версия программы\n"
        "  --                     всё дальнейшее — файлы, группы и имена, даже если\n"
        "                         начинаются с «-»\n"
        "\n"
        "Сами группы (навигационные группы окна) zelvano-book не создаёт и не удаляет:\n"
        "это делает zelvano-reg, например:\n"
        "  zelvano-reg add 'HKCU\\SOFTWARE\\Zelvano\\Groups' /v 100 /d 'Друзья' /f\n"
        "\n"
        "Код завершения: 0 — сделано (у import — записано всё, что не пропущено; что\n"
        "пропущено, сказано в стандартном потоке ошибок); 1 — не сделано: файл не\n"
        "прочитан или не тот, что обещает, файл реестра повреждён, запись не удалась или\n"
        "не удалось записать в стандартный вывод, — ничего не изменено; у list — какая-то\n"
        "запись повреждена (она выведена с тем, что удалось прочитать); 2 — неверные\n"
        "параметры, или нет такого шлюза, города, группы или записи: ничего не изменено.\n");
}
