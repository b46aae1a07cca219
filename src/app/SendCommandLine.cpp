// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SendCommandLine.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/GatewayRequest.h"
#include "net/NetworkAddress.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QHostAddress>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// Turns the raw bytes of a command line into a SendCommand, or throws a ZelvanoError at the first
// thing it finds wrong. One pass checks each option by itself and sets the recipients' options and
// the texts aside, still in the order given. Only after the pass are the combinations judged,
// since they depend on the whole line: first help and the gateway list, then the outbox modes,
// then a send to several, and last a send to one. The usage text at the end is written by hand
// beside these rules and has to change with them.
constexpr double kLongestTimeoutSeconds = 3600;

// HOST:PORT, where HOST is a host name, an IPv4 address or an IPv6 address in
// brackets. A URL is refused rather than taken for a host that cannot be found.
QString proxyArgument(const QString& value, int* port) {
    // Builds the exception and leaves the `throw` to the caller. Both places are filled by one
    // two-argument arg() call, so a "%1" inside the user's value is not taken for a placeholder.
    const auto refusal = [&value](const QString& hint) {
        return ZelvanoError(QStringLiteral("Прокси-сервер задаётся как УЗЕЛ:ПОРТ: имя узла, адрес IPv4 или адрес "
                                           "IPv6 в квадратных скобках и порт от 1 до 65535%1: «%2»")
                                .arg(hint, value));
    };
    if (value.contains(QLatin1String("://"))) throw refusal(QStringLiteral(", без «http://»"));
    // The last colon is the separator because an IPv6 address has colons of its own: "[::1]:3128"
    // splits into "[::1]" and "3128".
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    // Without a colon the index is -1, and left(-1) would return the whole value; the max with 0
    // makes the host empty instead.
    QString host = value.left(std::max<qsizetype>(colon, 0));
    bool hostOk = IsHostNameOrIPv4(host);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
        hostOk = QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    }
    bool ok = false;
    const uint number = value.mid(colon + 1).toUInt(&ok);
    // The colon needs its own test: for "3128" alone, mid(0) is the whole value and parses as a
    // good port. `*port` is written only past this line, so a refusal leaves the caller's port as
    // it was.
    if (colon < 0 || !hostOk || !ok || number == 0 || number > 65535) throw refusal(QString());
    *port = static_cast<int>(number);
    return host;
}

// Takes seconds, fractions included, and returns whole milliseconds: "2.5" gives 2500. The
// option's name is passed in only for the message.
int timeoutArgument(const QString& option, const QString& value) {
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestTimeoutSeconds)
        throw ZelvanoError(QStringLiteral("%1 задаётся числом секунд больше 0 и не больше %2: «%3»")
                               .arg(option)
                               .arg(kLongestTimeoutSeconds)
                               .arg(value));
    // A tiny positive value such as 0.0001 rounds to 0 milliseconds; the max makes it 1, so a
    // timeout that was asked for never becomes 0.
    return std::max(1, static_cast<int>(std::lround(seconds * 1000)));
}

// IsOperatorCode() decides; the first and last codes only fill the message. toInt() reports
// overflow through `ok`, so a number too long for an int is refused like any other bad one.
int operatorArgument(const QString& value) {
    bool ok = false;
    const int code = value.toInt(&ok);
    if (!ok || !IsOperatorCode(code))
        throw ZelvanoError(QStringLiteral("Код оператора должен быть числом от %1 до %2: «%3»")
                               .arg(kFirstOperatorCode)
                               .arg(kLastOperatorCode)
                               .arg(value));
    return code;
}

// `builtInGateway` is true only when the options alone settle that a built-in gateway will send
// the text; otherwise the character set is left for later. The text is returned untrimmed:
// trimming serves only the test for emptiness.
QString messageArgument(const QByteArray& bytes, bool builtInGateway) {
    // Stateless makes a sequence cut off at the end of the bytes an error; a decoder with state
    // would hold it back for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Declared as QString and not auto: decode() returns a lazy object, and the bytes are
    // converted only on this assignment, which has to come before hasError().
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) throw ZelvanoError(QStringLiteral("Текст сообщения не в кодировке UTF-8"));
    if (builtInGateway) Cp1251::fromUnicode(text);  // names a character the code page cannot hold
    if (TrimMessage(text).isEmpty()) throw ZelvanoError(QStringLiteral("Текст сообщения пуст"));
    return text;
}

}  // namespace

namespace {

// An option that names a recipient or a number's gateway, in the order given.
struct RecipientOption {
    QString name;
    // As typed for --operator, so that a message can quote it; trimmed for --number.
    QString value;
    // Filled only for --operator; 0 for the other options.
    int operatorCode = 0;
};

// Pairs each --number with the --operator or --gateway given last before it; an
// --operator or --gateway that no --number follows is refused, since the reader
// would not know which number it was meant for.
QList<RecipientArgument> recipientsOf(const QList<RecipientOption>& options) {
    QList<RecipientArgument> recipients;
    // Points into `options`, which does not change during the loop, so the pointer stays good
    // until the last check.
    const RecipientOption* gateway = nullptr;
    // Whether a --number has come since `gateway` was set.
    bool used = false;
    const auto refuseUnused = [&] {
        if (gateway && !used)
            throw ZelvanoError(QStringLiteral("После %1 %2 нет --number: --operator и --gateway относятся к номерам, "
                                              "заданным после них")
                                   .arg(gateway->name, gateway->value));
    };
    for (const RecipientOption& option : options) {
        if (option.name == QLatin1String("--operator") || option.name == QLatin1String("--gateway")) {
            // Has to run before `gateway` is replaced, as the message names the old one: in
            // "--operator A --operator B --number N" it is A that is refused.
            refuseUnused();
            gateway = &option;
            used = false;
        } else if (option.name == QLatin1String("--number")) {
            if (!gateway)
                throw ZelvanoError(QStringLiteral("Перед --number %1 нет --operator или --gateway: номер "
                                                  "отправляется через тот, что задан перед ним последним")
                                       .arg(option.value));
            // The number gets either an operator code or a gateway, not both. Resolver::add tells
            // them apart by `gateway` being empty.
            RecipientArgument number = RecipientArgument::Of(RecipientArgument::Kind::Number, option.value);
            if (gateway->name == QLatin1String("--operator"))
                number.operatorCode = gateway->operatorCode;
            else
                number.gateway = gateway->value;
            recipients.append(number);
            // The gateway stays current after a number, so "--gateway G --number X --number Y"
            // sends both through G.
            used = true;
        } else {
            // --to and --group carry their own gateways and leave the current one alone: in
            // "--operator C --to NAME --number N" the number still goes through C.
            recipients.append(RecipientArgument::Of(
                option.name == QLatin1String("--to") ? RecipientArgument::Kind::Entry : RecipientArgument::Kind::Group,
                option.value));
        }
    }
    // The loop checks a gateway only when another replaces it, so the last one is checked here.
    refuseUnused();
    return recipients;
}

// The options that a send to several may repeat: each names one recipient or more.
bool isRecipientOption(const QString& name) {
    // These names skip the check for repeats during the pass, because it is not yet known whether
    // the send is to one or to several. --recipients is not among them: a second file is refused
    // at once.
    return name == QLatin1String("--to") || name == QLatin1String("--number") || name == QLatin1String("--operator") ||
           name == QLatin1String("--gateway") || name == QLatin1String("--group");
}

}  // namespace

// Each option's value is checked as it is met, so a bad value is reported before any bad
// combination, even when both are present.
SendCommand ParseSendCommandLine(const QList<QByteArray>& arguments) {
    SendCommand command;
    bool developers = false;
    bool listOutbox = false;
    bool resume = false;
    QSet<QString> given;
    // A list and not fields of the command, because recipientsOf pairs numbers with gateways by
    // their order.
    QList<RecipientOption> recipientOptions;
    // Kept as bytes: QString::fromUtf8 would turn broken UTF-8 into replacement characters, and
    // messageArgument could no longer refuse it.
    QList<QByteArray> texts;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& arg = arguments.at(i);
        // What follows is text even if it begins with a dash. With "--" as the last argument mid()
        // gives an empty list, and the missing text is reported later.
        if (arg == "--") {
            texts += arguments.mid(i + 1);
            break;
        }
        // A lone "-" and an empty argument both count as text. The empty one is therefore refused
        // later as an empty message, not as a missing one.
        if (!arg.startsWith('-') || arg.size() == 1) {
            texts += arg;
            continue;
        }

        QString name = QString::fromUtf8(arg);
        std::optional<QString> inlineValue;
        // Only the first "=" splits, so "--to=a=b" has the value "a=b". "--to=" has a value too,
        // an empty one, and does not take the next argument.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq > 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Moves the loop's own index on to the next argument, so a branch may call it once at most
        // and only for an option that takes a value. The next argument is taken whatever it begins
        // with, which lets "--recipients -" work.
        const auto value = [&]() -> QString {
            if (inlineValue) return *inlineValue;
            if (++i >= arguments.size()) throw ZelvanoError(QStringLiteral("Для %1 нужно значение").arg(name));
            return QString::fromUtf8(arguments.at(i));
        };
        // Options without a value call this so that "--json=1" is refused, not read as "--json".
        const auto noValue = [&] {
            if (inlineValue) throw ZelvanoError(QStringLiteral("%1 не принимает значения").arg(name));
        };
        // Done before the check for repeats, so "-h --help" counts as the same option given twice.
        if (name == QLatin1String("-h")) name = QStringLiteral("--help");
        // The second value of an option would silently win over the first. A send to
        // several repeats the recipients' options; a send to one is told below.
        if (!isRecipientOption(name) && given.contains(name))
            throw ZelvanoError(QStringLiteral("Параметр %1 задан дважды").arg(name));
        given.insert(name);

        if (name == QLatin1String("--help")) {
            noValue();
            // The pass goes on, so a wrong option after --help is still an error.
            command.help = true;
        } else if (name == QLatin1String("--developers")) {
            noValue();
            developers = true;
        } else if (name == QLatin1String("--operator")) {
            // Read once into a variable since both the typed text and the parsed code are needed,
            // and a second value() would take another argument.
            const QString code = value();
            recipientOptions.append({name, code, operatorArgument(code)});
        } else if (name == QLatin1String("--number")) {
            recipientOptions.append(
                {.name = name, .value = TrimSpacesAndControls(value())});  // as the window's editor takes it
        } else if (name == QLatin1String("--to")) {
            const QString to = value();
            if (const QString problem = AddressBookNameProblem(to); !problem.isEmpty()) throw ZelvanoError(problem);
            recipientOptions.append({.name = name, .value = to});
        } else if (name == QLatin1String("--gateway")) {
            // Parsed into a temporary so that `command.gateways.gateway` stays empty during the
            // pass; only a send to one fills it, from the collected list.
            GatewayOptions one;
            ParseGatewayOption(name, value, noValue, one);
            recipientOptions.append({.name = name, .value = one.gateway});
        } else if (name == QLatin1String("--group")) {
            const QString group = value();
            if (group.isEmpty()) throw ZelvanoError(QStringLiteral("--group: укажите название или номер группы"));
            recipientOptions.append({.name = name, .value = group});
        } else if (name == QLatin1String("--recipients")) {
            command.recipientsFile = value();
            if (command.recipientsFile.isEmpty())
                throw ZelvanoError(QStringLiteral("--recipients: укажите файл или «-» для стандартного ввода"));
        } else if (name == QLatin1String("--json")) {
            noValue();
            command.json = true;
        } else if (name == QLatin1String("--outbox")) {
            noValue();
            listOutbox = true;
        } else if (name == QLatin1String("--resume")) {
            noValue();
            resume = true;
        } else if (name == QLatin1String("--proxy")) {
            command.proxyHost = proxyArgument(value(), &command.proxyPort);
        } else if (name == QLatin1String("--no-proxy")) {
            noValue();
            command.noProxy = true;
        } else if (name == QLatin1String("--connect-timeout")) {
            command.connectTimeoutMs = timeoutArgument(name, value());
        } else if (name == QLatin1String("--read-timeout")) {
            // The last branch gives ParseGatewayOption the same two lambdas, so the values it
            // takes move this loop's index as well. It returns false for a name it does not know,
            // and the hint then quotes the whole argument, as a text beginning with a dash ends up
            // here.
            command.readTimeoutMs = timeoutArgument(name, value());
        } else if (!ParseGatewayOption(name, value, noValue, command.gateways)) {
            throw ZelvanoError(QStringLiteral("Неизвестный параметр %1. Если это текст сообщения, поставьте перед "
                                              "ним «--»: zelvano-send … -- \"%2\"")
                                   .arg(name, QString::fromUtf8(arg)));
        }
    }
    // Neither needs a recipient or a text, so they return before those are demanded.
    if (command.help || command.gateways.list) return command;
    // A lambda because three modes make this check, each after its own checks on recipients, which
    // are then reported first.
    const auto refuseTwoProxies = [&] {
        if (command.noProxy && !command.proxyHost.isEmpty())
            throw ZelvanoError(QStringLiteral("--proxy и --no-proxy вместе не задаются"));
    };

    const auto count = [&](const char* option) {
        return std::count_if(recipientOptions.cbegin(), recipientOptions.cend(),
                             [option](const RecipientOption& o) { return o.name == QLatin1String(option); });
    };
    if (listOutbox || resume) {
        if (listOutbox && resume) throw ZelvanoError(QStringLiteral("--outbox и --resume вместе не задаются"));
        // These modes work on what is already in the queue, so whatever would name a new message
        // is refused. --json, the proxy and the timeouts may stay.
        if (developers || !recipientOptions.isEmpty() || !command.recipientsFile.isEmpty() || !texts.isEmpty() ||
            command.gateways.dryRun)
            throw ZelvanoError(QStringLiteral("%1 задаётся без получателей, текста и --dry-run")
                                   .arg(listOutbox ? QStringLiteral("--outbox") : QStringLiteral("--resume")));
        refuseTwoProxies();
        command.mode = listOutbox ? SendMode::ListOutbox : SendMode::Resume;
        return command;
    }
    // "--to A --number N" counts as 2 and is a send to several; --json makes even a single --to
    // one. "--operator A --operator B --number N" counts as 1, so it goes on to the checks for one
    // recipient and is refused there as a repeat.
    if (count("--to") + count("--number") > 1 || count("--group") > 0 || !command.recipientsFile.isEmpty() ||
        command.json) {
        if (developers)
            throw ZelvanoError(
                QStringLiteral("--developers отправляет одно сообщение разработчикам: вместе с "
                               "другими получателями, --recipients и --json не задаётся"));
        if (command.gateways.dryRun)
            throw ZelvanoError(QStringLiteral("--dry-run показывает запрос к одному получателю"));
        command.mode = SendMode::Many;
        // The list may come out empty when only --recipients or --json was given.
        command.recipients = recipientsOf(recipientOptions);
        refuseTwoProxies();
        if (texts.isEmpty()) throw ZelvanoError(QStringLiteral("Не задан текст сообщения"));
        // An unquoted text arrives from the shell as several arguments; the message names the
        // second.
        if (texts.size() > 1)
            throw ZelvanoError(QStringLiteral("Лишний аргумент «%1»: текст сообщения передаётся одним аргументом, "
                                              "в кавычках")
                                   .arg(QString::fromUtf8(texts.at(1))));
        // False because each recipient may have another gateway; Resolver::addBuiltIn tests
        // Windows-1251 when one of them needs it.
        command.text = messageArgument(texts.first(), false);
        return command;
    }

    // One recipient: each option at most once, as ever.
    bool hasOperator = false;
    bool hasNumber = false;
    bool hasTo = false;
    // The check for repeats that the pass left out for the recipients' options, made now that the
    // send is known to be to one.
    QSet<QString> named;
    for (const RecipientOption& option : recipientOptions) {
        if (named.contains(option.name))
            throw ZelvanoError(QStringLiteral("Параметр %1 задан дважды").arg(option.name));
        named.insert(option.name);
        if (option.name == QLatin1String("--operator")) {
            command.operatorCode = option.operatorCode;
            hasOperator = true;
        } else if (option.name == QLatin1String("--number")) {
            command.number = option.value;
            hasNumber = true;
        } else if (option.name == QLatin1String("--to")) {
            command.to = option.value;
            hasTo = true;
        } else {
            // Only --gateway is left here, as any --group has already led to a send to several.
            command.gateways.gateway = option.value;
        }
    }
    const bool hasGateway = !command.gateways.gateway.isEmpty();
    // Operator, gateway and number together describe one recipient and count once: "--to A
    // --operator C" gives 2 and is refused.
    const int recipients = developers + hasTo + (hasOperator || hasGateway || hasNumber);
    // A count of 1 is not enough: "--operator C" alone also gives 1 but lacks its number, which
    // the second test finds. The third refuses a number with both an operator and a gateway.
    if (recipients != 1 || (hasOperator || hasGateway) != hasNumber || (hasOperator && hasGateway))
        throw ZelvanoError(
            QStringLiteral("Укажите получателя: --to ИМЯ, либо --operator (или --gateway) и --number, "
                           "либо --developers"));
    // A gateway's own number rule is known once its file is read.
    if (hasOperator) {
        if (const QString problem = NumberRuleProblem(command.operatorCode, command.number); !problem.isEmpty())
            throw ZelvanoError(QStringLiteral("Номер «%1» не годится для оператора %2: %3")
                                   .arg(command.number, RecipientLabel(command.operatorCode), problem));
    }
    refuseTwoProxies();
    // A number given with --operator or --gateway also gets the address book kind; only
    // --developers differs.
    command.recipientKind = developers ? kDevelopersRecipient : kAddressBookRecipient;
    if (texts.isEmpty()) throw ZelvanoError(QStringLiteral("Не задан текст сообщения"));
    if (texts.size() > 1)
        throw ZelvanoError(QStringLiteral("Лишний аргумент «%1»: текст сообщения передаётся одним аргументом, "
                                          "в кавычках")
                               .arg(QString::fromUtf8(texts.at(1))));
    command.text = messageArgument(texts.first(), developers || hasOperator);
    return command;
}

// Joins fixed text with the gateway options' own help and a generated list of codes. The default
// timeouts of 30 and 60 seconds are plain words here: the parser leaves an omitted timeout unset,
// so a change of default must be repeated in this text.
QString SendUsage() {
    QString usage = QStringLiteral(
        "Использование:\n"
        "  zelvano-send [--proxy УЗЕЛ:ПОРТ | --no-proxy] [--connect-timeout С]\n"
        "               [--read-timeout С] [--cacert ФАЙЛ] [--dry-run]\n"
        "               (--to ИМЯ | --operator КОД --number НОМЕР |\n"
        "                --gateway ШЛЮЗ --number НОМЕР | --developers) [--] ТЕКСТ\n"
        "  zelvano-send [--proxy УЗЕЛ:ПОРТ | --no-proxy] [--connect-timeout С]\n"
        "               [--read-timeout С] [--cacert ФАЙЛ] [--json]\n"
        "               (--to ИМЯ | --operator КОД --number НОМЕР... |\n"
        "                --gateway ШЛЮЗ --number НОМЕР... | --group ГРУППА)...\n"
        "               [--recipients ФАЙЛ] [--] ТЕКСТ\n"
        "  zelvano-send [--json] --outbox\n"
        "  zelvano-send [--proxy УЗЕЛ:ПОРТ | --no-proxy] [--connect-timeout С]\n"
        "               [--read-timeout С] [--cacert ФАЙЛ] [--json] --resume\n"
        "  zelvano-send --list-gateways\n"
        "\n"
        "Отправляет SMS одному или нескольким получателям через веб-шлюз оператора\n"
        "точно так же, как программа Zelvano.\n"
        "\n"
        "  --to ИМЯ               отправить абоненту из записной книжки программы, как это\n"
        "                         сделало бы её окно: номер и оператор берутся из записи,\n"
        "                         прокси-сервер — из настроек (если он там включён), а при\n"
        "                         включённом журнале отправленных в Data/Sent.log каталога\n"
        "                         установки добавляется строка, как её пишет окно\n"
        "  --operator КОД         код оператора получателя (список ниже)\n"
        "  --number НОМЕР         номер получателя: цифры, первая — 7 (0 на Украине)\n"
        "  --developers           отправить сообщение разработчикам программы\n"
        "  --proxy УЗЕЛ:ПОРТ      отправить через этот прокси-сервер (адрес IPv6 — в\n"
        "                         квадратных скобках: [::1]:3128)\n"
        "  --no-proxy             отправить напрямую, даже если в настройках включён прокси\n"
        "  --connect-timeout С    сколько секунд ждать соединения (по умолчанию 30)\n"
        "  --read-timeout С       сколько секунд ждать ответа сервера (по умолчанию 60)\n"
        "  --help                 эта справка\n"
        "  --                     всё дальнейшее — текст сообщения; нужен перед текстом,\n"
        "                         который начинается с «-»\n"
        "\n");
    usage += GatewayOptionsUsage();
    usage += QStringLiteral(
        "\n"
        "Нескольким получателям (больше одного --to или --number, любая --group или\n"
        "--recipients, а также с --json) сообщение отправляется через очередь\n"
        "Data/Outbox.db каталога установки, по одному, с прокси-сервером и журналом из\n"
        "настроек, как для --to:\n"
        "  --number НОМЕР         каждый номер отправляется через --operator или --gateway,\n"
        "                         заданный перед ним последним\n"
        "  --group ГРУППА         абонентам группы записной книжки (её название или номер)\n"
        "  --recipients ФАЙЛ      и получателям из файла («-» — стандартный ввод) в UTF-8:\n"
        "                         по одному в строке — имя из записной книжки, либо номер,\n"
        "                         табуляция и шлюз (код оператора, номер или имя своего\n"
        "                         шлюза); пустые строки и строки с «#» в начале пропускаются\n"
        "  --json                 итог каждого получателя строкой JSON\n"
        "  --outbox               показать сообщения очереди, ждущие отправки (queued) и с\n"
        "                         неизвестной судьбой (uncertain)\n"
        "  --resume               отправить ждущие сообщения очереди\n"
        "Итог каждого получателя — строка стандартного вывода: sent (отправлено), failed\n"
        "(не отправлено), uncertain (неизвестно, принял ли шлюз) или queued (осталось в\n"
        "очереди), имя, номер и причина, через табуляцию. Ctrl+C (SIGINT) и SIGTERM\n"
        "прерывают текущую отправку (её итог — uncertain, если запрос уже ушёл), а\n"
        "остальные сообщения оставляют в очереди.\n"
        "\n"
        "ТЕКСТ — текст сообщения в UTF-8, одним аргументом; для шлюзов операторов в нём\n"
        "допустимы только символы кодировки Windows-1251. Адреса шлюзов операторов и\n"
        "номер разработчиков можно переопределить в разделе [Product] файла\n"
        "Zelvano.ini в каталоге установки (значение InstallDir в\n"
        "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano).\n"
        "\n"
        "Коды операторов:\n");
    // Both ends are included. The width of 2 aligns the column, and the label is put in last, so a
    // "%" in it is not taken for a placeholder.
    for (int code = kFirstOperatorCode; code <= kLastOperatorCode; ++code)
        usage += QStringLiteral("  %1  %2\n").arg(code, 2).arg(RecipientLabel(code));
    // The exit codes described here are those of ExitCode in SendExit.h and must stay in step with
    // it.
    usage += QStringLiteral(
        "\n"
        "Каждый параметр задаётся не больше одного раза; --to, --number, --operator,\n"
        "--gateway и --group при отправке нескольким — сколько угодно раз.\n"
        "\n"
        "Код завершения: 0 — сообщение отправлено; 1 — не отправлено (ответ шлюза, сеть,\n"
        "настройки, повреждённый файл реестра) или не удалось записать в стандартный\n"
        "вывод; 2 — неверные параметры или текст, или в записной книжке нет такой записи\n"
        "либо у неё нет годного номера и оператора: ничего не отправлено; 3 — неизвестно,\n"
        "принял ли шлюз сообщение (запрос ушёл, а ответ не удалось прочитать целиком):\n"
        "прежде чем отправлять снова, узнайте, дошло ли оно. Если отправленное\n"
        "сообщение не удалось записать в журнал, об этом сказано в стандартном потоке\n"
        "ошибок, а код остаётся 0.\n"
        "Для нескольких получателей: 0 — отправлено всем; 1 — хоть одному не\n"
        "отправлено (failed или queued); 3 — ни одного failed, но есть uncertain; 2 —\n"
        "неверные параметры, получатель или строка файла (ФАЙЛ:СТРОКА: причина):\n"
        "ничего не отправлено и не поставлено в очередь.\n");
    return usage;
}
