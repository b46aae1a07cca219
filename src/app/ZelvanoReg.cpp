// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-reg: the program entry of the registry command.

#include "RegTool.h"
#include "app/ToolOutput.h"

#include <QCoreApplication>

#include <unistd.h>
#include <iostream>
#include <string>

namespace {

// Gives RunRegCommand a console over the process's own streams and passes its status through the
// ToolOutput that did the writing, so a failed write still shows in the exit status.
class TerminalConsole : public RegConsole {
public:
    explicit TerminalConsole(ToolOutput& output) : output_(output) {}

    void out(const QString& text) override { output_.out(text); }
    void err(const QString& text) override { output_.err(text); }

    std::optional<bool> ask(const QString& question) override {
        // With no terminal on standard input the question is not even printed, and nullopt lets
        // the caller tell this from a "no".
        if (!isatty(STDIN_FILENO)) return std::nullopt;
        for (;;) {
            out(question);
            std::string answer;
            // End of input counts as "no", which also ends the loop; an empty line or another word
            // asks again.
            if (!std::getline(std::cin, answer)) return false;
            const QString word = QString::fromStdString(answer).trimmed().toLower();
            if (word == QStringLiteral("y") || word == QStringLiteral("yes")) return true;
            if (word == QStringLiteral("n") || word == QStringLiteral("no")) return false;
        }
    }

private:
    ToolOutput& output_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // What a value holds is shown as it is, as reg.exe shows it.
    ToolOutput output(ToolOutput::Text::AsItIs);
    TerminalConsole console(output);
    return output.exitCode(RunRegCommand(QCoreApplication::arguments().mid(1), console));
}
