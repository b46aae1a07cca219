// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/ProductSettings.h"

#include "net/NetworkAddress.h"
#include "platform/Cp1251.h"
#include "platform/Paths.h"
#include "platform/ZelvanoError.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace {

struct Key {
    const char* name;
    QString ProductSettings::*field;
    enum Kind { Host, Number, Text } kind;
};

const std::array<Key, 11> kKeys = {{
    {"MtsSpbHost", &ProductSettings::MtsSpbHost, Key::Host},
    {"MtsMoscowHost", &ProductSettings::MtsMoscowHost, Key::Host},
    {"MtsTverHost", &ProductSettings::MtsTverHost, Key::Host},
    {"MtsNskHost", &ProductSettings::MtsNskHost, Key::Host},
    {"MegafonNwHost", &ProductSettings::MegafonNwHost, Key::Host},
    {"MegafonMskHost", &ProductSettings::MegafonMskHost, Key::Host},
    {"BeelineHost", &ProductSettings::BeelineHost, Key::Host},
    {"KyivstarHost", &ProductSettings::KyivstarHost, Key::Host},
    {"DevelopersNumber", &ProductSettings::DevelopersNumber, Key::Number},
    {"ContactEmail", &ProductSettings::ContactEmail, Key::Text},
    {"HomePage", &ProductSettings::HomePage, Key::Text},
}};

bool isElevenDigits(const QString& value) {
    if (value.size() != 11) return false;
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

void check(const Key& key, const QString& value, const QString& file) {
    const QString name = QString::fromLatin1(key.name);
    // A host goes into the request line, the Host line and the Referer line: "/", ":",
    // "@", "#", "?", a blank or a line break would change what those lines say.
    if (key.kind == Key::Host && !IsHostNameOrIPv4(value))
        throw ZelvanoError(QStringLiteral("В файле %1 значение %2=\"%3\" не годится: нужно имя узла или адрес "
                                          "IPv4, только латинские буквы, цифры, \"-\" и \".\"")
                               .arg(file, name, value.simplified()));
    if (key.kind == Key::Number && !isElevenDigits(value))
        throw ZelvanoError(QStringLiteral("В файле %1 значение %2=\"%3\" не годится: нужен номер из 11 цифр")
                               .arg(file, name, value.simplified()));
}

}  // namespace

ProductSettings ProductSettings::Defaults() {
    ProductSettings s;
    s.MtsSpbHost = QStringLiteral("www.spb.mts.ru");
    s.MtsMoscowHost = QStringLiteral("www.mts.ru");
    s.MtsTverHost = QStringLiteral("www.tver.mts.ru");
    s.MtsNskHost = QStringLiteral("www.nsk.mts.ru");
    s.MegafonNwHost = QStringLiteral("www.megafonnw.ru");
    s.MegafonMskHost = QStringLiteral("www.megafon.ru");
    s.BeelineHost = QStringLiteral("www.beeline.ru");
    s.KyivstarHost = QStringLiteral("www.kyivstar.net");
    s.DevelopersNumber = QStringLiteral("79210000000");
    s.ContactEmail = QStringLiteral("support@zelvano.ru");
    s.HomePage = QStringLiteral("http://www.zelvano.ru");
    return s;
}

QString ProductSettingsFile(const QString& installDir) {
    return NativePath(installDir + QStringLiteral("\\Zelvano.ini"));
}

// The file is read the way Windows reads a profile file: section and key names
// without regard to letter case, blanks around names and values dropped, one pair
// of double quotes around a value removed, lines starting with ";" ignored. It is
// Windows-1251 text, or UTF-8 after a byte order mark. Anything the program does not
// know (another section, a misspelt key, a line that is no "Key=Value") is refused
// rather than skipped: an override silently dropped would send messages to a
// built-in host the user did not mean.
ProductSettings ProductSettings::Load(const QString& installDir) {
    ProductSettings settings = Defaults();
    if (installDir.isEmpty()) return settings;
    const QString path = ProductSettingsFile(installDir);
    QFile file(path);
    if (!file.exists()) return settings;
    if (!file.open(QIODevice::ReadOnly))
        throw ZelvanoError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));

    QByteArray content = file.readAll();
    const bool utf8 = content.startsWith("\xEF\xBB\xBF");
    if (utf8) content.remove(0, 3);
    const auto refusal = [&path](const QString& line, const QString& why) {
        return ZelvanoError(QStringLiteral("В файле %1 строка \"%2\" не годится: %3").arg(path, line, why));
    };
    bool inProduct = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = (utf8 ? QString::fromUtf8(raw) : Cp1251::toUnicode(raw)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            inProduct =
                end > 0 && line.mid(1, end - 1).trimmed().compare(QLatin1String("Product"), Qt::CaseInsensitive) == 0;
            if (!inProduct) throw refusal(line, QStringLiteral("в нём бывает только раздел [Product]"));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inProduct) throw refusal(line, QStringLiteral("значения пишутся в разделе [Product]"));
        if (eq < 0) throw refusal(line, QStringLiteral("нужно Ключ=Значение"));
        const QString name = line.left(eq).trimmed();
        const auto key = std::find_if(kKeys.begin(), kKeys.end(), [&name](const Key& k) {
            return name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0;
        });
        if (key == kKeys.end()) throw refusal(line, QStringLiteral("программа не знает ключа %1").arg(name));
        const QString value = unquoted(line.mid(eq + 1).trimmed());
        check(*key, value, path);
        settings.*key->field = value;
    }
    return settings;
}
