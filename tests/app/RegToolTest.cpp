// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegTool.h"
#include "platform/registry/Registry.h"
#include "support/DamagedHive.h"
#include "support/RunProgram.h"
#include "support/TempHives.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Records what the command writes; answers questions from a script, or as a shell
// without a terminal does when there is no script.
class RecordingConsole : public RegConsole {
public:
    // Appends, so several writes within one command end up in a single string that the tests can
    // compare whole. Errors go to a string of their own, which also shows which stream a message
    // was sent to.
    void out(const QString& text) override { output += text; }
    void err(const QString& text) override { errors += text; }
    std::optional<bool> ask(const QString& question) override {
        // Recorded before the script is looked at, so a question that gets no answer can still be
        // checked.
        questions.append(question);
        // An empty script gives no answer at all, which is different from a No: the command can
        // then say why it refused.
        if (answers.isEmpty()) return std::nullopt;
        // Answers are used up in order, so a second question in the same command would need a
        // second entry in the script.
        return answers.takeFirst();
    }

    QString output;
    QString errors;
    QStringList questions;
    // Filled by a test before it runs a command. run() leaves this list and the questions alone,
    // so a test that reuses the console clears them itself.
    QList<bool> answers;
};

// Compared whole, final newline included, so any further text on standard error fails the tests
// that use it.
const QString kNotFound = QStringLiteral("ERROR: The system was unable to find the specified registry key or value.\n");
const QString kSuccess = QStringLiteral("The operation completed successfully.\n");

class RegToolTest : public ::testing::Test {
protected:
    TempHives hives;
    RecordingConsole console;

    // Runs one command in this process and returns its exit status. Output and errors are emptied
    // first, so what a test reads afterwards comes from the latest command alone.
    int run(const QStringList& args) {
        console.output.clear();
        console.errors.clear();
        return RunRegCommand(args, console);
    }

    // Writes the keys that most tests here start from. ASSERT_TRUE leaves just this function when
    // it fails, so the calling test still goes on and its own checks fail as well.
    static void writeSettings() {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        // 26 is 0x1a in hexadecimal, the form in which the query test expects to see it.
        reg.writeInteger(QStringLiteral("Lang"), 26);
        reg.writeString(QStringLiteral("InstallDir"), QStringLiteral("/opt/zelvano"));
        // The empty name stands for the default value of the key, which a query shows as
        // (Default).
        reg.writeExpandString(QString(), QStringLiteral("%HOME%"));
        // AddressBook is created on the way to this key and gets no values of its own. The
        // recursive query relies on that to show a key with nothing under its heading.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"), true));
        reg.writeString(QStringLiteral("Phone"), QStringLiteral("79001234567"));
        reg.writeInteger(QStringLiteral("Operator"), 1);
        // A key with neither values nor subkeys. It shows whether listing, deleting values and
        // exporting keep empty keys.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
    }

    static QString stringValue(const QString& key, const QString& name) {
        Registry reg;
        return reg.openKeyReadOnly(key) && reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<none>");
    }
};

}  // namespace

TEST_F(RegToolTest, QueryShowsValuesThenSubkeysAsRegExeDoes) {
    writeSettings();
    // The key is given by its short root name and in lower case, while the expected output has the
    // full root name and the spelling the key was created with.
    EXPECT_EQ(run({"query", "hkcu\\software\\zelvano"}), 0);
    // Values come in the order they were written, not by name: Lang, InstallDir, then the default.
    // A blank line parts them from the subkeys, which are listed by full path and not entered.
    EXPECT_EQ(console.output, QStringLiteral("\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\n"
                                             "    Lang    REG_DWORD    0x1a\n"
                                             "    InstallDir    REG_SZ    /opt/zelvano\n"
                                             "    (Default)    REG_EXPAND_SZ    %HOME%\n"
                                             "\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\Groups\n"));

    // Names match without regard to case, Cyrillic included: иван finds Иван and PHONE finds
    // Phone. The output again has the stored spelling.
    EXPECT_EQ(run({"query", "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\иван", "/v", "PHONE"}), 0);
    EXPECT_EQ(console.output, QStringLiteral("\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Иван\n"
                                             "    Phone    REG_SZ    79001234567\n"
                                             "\n"));

    // With /s the walk enters subkeys. AddressBook has no values, so its heading is followed
    // directly by that of its subkey.
    EXPECT_EQ(run({"query", "HKCU\\SOFTWARE\\Zelvano\\AddressBook", "/s"}), 0);
    EXPECT_EQ(console.output, QStringLiteral("\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Иван\n"
                                             "    Phone    REG_SZ    79001234567\n"
                                             "    Operator    REG_DWORD    0x1\n"
                                             "\n"));

    // Options work with a dash as well as with a slash. A recursive search for one value leaves
    // out keys that lack it, so Zelvano and AddressBook are not shown, and it closes with the
    // number of matches.
    EXPECT_EQ(run({"query", "HKCU\\SOFTWARE", "-v", "Operator", "-s"}), 0);
    EXPECT_EQ(console.output, QStringLiteral("\n"
                                             "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Иван\n"
                                             "    Operator    REG_DWORD    0x1\n"
                                             "\n"
                                             "End of search: 1 match(es) found.\n"));
}

TEST_F(RegToolTest, WhatIsNotThereIsAnError) {
    writeSettings();
    // A missing key and a missing value get the same message, for reading, deleting and exporting
    // alike. The deletions carry /f so that no question can come in between.
    const QStringList cases[] = {
        {"query", "HKCU\\SOFTWARE\\Nothing"},
        {"query", "HKCU\\SOFTWARE\\Zelvano", "/v", "Nothing"},
        {"delete", "HKCU\\SOFTWARE\\Nothing", "/f"},
        {"delete", "HKCU\\SOFTWARE\\Zelvano", "/v", "Nothing", "/f"},
        {"export", "HKCU\\SOFTWARE\\Nothing", hives.path() + "/out.reg"},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(run(args), 1) << args.join(' ').toStdString();
        EXPECT_EQ(console.errors, kNotFound) << args.join(' ').toStdString();
    }
}

TEST_F(RegToolTest, BadArgumentsAreRefused) {
    // Each error is the beginning of the expected message. 4294967296 is one more than a 32-bit
    // value can hold, and 12a is not a decimal number. The lower-case reg_dword gets as far as the
    // complaint about its data, so type names ignore case.
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{}, "ERROR: Invalid syntax."},
        {{"query"}, "ERROR: Invalid syntax."},
        {{"frobnicate", "HKCU"}, "ERROR: Invalid syntax."},
        {{"query", "HKCU", "/t", "REG_SZ"}, "ERROR: Invalid syntax."},
        {{"add", "HKCU\\X", "/v"}, "ERROR: Invalid syntax."},
        {{"query", "HKCR\\.reg"}, "ERROR: Invalid key name"},
        {{"add", "HKCU\\X", "/v", "n", "/t", "REG_BINARY", "/d", "00"}, "ERROR: Invalid type \"REG_BINARY\""},
        {{"add", "HKCU\\X", "/v", "n", "/t", "REG_DWORD", "/d", "4294967296"}, "ERROR: REG_DWORD data must be"},
        {{"add", "HKCU\\X", "/v", "n", "/t", "reg_dword", "/d", "12a"}, "ERROR: REG_DWORD data must be"},
        {{"delete", "HKCU", "/f"}, "ERROR: Invalid key name"},
        {{"delete", "HKCU\\X", "/va", "/v", "n"}, "ERROR: Invalid syntax."},
        {{"query", "HKCU\\X", "/va"}, "ERROR: Invalid syntax."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(console.errors.startsWith(QString::fromUtf8(c.error))) << console.errors.toStdString();
    }
    // Several of the refused commands were an add to HKCU\X. Arguments must therefore be checked
    // in full before the key is opened for writing, or a bad type or number would leave an empty
    // key behind.
    EXPECT_FALSE(Registry().keyExists(QStringLiteral("\\X")));
    // Help that was asked for is a success and goes to standard output, whereas the empty command
    // line above is a syntax error with status 1.
    EXPECT_EQ(run({"/?"}), 0);
    EXPECT_TRUE(console.output.contains(QStringLiteral("zelvano-reg query")));
}

TEST_F(RegToolTest, AddWritesEachTypeItKnows) {
    // Both the text and the number are compared for each case, so the one that a type does not use
    // must come back empty or zero.
    const struct {
        QStringList args;
        RegType type;
        QString text;
        std::uint32_t number;
    } cases[] = {
        {{"/v", "A", "/d", "Сообщение \"в кавычках\""}, RegType::String, QStringLiteral("Сообщение \"в кавычках\""), 0},
        {{"/v", "B", "/t", "REG_EXPAND_SZ", "/d", "%HOME%\\x"}, RegType::ExpandString, QStringLiteral("%HOME%\\x"), 0},
        {{"/v", "C", "/t", "REG_DWORD", "/d", "4294967295"}, RegType::DWord, QString(), 0xFFFFFFFFu},
        {{"/v", "D", "/t", "REG_DWORD", "/d", "0x1A"}, RegType::DWord, QString(), 26},
        {{"/v", "E", "/t", "REG_DWORD"}, RegType::DWord, QString(), 0},
        {{"/ve", "/d", "default"}, RegType::String, QStringLiteral("default"), 0},
    };
    // The cases add to the same key one after another, each under a different value name, so none
    // of them replaces a value and no question is asked. REG_DWORD without /d stores 0, and 0x1A
    // is read as 26.
    for (const auto& c : cases) {
        EXPECT_EQ(run(QStringList{"add", "HKCU\\SOFTWARE\\Zelvano"} + c.args), 0) << console.errors.toStdString();
        EXPECT_EQ(console.output, kSuccess);
        Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano")));
        // The name to read back is the word after /v. After /ve there is no name, args[1] would be
        // /d, so the empty name of the default value is used.
        const RegValue value = reg.readValue(c.args[0] == QStringLiteral("/ve") ? QString() : c.args[1]);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.number, c.number);
    }
    // Without a value option, add creates just the key. It is looked up under the LocalMachine
    // root, as HKLM must not end up in the current user's hive.
    EXPECT_EQ(run({"add", "HKLM\\Software\\Zelvano\\Empty"}), 0);
    EXPECT_TRUE(Registry(RootKey::LocalMachine).keyExists(QStringLiteral("\\Software\\Zelvano\\Empty")));
}

TEST_F(RegToolTest, ReplacingOrDeletingAsksFirstAndRefusesWithoutATerminal) {
    const QString key = QStringLiteral("HKCU\\SOFTWARE\\Zelvano");
    const QString path = QStringLiteral("\\SOFTWARE\\Zelvano");
    // Each case pairs a command with the exact question it must ask and a check of whether its
    // change was made. The same check serves for refusal, where it must be false, and for consent,
    // where it must be true.
    const struct {
        QStringList args;
        QString question;
        std::function<bool()> done;
    } cases[] = {
        {{"add", key, "/v", "InstallDir", "/d", "/new"},
         QStringLiteral("Value InstallDir exists, overwrite(Yes/No)? "),
         [&] { return stringValue(path, QStringLiteral("InstallDir")) == QStringLiteral("/new"); }},
        {{"delete", key, "/v", "InstallDir"},
         QStringLiteral("Delete the registry value InstallDir (Yes/No)? "),
         [&] { return stringValue(path, QStringLiteral("InstallDir")) == QStringLiteral("<none>"); }},
        {{"delete", key},
         QStringLiteral("Permanently delete the registry key HKEY_CURRENT_USER\\SOFTWARE\\Zelvano (Yes/No)? "),
         [&] { return !Registry().keyExists(path); }},
        // Every value of the key, and none of its subkeys.
        {{"delete", key, "/va"},
         QStringLiteral("Delete all values under the registry key HKEY_CURRENT_USER\\SOFTWARE\\Zelvano (Yes/No)? "),
         [&] {
             // Deleting the values must leave the key itself, both subkeys and the data inside
             // them, so each of these is looked at and not just the empty list of values.
             Registry reg;
             return reg.openKeyReadOnly(path) && reg.getValueNames().isEmpty() &&
                    reg.getKeyNames() == QStringList{QStringLiteral("AddressBook"), QStringLiteral("Groups")} &&
                    stringValue(path + QStringLiteral("\\AddressBook\\Иван"), QStringLiteral("Phone")) ==
                        QStringLiteral("79001234567");
         }},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        // The three ways a question can end: no terminal to ask on, No, and Yes. Only the last may
        // change anything.
        for (const std::optional<bool> answer :
             {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
            // Each run starts on its own hives with the settings written anew, so a deletion in
            // one run cannot make the check of the next one true. It lives to the end of the pass,
            // after done() has read the result.
            TempHives fresh;
            writeSettings();
            // run() does not clear these two, and without this the comparison below would also
            // find the questions of earlier runs.
            console.questions.clear();
            console.answers.clear();
            if (answer) console.answers.append(*answer);
            // value_or(false) treats a missing answer as No: both give status 1 and leave the
            // registry unchanged.
            EXPECT_EQ(run(c.args), answer.value_or(false) ? 0 : 1) << what;
            EXPECT_EQ(console.questions, QStringList{c.question}) << what;
            EXPECT_EQ(c.done(), answer.value_or(false)) << what;
            // Where nobody could be asked, the message has to mention the option that skips the
            // question.
            if (!answer) {
                EXPECT_TRUE(console.errors.contains(QStringLiteral("/f"))) << what;
            }
        }
        // The same command once more with /f. The script is empty by now, so a question asked by
        // mistake would get no answer and the command would fail as well.
        TempHives fresh;
        writeSettings();
        console.questions.clear();
        EXPECT_EQ(run(c.args + QStringList{"/f"}), 0) << what;
        EXPECT_TRUE(console.questions.isEmpty()) << what;
        EXPECT_TRUE(c.done()) << what;
    }
}

TEST_F(RegToolTest, ExportAndImportCarryTheSettingsOver) {
    writeSettings();
    // The space in the name checks that the path is taken as one argument.
    const QString file = hives.path() + QStringLiteral("/Zelvano settings.reg");
    EXPECT_EQ(run({"export", "HKCU\\SOFTWARE\\Zelvano", file}), 0) << console.errors.toStdString();
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // FF FE is the byte order mark of UTF-16 in little-endian order.
    EXPECT_TRUE(exported.readAll().startsWith("\xFF\xFE"));

    EXPECT_EQ(run({"export", "HKCU\\SOFTWARE\\Zelvano", file}), 1);  // no terminal to ask on
    EXPECT_TRUE(console.errors.contains(QStringLiteral("/y")));
    // With /y the existing file is replaced and nothing is asked.
    EXPECT_EQ(run({"export", "HKCU\\SOFTWARE\\Zelvano", file, "/y"}), 0);

    // The key has to go before the import, or the checks below would find the old values and pass
    // even if nothing was imported.
    ASSERT_TRUE(Registry().deleteKey(QStringLiteral("\\SOFTWARE\\Zelvano")));
    EXPECT_EQ(run({"import", file}), 0);
    EXPECT_EQ(console.output, kSuccess);
    EXPECT_EQ(stringValue(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"), QStringLiteral("Phone")),
              QStringLiteral("79001234567"));
    // Groups is empty, so it comes back only if the export writes keys that have no values.
    EXPECT_TRUE(Registry().keyExists(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups")));

    QFile broken(hives.path() + QStringLiteral("/broken.reg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\New]\r\n\"x\"=dword:zz\r\n");
    // Closing writes out what QFile still holds in its buffer. The import would otherwise read an
    // incomplete file.
    broken.close();
    EXPECT_EQ(run({"import", broken.fileName()}), 1);
    EXPECT_EQ(console.errors,
              QStringLiteral("ERROR: ") + broken.fileName() +
                  QStringLiteral(", line 4: dword: needs one to eight hex digits.\nNothing was imported.\n"));
    // The key stands above the bad line and still must not exist: the file has to be read to its
    // end before the first change is made.
    EXPECT_FALSE(Registry().keyExists(QStringLiteral("\\New")));
}

// A damaged hive is named and left as it is, whatever the command; the other root
// works on.
TEST_F(RegToolTest, ADamagedHiveIsNamedAndLeftAsItIs) {
    PutDamagedHive();
    const QString file = hives.path() + QStringLiteral("/in.reg");
    // The file to import is well formed, so its failure can come only from the hive and not from
    // the parser.
    WriteFileBytes(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\New]\r\n");
    const QStringList cases[] = {
        {"query", "HKCU\\SOFTWARE"},
        {"add", "HKCU\\SOFTWARE\\Zelvano", "/v", "Lang", "/t", "REG_DWORD", "/d", "1", "/f"},
        {"delete", "HKCU\\SOFTWARE", "/f"},
        {"export", "HKCU\\SOFTWARE", hives.path() + "/out.reg"},
        {"import", file},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(run(args), 1) << args.join(' ').toStdString();
        EXPECT_TRUE(console.errors.startsWith(QStringLiteral("ERROR: "))) << console.errors.toStdString();
        // Each command must name the path of the hive file and its root, whether it was going to
        // read or to write.
        EXPECT_TRUE(console.errors.contains(Registry::hivePath(RootKey::CurrentUser) +
                                            QStringLiteral(" of "
                                                           "HKEY_CURRENT_USER is damaged (")))
            << console.errors.toStdString();
    }
    // Checked after all five commands, so neither the forced add and delete nor the import may
    // have rewritten the file.
    EXPECT_EQ(FileBytes(Registry::hivePath(RootKey::CurrentUser)), kDamagedHiveBytes);
    EXPECT_FALSE(QFile::exists(hives.path() + "/out.reg"));
    EXPECT_EQ(run({"add", "HKLM\\Software\\Zelvano"}), 0) << console.errors.toStdString();
}

// The real program: UTF-8 through the command line and out, exit status, and a
// question refused because the input is a pipe and not a terminal.
TEST_F(RegToolTest, TheCommandSpeaksUtf8AndRefusesToAskWithoutATerminal) {
    // Runs the built program and returns its exit status. Standard output comes first in the
    // joined text, so an output that starts with ERROR also shows that nothing was written to
    // standard output.
    const auto regExe = [](const QStringList& args, QString* output = nullptr) {
        QProcess process;
        process.start(QStringLiteral(ZELVANO_REG), args);
        // Ends the program's input at once. A question that tried to read an answer would meet the
        // end of input and not wait until the time limit.
        process.closeWriteChannel();
        process.waitForFinished(30000);
        if (output) *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    };
    const QString key = QStringLiteral("HKCU\\SOFTWARE\\Zelvano\\AddressBook\\Пётр");
    EXPECT_EQ(regExe({"add", key, "/v", "Phone", "/d", "79110000000"}), 0);
    QString output;
    EXPECT_EQ(regExe({"query", key}, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("AddressBook\\Пётр\n    Phone    REG_SZ    79110000000\n")))
        << output.toStdString();
    // The value exists and /f is not given, so the program has to ask. Its input is a pipe, and it
    // must refuse.
    EXPECT_EQ(regExe({"add", key, "/v", "Phone", "/d", "7"}, &output), 1);
    EXPECT_TRUE(output.startsWith(QStringLiteral("ERROR: "))) << output.toStdString();
    // Read in the test's own process: both work on the same hives, and the number of the first add
    // must have survived the refused one.
    EXPECT_EQ(stringValue(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Пётр"), QStringLiteral("Phone")),
              QStringLiteral("79110000000"));
}

// Standard output that takes nothing (the full device) is a failure: exit 1, and
// standard error names the first line that was not written.
TEST_F(RegToolTest, AFailedWriteToStandardOutputExitsWithOne) {
    writeSettings();
    // The last argument is where the program's standard output goes. Writes to /dev/full fail with
    // the error for a full disk.
    const FinishedProgram query =
        RunProgram(QStringLiteral(ZELVANO_REG), {"query", "HKCU\\SOFTWARE\\Zelvano"},
                   QProcessEnvironment::systemEnvironment(), QString(), QStringLiteral("/dev/full"));
    EXPECT_EQ(query.exitCode, 1);
    // A query starts its output with an empty line, yet the message quotes the line with the key,
    // the first one that has any text.
    EXPECT_TRUE(query.err.startsWith(
        QStringLiteral("Не удалось записать в стандартный вывод «HKEY_CURRENT_USER\\SOFTWARE\\Zelvano»: ")))
        << query.err.toStdString();
}
