// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts in and out of the address book, with figures printed:
//   contacts_bench [CONTACTS] [ROUNDS]
// writes a vCard 3.0 file of CONTACTS (10,000) contacts with two numbers each, then,
// ROUNDS (3) times into an empty temporary registry, reads it, plans the import and
// writes it in one transaction, printing each step's seconds; then the peak resident
// memory against twice the file plus 40 MB. Last it exports a book of CONTACTS
// entries as vCard and as CSV, ROUNDS times each.

#include "AddressBookSample.h"
#include "ProcessMemory.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/ContactExport.h"
#include "contacts/ContactFile.h"
#include "contacts/ContactImport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

const QStringList kGroupCaptions = {QStringLiteral("Друзья"), QStringLiteral("Работа"), QStringLiteral("Дача")};

void putNavigationGroups() {
    Registry reg;
    reg.openKey(kSettingsKey + QStringLiteral("\\Groups"), true);
    for (int i = 0; i < kGroupCaptions.size(); ++i) reg.writeString(QString::number(101 + i), kGroupCaptions[i]);
}

// A card as a phone's or a web address book's export writes it, a few lines at a
// time so that the file is never whole in memory here.
void writeContacts(const QString& path, int contacts) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    static const QStringList first = {"Иван", "Пётр", "Анна", "Мария", "Сергей", "Ольга", "Alex", "John"};
    static const QStringList last = {"Иванов", "Петрова", "Smith", "Кузнецов", "Соколова", "Brown", "Яковлев"};
    for (int i = 0; i < contacts; ++i) {
        const QString given = first[i % first.size()];
        const QString family = last[(i / first.size()) % last.size()] + QString::number(i);
        const QString card = QStringLiteral(
                                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%2 %1\r\nORG:ООО \"Ромашка\"\r\n"
                                 "TEL;TYPE=CELL:+7 (9%3) %4-%5-%6\r\nTEL;TYPE=WORK,VOICE:8 495 %4-%5-%6\r\n"
                                 "EMAIL;TYPE=INTERNET:user%7@example.org\r\nCATEGORIES:%8\r\nEND:VCARD\r\n")
                                 .arg(family, given)
                                 .arg(10 + i % 90)
                                 .arg(100 + i % 900)
                                 .arg(10 + i / 900 % 90)
                                 .arg(10 + i % 77)
                                 .arg(i)
                                 .arg(kGroupCaptions[i % kGroupCaptions.size()]);
        file.write(card.toUtf8());
    }
}

double seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The processor time of this process, which other jobs on the machine inflate far
// less than the clock.
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    writeContacts(path, contacts);
    const double fileMegabytes = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    const long baseKilobytes = statusKilobytes("VmRSS:");
    std::printf("import: %d contacts, two numbers each, vCard 3.0, %.1f MB; resident before: %.1f MB\n", contacts,
                fileMegabytes, baseKilobytes / 1024.0);

    double firstPeak = 0;
    for (int round = 1; round <= rounds; ++round) {
        QTemporaryDir hive;
        qputenv("ZELVANO_REGISTRY_DIR", hive.path().toUtf8());
        putNavigationGroups();
        QElapsedTimer total;
        total.start();
        const double processorStart = processorSeconds();
        QElapsedTimer step;
        step.start();
        const ContactFileContents contents = ReadContactFile(path);
        const double read = seconds(step);
        step.restart();
        const ImportPlan plan = PlanContactImport(contents.cards, {2, QStringLiteral("RU"), NameConflict::Skip});
        const double planned = seconds(step);
        step.restart();
        const ImportResult result = ApplyContactImport(plan);
        const double written = seconds(step);
        std::printf(
            "  round %d: read %.3f s, plan %.3f s, write %.3f s (%d entries, %lld skipped): %.3f s, "
            "processor %.3f s (aim: under 2 s)\n",
            round, read, planned, written, result.added, static_cast<long long>(plan.skipped.size()), seconds(total),
            processorSeconds() - processorStart);
        if (round == 1) firstPeak = statusKilobytes("VmHWM:") / 1024.0;
    }
    // The first round is one import in a fresh process, the telephone-number library's
    // loading included; later rounds add what the allocator keeps of the ones before.
    std::printf("  peak resident: %.1f MB after one import, %.1f MB after %d (aim: under 2 × file + 40 MB = %.1f MB)\n",
                firstPeak, statusKilobytes("VmHWM:") / 1024.0, rounds, 2 * fileMegabytes + 40);

    QTemporaryDir book;
    qputenv("ZELVANO_REGISTRY_DIR", book.path().toUtf8());
    putNavigationGroups();
    FillSampleAddressBook(contacts);
    const QStringList names = AddressBookNames();
    for (int i = 0; i < kGroupCaptions.size(); ++i) {
        QStringList members;
        for (qsizetype n = i; n < names.size(); n += 2 + i) members.append(names[n]);
        SetGroupMembership(members, 101 + i, true);
    }
    std::printf("export: %d entries, in groups\n", contacts);
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& [format, caption] :
             {std::pair{ContactExportFormat::VCard, "vCard"}, std::pair{ContactExportFormat::Csv, "CSV"}}) {
            QElapsedTimer timer;
            timer.start();
            const double processorStart = processorSeconds();
            const QByteArray bytes = ExportAddressBook(format);
            std::printf("  round %d: %s %.3f s, processor %.3f s, %.1f MB (aim: under 0.5 s)\n", round, caption,
                        seconds(timer), processorSeconds() - processorStart,
                        static_cast<double>(bytes.size()) / (1024.0 * 1024.0));
        }
    }
    return 0;
}
