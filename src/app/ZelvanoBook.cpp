// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-book: the program entry of the address book command.

#include "app/BookTool.h"
#include "app/ToolOutput.h"
#include "platform/ZelvanoError.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Connects RunBookCommand to the process's standard streams through a console that forwards its
// output to one ToolOutput. The command's status passes through that same object, which remembers
// a failed write and then replaces the status, so both must share it.
class TerminalConsole : public BookConsole {
public:
    explicit TerminalConsole(ToolOutput& output) : output_(output) {}

    bool out(const QString& text) override { return output_.out(text); }
    bool outBytes(const QByteArray& bytes) override { return output_.outBytes(bytes); }
    void err(const QString& text) override { output_.err(text); }

    // Stops at the end of input or at `limit` bytes, so a result of exactly `limit` bytes may have
    // been cut short.
    QByteArray readInput(qint64 limit) override {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            throw ZelvanoError(QStringLiteral("Не удалось открыть стандартный ввод: %1").arg(input.errorString()));
        QByteArray bytes;
        while (bytes.size() < limit) {
            // With a limit of 1500000, the first read asks for 1048576 bytes and, once that is
            // filled, the next for 451424.
            const QByteArray chunk = input.read(std::min<qint64>(limit - bytes.size(), 1 << 20));
            // An empty chunk is either the end of input or a failed read; only error() tells them
            // apart.
            if (chunk.isEmpty()) {
                if (input.error() != QFileDevice::NoError)
                    throw ZelvanoError(QStringLiteral("Не удалось прочитать стандартный ввод: %1").arg(input.errorString()));
                break;
            }
            bytes += chunk;
        }
        return bytes;
    }

private:
    ToolOutput& output_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Names and numbers come from files other programs wrote: no control character but
    // LF reaches the terminal.
    ToolOutput output(ToolOutput::Text::ControlsEscaped);
    TerminalConsole console(output);
    return output.exitCode(RunBookCommand(QCoreApplication::arguments().mid(1), console));
}
