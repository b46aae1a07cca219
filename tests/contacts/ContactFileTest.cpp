// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactFile.h"
#include "platform/Cp1251.h"
#include "support/FailureOf.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace {

// The file's lines with CR LF ends, as phones and address books write them.
QByteArray crlf(const char* text) { return QByteArray(text).replace("\n", "\r\n"); }

QByteArray cp1251(const QString& text) { return Cp1251::fromUnicode(text); }

// What was read, a card a line: "<line>: <name> | <number> (<types>) | группы: … | оператор N".
QString shown(const ContactFileContents& contents) {
    QStringList lines{contents.description};
    for (const ContactCard& card : contents.cards) {
        QString line = QStringLiteral("%1: %2").arg(card.line).arg(card.name);
        for (const ContactPhone& phone : card.phones) {
            line += QStringLiteral(" | ") + phone.number;
            if (!phone.types.isEmpty()) line += QStringLiteral(" (%1)").arg(phone.types.join(QLatin1Char(',')));
        }
        if (!card.categories.isEmpty()) line += QStringLiteral(" | группы: ") + card.categories.join(QStringLiteral(", "));
        if (card.operatorCode) line += QStringLiteral(" | оператор %1").arg(*card.operatorCode);
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A table case's label as a test name: "2.1 quoted-printable" → "2_1_quoted_printable".
std::string caseName(const char* label) {
    std::string name;
    for (const char* c = label; *c; ++c) {
        const bool word = std::isalnum(static_cast<unsigned char>(*c));
        if (word)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
    return caseName(info.param.label);
}

struct ShapeCase {
    const char* label;  // the shape
    QString fileName;
    QByteArray bytes;
    QString expected;  // as shown()
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.label; }

class ContactShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ContactShapes, ReadAsTheContactsTheyHold) {
    const ShapeCase& c = GetParam();
    ContactFileContents contents;
    const QString failure = FailureOf([&] { contents = ReadContactBytes(c.bytes, c.fileName); });
    ASSERT_EQ(failure, QStringLiteral("<no failure>"));
    EXPECT_EQ(shown(contents), c.expected);
}

const ShapeCase kVCardShapes[] = {
    // An old phone's export: the name in Windows-1251, quoted-printable, broken over
    // two lines by a soft line break; 2.1's bare parameters as the kinds.
    {"2.1 quoted-printable in Windows-1251 over two lines", QStringLiteral("nokia.vcf"),
     crlf("BEGIN:VCARD\n"
          "VERSION:2.1\n"
          "N;CHARSET=WINDOWS-1251;ENCODING=QUOTED-PRINTABLE:=CF=E5=F2=F0=EE=E2;=C8=E2=E0=\n"
          "=ED\n"
          "TEL;CELL;VOICE:+7 (916) 123-45-67\n"
          "TEL;WORK;PREF:8 495 123-45-67\n"
          "END:VCARD\n"),
     QStringLiteral("vCard 2.1, Windows-1251\n"
                    "1: Иван Петров | +7 (916) 123-45-67 (cell,voice) | 8 495 123-45-67 (work)")},
    // A newer phone's 2.1 export: UTF-8 quoted-printable, three numbers.
    {"2.1 quoted-printable UTF-8, three numbers", QStringLiteral("phone.vcf"),
     crlf("BEGIN:VCARD\n"
          "VERSION:2.1\n"
          "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=A1=D0=B8=D0=B4=D0=BE=D1=80=D0=BE=D0=B2;=D0=9F=D1=91=D1=82=D1=80;;;\n"
          "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D1=91=D1=82=D1=80 =D0=A1=D0=B8=D0=B4=D0=BE=D1=80=D0=BE=D0=B2\n"
          "TEL;CELL:+79161234567\n"
          "TEL;HOME:84951234567\n"
          "TEL;X-Дача:89031234567\n"
          "END:VCARD\n"),
     QStringLiteral("vCard 2.1\n"
                    "1: Пётр Сидоров | +79161234567 (cell) | 84951234567 (home) | 89031234567 (x-дача)")},
    // Text with no CHARSET in the phone's own code page; a 2.1 fold keeps its blank.
    {"2.1 Windows-1251 without CHARSET, folded", QStringLiteral("old.vcf"),
     crlf("BEGIN:VCARD\nVERSION:2.1\nFN:") + cp1251(QStringLiteral("Иван\r\n Петров")) +
         crlf("\nTEL;CELL:89161234567\nEND:VCARD\n"),
     QStringLiteral("vCard 2.1, Windows-1251\n"
                    "1: Иван Петров | 89161234567 (cell)")},
    {"2.1 KOI8-R", QStringLiteral("koi.vcf"),
     crlf("BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=KOI8-R:\xE9\xD7\xC1\xCE\nTEL:89161234567\nEND:VCARD\n"),
     QStringLiteral("vCard 2.1, KOI8-R\n"
                    "1: Иван | 89161234567")},
    // An address book's 3.0 export: folded lines (one in the middle of a letter's
    // bytes), grouped and repeated TYPE parameters, escapes; a second card after it.
    {"3.0 folded, escaped, two cards", QStringLiteral("contacts.vcf"),
     crlf("BEGIN:VCARD\n"
          "VERSION:3.0\n"
          "FN:Анна-Мария Петро\n"
          " ва-Вод\xD0\n"
          " \xBA\xD0\xB8\xD0\xBD\xD0\xB0\n"
          "N:Петрова-Водкина;Анна-Мария;;;\n"
          "item1.TEL;type=CELL;type=VOICE;type=pref:+7 916 765-43-21\n"
          "item1.X-ABLabel:_$!<Mobile>!$_\n"
          "TEL;TYPE=WORK,VOICE:+7 495 111-22-33\n"
          "CATEGORIES:Друзья,Работа\\, отдел\n"
          "NOTE:Встреча\\nв 10:00\\; не опаздывать\n"
          "END:VCARD\n"
          "\n"
          "BEGIN:VCARD\n"
          "VERSION:3.0\n"
          "FN:Петров\\, Иван\\; мл.\\nпапа\n"
          "TEL:+7 903 000-00-01\n"
          "END:VCARD\n"),
     QStringLiteral("vCard 3.0\n"
                    "1: Анна-Мария Петрова-Водкина | +7 916 765-43-21 (cell,voice) | +7 495 111-22-33 (work,voice)"
                    " | группы: Друзья, Работа, отдел\n"
                    "14: Петров, Иван; мл. папа | +7 903 000-00-01")},
    // 4.0: quoted TYPE lists, a number as a tel: URI, our own operator line.
    {"4.0 TYPE=\"cell,voice\", a tel: URI, X-ZELVANO-OPERATOR", QStringLiteral("export.vcf"),
     crlf("BEGIN:VCARD\n"
          "VERSION:4.0\n"
          "FN:Ольга\n"
          "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+7-916-000-11-22\n"
          "TEL;TYPE=\"work\";VALUE=text:8 (812) 555-01-02\n"
          "CATEGORIES:Семья\n"
          "X-ZELVANO-OPERATOR:3\n"
          "END:VCARD\n"),
     QStringLiteral("vCard 4.0\n"
                    "1: Ольга | +7-916-000-11-22 (cell,voice) | 8 (812) 555-01-02 (work) | группы: Семья | оператор 3")},
    // No FN: the name from N, else ORG; line feeds alone, names in small letters.
    {"3.0 without FN, LF line ends, small letters", QStringLiteral("mixed.vcf"),
     "begin:vcard\nversion:3.0\nn:Doe;John;Q.;Dr.;Jr.\ntel:555\nend:vcard\n"
     "begin:vcard\nversion:3.0\norg:ООО «Ромашка»;Склад\ntel;type=work:+7 495 000-00-00\nend:vcard\n",
     QStringLiteral("vCard 3.0\n"
                    "1: Dr. John Q. Doe Jr. | 555\n"
                    "6: ООО «Ромашка», Склад | +7 495 000-00-00 (work)")},
    // The reader keeps both: what a name met twice becomes is the import's choice.
    {"a name twice", QStringLiteral("twice.vcf"),
     crlf("BEGIN:VCARD\nVERSION:3.0\nFN:Иван Петров\nTEL:1\nEND:VCARD\n"
          "BEGIN:VCARD\nVERSION:3.0\nFN:Иван Петров\nTEL:2\nEND:VCARD\n"),
     QStringLiteral("vCard 3.0\n"
                    "1: Иван Петров | 1\n"
                    "6: Иван Петров | 2")},
    {"CR line ends", QStringLiteral("mac.vcf"), QByteArray("BEGIN:VCARD\rVERSION:3.0\rFN:A\rEND:VCARD\r\rBEGIN:VCARD\rFN:B\rEND:VCARD"),
     QStringLiteral("vCard 3.0\n"
                    "1: A\n"
                    "6: B")},
};

INSTANTIATE_TEST_SUITE_P(VCard, ContactShapes, ::testing::ValuesIn(kVCardShapes), nameOf<ShapeCase>);

const ShapeCase kCsvShapes[] = {
    // Outlook in Russian: semicolons, Windows-1251, the name in three columns.
    {"Outlook, semicolons, Windows-1251", QStringLiteral("outlook.csv"),
     cp1251(QStringLiteral("Имя;Отчество;Фамилия;Мобильный телефон;Рабочий телефон;Домашний телефон;Категории\r\n"
                           "Иван;Иванович;Петров;+7 916 123-45-67;8 (495) 123-45-67;;\"Друзья;Работа\"\r\n")),
     QStringLiteral("CSV, Windows-1251, разделитель «;»\n"
                    "2: Иван Иванович Петров | +7 916 123-45-67 (cell) | 8 (495) 123-45-67 (work)"
                    " | группы: Друзья, Работа")},
    // The web address book: a byte order mark, numbered phone columns with their
    // kinds, several numbers in a cell, its own labels among the groups.
    {"Google, byte order mark, Phone 1 - Value", QStringLiteral("google.csv"),
     QByteArray("\xEF\xBB\xBF") +
         QStringLiteral("Name,Given Name,Additional Name,Family Name,Group Membership,Phone 1 - Type,"
                        "Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\n"
                        "Мария Сидорова,Мария,,Сидорова,* myContacts ::: Друзья,* Mobile,"
                        "+7 903 111-22-33 ::: +7 903 444-55-66,Work Fax,+7 495 777-88-99\r\n"
                        ",Пётр,,Иванов,* myContacts,Home,8 812 000-11-22,,\r\n")
             .toUtf8(),
     QStringLiteral("CSV, UTF-8, разделитель «,»\n"
                    "2: Мария Сидорова | +7 903 111-22-33 (cell) | +7 903 444-55-66 (cell) | +7 495 777-88-99 (work,fax)"
                    " | группы: Друзья\n"
                    "3: Пётр Иванов | 8 812 000-11-22 (home)")},
    // Our own export's header; a quoted name over two lines, doubled quotes, a blank
    // line: each contact keeps the line it begins on.
    {"our own export, quoted line breaks", QStringLiteral("book.csv"),
     QStringLiteral("Имя,Телефон,Оператор,Группы\n"
                    "\"Петров\nИван\",79161234567,1,\"Друзья, Работа\"\n"
                    "\"Сидоров \"\"Сид\"\"\",+79031234567,,\n"
                    "\n"
                    "Ким,89001112233,14,\n")
         .toUtf8(),
     QStringLiteral("CSV, UTF-8, разделитель «,»\n"
                    "2: Петров Иван | 79161234567 | группы: Друзья, Работа | оператор 1\n"
                    "4: Сидоров \"Сид\" | +79031234567\n"
                    "6: Ким | 89001112233 | оператор 14")},
    // A mail program's export in English; a contact without a number is still a contact.
    {"Thunderbird, First/Middle/Last", QStringLiteral("tb.txt"),
     QByteArray("First Name,Middle Name,Last Name,Display Name,Work Phone,Mobile Number,Pager\r\n"
                "John,Q.,Doe,,+1 555 0100,+1 555 0101,\r\n"
                "Jane,,Roe,Jane R.,,,\r\n"),
     QStringLiteral("CSV, UTF-8, разделитель «,»\n"
                    "2: John Q. Doe | +1 555 0100 (work) | +1 555 0101 (cell)\n"
                    "3: Jane R.")},
    // A spreadsheet of the old Mac ends its lines with a CR alone; a CR alone ends a
    // record in CSV, and so a line.
    {"CR line ends", QStringLiteral("mac.csv"), QByteArray("Name;Phone\r\rAnn;1\rBob;2"),
     QStringLiteral("CSV, UTF-8, разделитель «;»\n"
                    "3: Ann | 1\n"
                    "4: Bob | 2")},
};

INSTANTIATE_TEST_SUITE_P(Csv, ContactShapes, ::testing::ValuesIn(kCsvShapes), nameOf<ShapeCase>);

struct BadFileCase {
    const char* label;  // the fault
    QString fileName;
    QByteArray bytes;
    QString expected;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.label; }

class BadContactFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadContactFiles, FailNamingTheFileAndTheLine) {
    const BadFileCase& c = GetParam();
    EXPECT_EQ(FailureOf([&] { ReadContactBytes(c.bytes, c.fileName); }), c.expected);
}

const QByteArray kMegabyteOfX(1024 * 1024 + 1, 'x');

// A note folded over 2,000 lines of 600 letters: each line short, the whole too long.
QByteArray foldedNote() {
    QByteArray note = "NOTE:";
    for (int i = 0; i < 2000; ++i) note += "\r\n " + QByteArray(600, 'x');
    return note;
}

// A line whose head never reaches its colon (an open quote), folded over 600,000
// continuations of a blank and "=", the mark of a quoted-printable soft break: each
// continuation must not make the reader look at the whole line again.
QByteArray softBreaksWithoutAValue() {
    return "NOTE;X=\"=" + QByteArray("\r\n =").repeated(600000);
}

const BadFileCase kBadFiles[] = {
    {"binary", QStringLiteral("photo.vcf"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
     QStringLiteral("photo.vcf, строка 3: не файл контактов: в нём двоичные данные")},
    {"UTF-16", QStringLiteral("u.csv"), QByteArray("\xFF\xFEN\0a\0m\0e\0", 10),
     QStringLiteral("u.csv: текст в UTF-16 не читается: сохраните файл в UTF-8 или Windows-1251")},
    {"empty", QStringLiteral("e.vcf"), QByteArray(" \r\n"), QStringLiteral("e.vcf: файл пуст")},
    {"a line too long", QStringLiteral("long.vcf"),
     "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:" + kMegabyteOfX + "\r\nEND:VCARD\r\n",
     QStringLiteral("long.vcf, строка 3: строка длиннее 1 МБ")},
    {"a line too long once unfolded", QStringLiteral("fold.vcf"),
     "BEGIN:VCARD\r\nVERSION:3.0\r\n" + foldedNote() + "\r\nEND:VCARD\r\n",
     QStringLiteral("fold.vcf, строка 3: строка длиннее 1 МБ")},
    {"a line too long of short continuations", QStringLiteral("soft.vcf"),
     "BEGIN:VCARD\r\nVERSION:2.1\r\n" + softBreaksWithoutAValue() + "\r\nEND:VCARD\r\n",
     QStringLiteral("soft.vcf, строка 3: строка длиннее 1 МБ")},
    {"a card without END", QStringLiteral("cut.vcf"),
     crlf("BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nTEL:1\n"),
     QStringLiteral("cut.vcf, строка 5: карточка не закончена строкой END:VCARD")},
    {"a card begun inside a card", QStringLiteral("nest.vcf"),
     crlf("BEGIN:VCARD\nVERSION:3.0\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD\n"),
     QStringLiteral("nest.vcf, строка 4: новая карточка, а карточка из строки 1 не закончена строкой END:VCARD")},
    {"text outside a card", QStringLiteral("notes.vcf"), QByteArray("Позвонить Ивану\n89161234567\n"),
     QStringLiteral("notes.vcf, строка 1: ожидалась строка BEGIN:VCARD")},
    {"an unknown version", QStringLiteral("v5.vcf"), crlf("BEGIN:VCARD\nFN:A\nVERSION:5.0\nEND:VCARD\n"),
     QStringLiteral("v5.vcf, строка 3: версия vCard «5.0» не читается (читаются 2.1, 3.0 и 4.0)")},
    {"an unknown character set", QStringLiteral("cs.vcf"),
     crlf("BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=X-MARTIAN:A\nEND:VCARD\n"),
     QStringLiteral("cs.vcf, строка 3: неизвестная кодировка CHARSET=X-MARTIAN")},
    {"an operator that is no number in a card", QStringLiteral("op.vcf"),
     crlf("BEGIN:VCARD\nVERSION:4.0\nFN:A\nTEL:1\nX-ZELVANO-OPERATOR:МТС\nEND:VCARD\n"),
     QStringLiteral("op.vcf, строка 5: X-ZELVANO-OPERATOR: «МТС» — не код оператора")},
    {"an unterminated quote", QStringLiteral("q.csv"),
     QByteArray("Name,Phone\n\"Ann\",1\n\"Bob,2\nCid,3\n"),
     QStringLiteral("q.csv, строка 3: кавычка, открытая в этой записи, не закрыта до конца файла")},
    {"a quote inside an unquoted field", QStringLiteral("q.csv"),
     QStringLiteral("Name,Phone\nАнна,1\nИван \"Ваня\",2\n").toUtf8(),
     QStringLiteral("q.csv, строка 3: кавычка посреди поля: поле с кавычками берут в кавычки целиком, "
                    "а кавычки внутри него удваивают")},
    {"an open quote swallowing a megabyte", QStringLiteral("big.csv"),
     "Name,Phone\n\"Ann,1\n" + QByteArray(2000, 'y').append('\n').repeated(600),
     QStringLiteral("big.csv, строка 2: запись длиннее 1 МБ: не осталась ли кавычка незакрытой?")},
    {"no name column", QStringLiteral("n.csv"), QByteArray("E-mail,Phone\na@b.c,1\n"),
     QStringLiteral("n.csv, строка 1: в строке заголовка нет столбца с именем; искались «Name», «Full Name», "
                    "«Display Name», «Имя», «ФИО», «Полное имя» или «First Name», «Given Name», «Last Name», "
                    "«Family Name», «Фамилия»")},
    {"no phone column", QStringLiteral("p.csv"), QByteArray("\n\nName,E-mail\nAnn,a@b.c\n"),
     QStringLiteral("p.csv, строка 3: в строке заголовка нет столбца с телефоном; искались «Phone», «Mobile Phone», "
                    "«Home Phone», «Business Phone», «Primary Phone», «Phone 1 - Value», «Телефон», "
                    "«Мобильный телефон», «Рабочий телефон», «Домашний телефон»")},
    {"an operator that is no number in a row", QStringLiteral("o.csv"),
     QStringLiteral("Имя,Телефон,Оператор,Группы\nКим,1,2\nЛи,3,МТС\n").toUtf8(),
     QStringLiteral("o.csv, строка 3: в столбце «Оператор» «МТС» — не код оператора")},
};

INSTANTIATE_TEST_SUITE_P(Faults, BadContactFiles, ::testing::ValuesIn(kBadFiles), nameOf<BadFileCase>);

class ContactFileOnDisk : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ContactFileOnDisk, TooLargeAFileFailsBeforeItIsRead) {
    const QString huge = path(QStringLiteral("huge.vcf"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1) << 30));  // sparse: no gigabyte is written
    file.close();
    EXPECT_EQ(FailureOf([&] { ReadContactFile(huge); }), huge + QStringLiteral(": файл больше 256 МБ"));
}

TEST_F(ContactFileOnDisk, AMissingFileIsNamed) {
    const QString missing = path(QStringLiteral("none.csv"));
    EXPECT_EQ(FailureOf([&] { ReadContactFile(missing); }), missing + QStringLiteral(": нет такого файла или папки"));
}

// The content decides; the extension only when the content does not say.
TEST_F(ContactFileOnDisk, FormatComesFromTheContentThenTheExtension) {
    const QByteArray card = crlf("\xEF\xBB\xBF\nBEGIN:VCARD\nVERSION:3.0\nFN:A\nTEL:1\nEND:VCARD\n");
    const QByteArray table = "Name,Phone\nA,1\n";
    struct Case {
        QString name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("card.csv"), card, QStringLiteral("vCard 3.0\n2: A | 1")},
        {QStringLiteral("table.txt"), table, QStringLiteral("CSV, UTF-8, разделитель «,»\n2: A | 1")},
        {QStringLiteral("table.VCF"), table, path(QStringLiteral("table.VCF")) +
                                                 QStringLiteral(", строка 1: ожидалась строка BEGIN:VCARD")},
    };
    for (const Case& c : cases) {
        WriteFileBytes(path(c.name), c.bytes);
        QString got;
        const QString failure = FailureOf([&] { got = shown(ReadContactFile(path(c.name))); });
        EXPECT_EQ(failure == QStringLiteral("<no failure>") ? got : failure, c.expected) << c.name.toStdString();
    }
}

}  // namespace
