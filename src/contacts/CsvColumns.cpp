// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/CsvColumns.h"

#include "contacts/ContactText.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Finds which columns of a CSV table hold a contact's names, numbers, groups and operator, and
// splits the cells of such columns into lists. CsvLayoutOf brings each header name to one form,
// then looks it up in the name lists, in the table of phone headers and in the numbered-phone
// pattern; a field that no column fits keeps -1. The functions for cells need no layout: kinds are
// read from a label by the beginnings of its words, while numbers and groups are split, stripped
// of extra blanks and freed of duplicates.
QString key(const QString& header) { return header.simplified().toLower(); }

// These lists are compared with what key() returns, so an entry must be in lower case with single
// blanks: a header "Full  Name " is found as "full name".
const QStringList kFullNames = {QStringLiteral("name"),          QStringLiteral("full name"),
                                QStringLiteral("display name"),  QStringLiteral("фио"),
                                QStringLiteral("ф.и.о."),        QStringLiteral("полное имя"),
                                QStringLiteral("отображаемое имя")};
// "имя" stands here and not in kFullNames; CsvLayoutOf moves it to the full name when the header
// has no other name column.
const QStringList kGivenNames = {QStringLiteral("first name"), QStringLiteral("given name"), QStringLiteral("имя")};
const QStringList kMiddleNames = {QStringLiteral("middle name"), QStringLiteral("additional name"),
                                  QStringLiteral("отчество")};
const QStringList kFamilyNames = {QStringLiteral("last name"), QStringLiteral("family name"),
                                  QStringLiteral("surname"), QStringLiteral("фамилия")};
const QStringList kGroups = {QStringLiteral("categories"), QStringLiteral("group membership"),
                             QStringLiteral("labels"),     QStringLiteral("группы"),
                             QStringLiteral("группа"),     QStringLiteral("категории")};

// The phone columns by header, with the kind each says.
const QHash<QString, QStringList>& phoneHeaders() {
    // Built on the first call and kept from then on, so iterators from separate calls belong to
    // the same table and may be compared.
    static const QHash<QString, QStringList> headers = [] {
        QHash<QString, QStringList> h;
        const auto add = [&h](const QStringList& names, const QStringList& kinds) {
            // insert replaces: a header given in two of the calls below would keep the kinds of
            // the later one.
            for (const QString& name : names) h.insert(name, kinds);
        };
        // An empty list of kinds still makes the column a phone column; its header just does not
        // say what kind of number it holds.
        add({QStringLiteral("phone"), QStringLiteral("telephone"), QStringLiteral("phone number"),
             QStringLiteral("primary phone"), QStringLiteral("other phone"), QStringLiteral("телефон"),
             QStringLiteral("номер телефона"), QStringLiteral("основной телефон"), QStringLiteral("другой телефон")},
            {});
        add({QStringLiteral("mobile phone"), QStringLiteral("mobile"), QStringLiteral("mobile number"),
             QStringLiteral("cell phone"), QStringLiteral("cellular number"), QStringLiteral("мобильный телефон"),
             QStringLiteral("мобильный"), QStringLiteral("сотовый телефон"), QStringLiteral("сотовый")},
            {QStringLiteral("cell")});
        add({QStringLiteral("business phone"), QStringLiteral("business phone 2"), QStringLiteral("work phone"),
             QStringLiteral("company main phone"), QStringLiteral("рабочий телефон"), QStringLiteral("телефон раб. 2"),
             QStringLiteral("служебный телефон")},
            {QStringLiteral("work")});
        add({QStringLiteral("home phone"), QStringLiteral("home phone 2"), QStringLiteral("домашний телефон"),
             QStringLiteral("телефон дом. 2")},
            {QStringLiteral("home")});
        add({QStringLiteral("car phone"), QStringLiteral("телефон в машине")}, {QStringLiteral("car")});
        // A fax at work carries both kinds, so code that asks for either finds it.
        add({QStringLiteral("business fax"), QStringLiteral("рабочий факс")},
            {QStringLiteral("work"), QStringLiteral("fax")});
        add({QStringLiteral("home fax"), QStringLiteral("домашний факс")}, {QStringLiteral("home"), QStringLiteral("fax")});
        add({QStringLiteral("fax"), QStringLiteral("fax number"), QStringLiteral("other fax"), QStringLiteral("факс"),
             QStringLiteral("другой факс")},
            {QStringLiteral("fax")});
        add({QStringLiteral("pager"), QStringLiteral("pager number"), QStringLiteral("пейджер")},
            {QStringLiteral("pager")});
        return h;
    }();
    return headers;
}

// Google's numbered columns: "Phone 1 - Value" beside "Phone 1 - Type" (or "- Label").
const QRegularExpression kNumberedPhone(QStringLiteral("^phone (\\d+) - (value|type|label)$"));

// Dropping empty items matters to CsvPhoneKinds, whose table gives an empty kind to words such as
// "main".
void appendOnce(QStringList& list, const QString& item) {
    if (!item.isEmpty() && !list.contains(item)) list.append(item);
}

}  // namespace

CsvLayout CsvLayoutOf(const QStringList& header) {
    QStringList keys;
    for (const QString& name : header) keys.append(key(name));
    // The leftmost matching column wins, whatever the order inside the list: with "Display
    // Name,Name" the result is 0. No match gives -1.
    const auto first = [&keys](const QStringList& names) {
        for (int i = 0; i < keys.size(); ++i)
            if (names.contains(keys[i])) return i;
        return -1;
    };
    CsvLayout layout;
    layout.familyName = first(kFamilyNames);
    layout.middleName = first(kMiddleNames);
    // For the header "Имя,Телефон" this gives 0 while the other name fields are -1, so the swap
    // below makes it fullName 0 and givenName -1. When there is no given name, keys.value(-1) is
    // an empty string and nothing is swapped.
    layout.givenName = first(kGivenNames);
    layout.fullName = first(kFullNames);
    // "Имя" is a first name beside "Фамилия", and the whole name on its own (our export).
    if (layout.fullName < 0 && layout.familyName < 0 && layout.middleName < 0 &&
        keys.value(layout.givenName) == QStringLiteral("имя"))
        std::swap(layout.fullName, layout.givenName);
    layout.groups = first(kGroups);
    layout.operatorCode = keys.indexOf(QStringLiteral("оператор"));

    QHash<QString, int> labels;  // Google's number → its "Type" column
    // A pass of its own, before the numbers are collected, so that a label column is found whether
    // it stands left or right of its value column.
    for (int i = 0; i < keys.size(); ++i) {
        const QRegularExpressionMatch match = kNumberedPhone.match(keys[i]);
        // If one number has both a "type" and a "label" column, the one further right replaces the
        // other.
        if (match.hasMatch() && match.captured(2) != QStringLiteral("value")) labels.insert(match.captured(1), i);
    }
    // Going from left to right keeps phones in ascending order of column, which CsvReader::card
    // relies on to stop early at a short row.
    for (int i = 0; i < keys.size(); ++i) {
        const auto known = phoneHeaders().constFind(keys[i]);
        if (known != phoneHeaders().constEnd()) {
            layout.phones.append({i, -1, *known});
            continue;
        }
        const QRegularExpressionMatch match = kNumberedPhone.match(keys[i]);
        // With "Phone 1 - Type,Phone 1 - Value" the first pass stores "1" → 0, and this adds value
        // 1 with label 0. Without a label column the label is -1 and the kinds stay empty.
        if (match.hasMatch() && match.captured(2) == QStringLiteral("value"))
            layout.phones.append({i, labels.value(match.captured(1), -1), {}});
    }
    return layout;
}

QString CsvNameColumnsSought() {
    // Written out by hand, apart from the lists above: a header name added there does not appear
    // in this message by itself.
    return QStringLiteral("«Name», «Full Name», «Display Name», «Имя», «ФИО», «Полное имя» или «First Name», "
                          "«Given Name», «Last Name», «Family Name», «Фамилия»");
}

QString CsvPhoneColumnsSought() {
    return QStringLiteral("«Phone», «Mobile Phone», «Home Phone», «Business Phone», «Primary Phone», "
                          "«Phone 1 - Value», «Телефон», «Мобильный телефон», «Рабочий телефон», «Домашний телефон»");
}

// Each word of the label is matched on its own, and the kinds are gathered without repeats. "*
// Work Fax" becomes "work fax", then the words "work" and "fax", and gives {"work", "fax"}.
QStringList CsvPhoneKinds(const QString& label) {
    QString text = label.simplified().toLower();
    if (text.startsWith(QLatin1Char('*'))) text = text.mid(1).trimmed();  // Google marks the main number so
    // These are beginnings of words, so that "раб" covers both "раб." and "рабочий". A word takes
    // the kind of the first row that fits it, so the order of rows counts if beginnings ever
    // overlap.
    static const QList<std::pair<QStringList, QString>> words = {
        {{QStringLiteral("mobile"), QStringLiteral("cell"), QStringLiteral("cellular"), QStringLiteral("моб"),
          QStringLiteral("сотов")},
         QStringLiteral("cell")},
        {{QStringLiteral("work"), QStringLiteral("business"), QStringLiteral("раб"), QStringLiteral("служ")},
         QStringLiteral("work")},
        {{QStringLiteral("home"), QStringLiteral("дом")}, QStringLiteral("home")},
        {{QStringLiteral("fax"), QStringLiteral("факс")}, QStringLiteral("fax")},
        {{QStringLiteral("pager"), QStringLiteral("пейдж")}, QStringLiteral("pager")},
        {{QStringLiteral("car")}, QStringLiteral("car")},
        {{QStringLiteral("main"), QStringLiteral("other"), QStringLiteral("primary"), QStringLiteral("основн"),
          QStringLiteral("друг")},
         QString()},
    };
    QStringList kinds;
    bool known = false;
    static const QRegularExpression between(QStringLiteral("[\\s.,/-]+"));
    for (const QString& word : text.split(between, Qt::SkipEmptyParts)) {
        for (const auto& [prefixes, kind] : words) {
            const bool match = std::any_of(prefixes.begin(), prefixes.end(),
                                           [&word](const QString& prefix) { return word.startsWith(prefix); });
            if (!match) continue;
            // Set even when the kind is empty: "Other" is thereby recognised and yields no kind,
            // instead of becoming a kind named "other" below.
            known = true;
            appendOnce(kinds, kind);
            break;
        }
    }
    // The whole label becomes the kind, not its separate words. An empty label adds nothing, so
    // the result is then an empty list.
    if (!known) appendOnce(kinds, text);
    return kinds;
}

QStringList CsvNumbers(const QString& cell) {
    QStringList numbers;
    // Blanks are evened out before Distinct compares the items, so the same number with different
    // spacing around ":::" counts once. An empty cell splits into one empty item, which Distinct
    // drops.
    for (const QString& number : cell.split(QStringLiteral(":::"))) numbers.append(number.simplified());
    return Distinct(numbers);
}

QStringList CsvGroups(const QString& cell) {
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    // When ":::" is present it is the sole separator, so a comma within a group name survives:
    // "Друзья, старые ::: Работа" gives two groups, not three.
    const QStringList items = cell.contains(QStringLiteral(":::")) ? cell.split(QStringLiteral(":::"))
                                                                   : cell.split(separators);
    QStringList groups;
    for (const QString& item : items) {
        const QString group = item.simplified();
        // Tested after simplified(), as the blanks left around ":::" would otherwise hide the
        // leading "*".
        if (group.startsWith(QLatin1Char('*')) || group.startsWith(QStringLiteral("System Group:"), Qt::CaseInsensitive))
            continue;
        groups.append(group);
    }
    return Distinct(groups);
}
