// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The columns of a CSV file of contacts, found by the header names the common address
// books export (Outlook, Google, Thunderbird, in English and Russian, and this
// program's own "Имя,Телефон,Оператор,Группы"); letter case is ignored.

struct CsvPhoneColumn {
    int value = -1;     // the column of the number(s)
    int label = -1;     // Google's "Phone 1 - Type": the column saying what kind it is, or -1
    QStringList kinds;  // what the header says: "cell", "work", "home", "fax", …
};

struct CsvLayout {
    int fullName = -1;  // "Name", "ФИО", …; "Имя" when no column holds the family name
    int givenName = -1;
    int middleName = -1;
    int familyName = -1;
    QList<CsvPhoneColumn> phones;  // in the header's order
    int groups = -1;
    int operatorCode = -1;  // "Оператор", our own export's

    bool hasName() const { return fullName >= 0 || givenName >= 0 || familyName >= 0; }
};

CsvLayout CsvLayoutOf(const QStringList& header);

// What was looked for, for the error of a header without it.
QString CsvNameColumnsSought();
QString CsvPhoneColumnsSought();

// The kinds a label of a number says ("Mobile", "* Work Fax", "Рабочий"): "cell",
// "work", "home", "fax", "pager", "car"; a label of none of these is a kind of its
// own, in lower case; "Main" and "Other" say nothing.
QStringList CsvPhoneKinds(const QString& label);

// The numbers of one cell: several where a web export joined them with " ::: ".
QStringList CsvNumbers(const QString& cell);

// The groups of one cell, split at " ::: ", ";" or ","; the web exports' own labels
// ("* myContacts", "System Group: My Contacts") are dropped.
QStringList CsvGroups(const QString& cell);
