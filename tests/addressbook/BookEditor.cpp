// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the address book's crash tests. It makes one change of the
// book as the window does, answering Yes to the replace question, and kills itself
// with SIGKILL at the Nth point where the registry has just written (0: never).
//   book_editor N add NAME PHONE CODE
//   book_editor N rename NEWNAME OLDNAME PHONE CODE
//   book_editor N member KIND 1|0 NAME...
// Exits 0 when the change is made, 1 (with the message) when it fails.

#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "platform/Dialogs.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

int killAt = 0;
int reached = 0;

void countWritePoint() {
    if (++reached == killAt) std::raise(SIGKILL);
}

class AnswerYes : public Dialogs {
public:
    ModalResult MessageDlg(const QString&, MsgDlgType, MsgDlgButtons, int) override { return ModalResult::Yes; }
    void ErrorBox(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    killAt = args.value(1).toInt();
    SetRegistryWritePointHook(countWritePoint);
    AnswerYes dialogs;
    try {
        const QString mode = args.value(2);
        if (mode == QStringLiteral("add") && args.size() == 6)
            return AddAddressBookEntry(dialogs, args[3], args[4], args[5].toInt()) ? 0 : 1;
        if (mode == QStringLiteral("rename") && args.size() == 7)
            return RenameAddressBookEntry(dialogs, args[3], args[4], args[5], args[6].toInt()) ? 0 : 1;
        if (mode == QStringLiteral("member") && args.size() >= 6) {
            SetGroupMembership(args.mid(5), args[3].toInt(), args[4] == QStringLiteral("1"));
            return 0;
        }
        std::fprintf(stderr, "usage: book_editor N add|rename|member ...\n");
    } catch (const ZelvanoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
