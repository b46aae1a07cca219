// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EventGuard.h"
#include "platform/ZelvanoError.h"
#include "support/ScriptedDialogs.h"

#include <QObject>

#include <memory>

#include <gtest/gtest.h>

// Follows a failure from the throw to the error box. ErrorBoxText finishes the message with a full
// stop where its last character calls for one, and EventGuard catches what a callable throws and
// passes such a text to the dialogs. GuardedSlot and GuardedHandlers put that guard around
// handlers connected to Qt signals. ScriptedDialogs collects the shown texts in errors, in order,
// and each test that needs one builds its own.
TEST(ErrorBoxText, AppendsAFullStopAfterACharacterAboveItInWindows1251) {
    // Only the last character decides: its Windows-1251 byte must be greater than the full stop's
    // own 0x2E. So ) at 0x29 adds nothing, 5 at 0x35 gains a full stop, and so do the Cyrillic
    // letters, which lie above 0x7F. An empty text has no last character and stays empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Cannot open file /x/Data/Signatures.txt"),
         QStringLiteral("Cannot open file /x/Data/Signatures.txt.")},
        {QStringLiteral("Invalid data type for 'Lang'"), QStringLiteral("Invalid data type for 'Lang'")},  // ' is 0x27
        {QStringLiteral("'80a' is not a valid integer value"), QStringLiteral("'80a' is not a valid integer value.")},
        {QStringLiteral("Готово."), QStringLiteral("Готово.")},
        {QStringLiteral("Ошибка"), QStringLiteral("Ошибка.")},
        {QStringLiteral("Что?"), QStringLiteral("Что?.")},   // ? is 0x3F
        {QStringLiteral("Стоп!"), QStringLiteral("Стоп!")},  // ! is 0x21
        {QStringLiteral("a-"), QStringLiteral("a-")},        // - is 0x2D
        {QStringLiteral("a/"), QStringLiteral("a/.")},       // / is 0x2F
        {QStringLiteral("(1)"), QStringLiteral("(1)")},
        {QStringLiteral("sum 5"), QStringLiteral("sum 5.")},
        {QStringLiteral("smile ☺"), QStringLiteral("smile ☺.")},  // shown as ?, 0x3F
        {QString(), QString()},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
}

TEST(EventGuard, ShowsAnyFailureInTheErrorBoxAndCarriesOn) {
    ScriptedDialogs dialogs;
    const EventGuard guard(dialogs);
    bool after = false;
    guard([] { throw ZelvanoError(QStringLiteral("Cannot open file Ж")); });
    // Not a ZelvanoError, so the guard has to catch standard exceptions as well.
    guard([] { throw std::runtime_error("Out of range"); });
    guard([&] { after = true; });
    EXPECT_EQ(dialogs.errors, (QStringList{QStringLiteral("Cannot open file Ж."), QStringLiteral("Out of range.")}));
    EXPECT_TRUE(after);
}

TEST(GuardedSlot, TakesTheLeadingSignalArgumentsItWantsAndCatches) {
    ScriptedDialogs dialogs;
    QObject sender;
    QStringList names;
    int calls = 0;
    // The function type in the template argument sets how many signal arguments the slot takes:
    // this one wants the name, the next one none.
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     GuardedSlot<std::function<void(const QString&)>>{EventGuard(dialogs),
                                                                      [&](const QString& n) { names.append(n); }});
    QObject::connect(
        &sender, &QObject::objectNameChanged, &sender,
        GuardedSlot<std::function<void()>>{EventGuard(dialogs), [&] {
                                               // Counted before the throw, so the count shows the
                                               // handler ran even though it ends in a failure. Qt
                                               // does not support exceptions leaving a slot, which
                                               // is why the guard must stop them here.
                                               ++calls;
                                               throw ZelvanoError(QStringLiteral("Failed to set data for 'x'"));
                                           }});
    sender.setObjectName(QStringLiteral("Настройки"));
    EXPECT_EQ(names, QStringList{QStringLiteral("Настройки")});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Failed to set data for 'x'")});
}

namespace {

// A receiver whose handlers record what they were given.
class Receiver : public QObject {
public:
    void nameChanged(const QString& name) { names.append(name); }
    void failing() { throw ZelvanoError(QStringLiteral("Cannot open file x")); }
    QStringList names;
};

}  // namespace

// A member function runs on the receiver with the arguments it takes; a failure goes
// to the error box and the next handler still runs; the connection ends with the
// receiver.
TEST(GuardedHandlers, RunMemberFunctionsOfTheReceiverUnderTheGuard) {
    ScriptedDialogs dialogs;
    QObject sender;
    auto receiver = std::make_unique<Receiver>();
    const GuardedHandlers on(receiver.get(), EventGuard(dialogs));
    // Qt runs slots in the order they were connected. The failing one comes first, so a recorded
    // name proves that its failure did not stop the emission.
    on(&sender, &QObject::objectNameChanged, &Receiver::failing);
    on(&sender, &QObject::objectNameChanged, &Receiver::nameChanged);
    sender.setObjectName(QStringLiteral("Записная книжка"));
    EXPECT_EQ(receiver->names, QStringList{QStringLiteral("Записная книжка")});
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file x.")});

    receiver.reset();
    sender.setObjectName(QStringLiteral("Настройки"));
    // Still the one error of the first rename; a connection that outlived the receiver would have
    // made it two.
    EXPECT_EQ(dialogs.errors.size(), 1);
}
