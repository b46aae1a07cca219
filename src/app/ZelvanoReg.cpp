// zelvano-reg: the program entry of the registry command.

#include "RegTool.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

class TerminalConsole : public RegConsole {
public:
    void out(const QString& text) override { write(stdout, text); }
    void err(const QString& text) override { write(stderr, text); }

    std::optional<bool> ask(const QString& question) override {
        if (!isatty(STDIN_FILENO)) return std::nullopt;
        for (;;) {
            out(question);
            std::string answer;
            if (!std::getline(std::cin, answer)) return false;
            const QString word = QString::fromStdString(answer).trimmed().toLower();
            if (word == QStringLiteral("y") || word == QStringLiteral("yes")) return true;
            if (word == QStringLiteral("n") || word == QStringLiteral("no")) return false;
        }
    }

private:
    static void write(FILE* stream, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stream);
        std::fflush(stream);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TerminalConsole console;
    return RunRegCommand(QCoreApplication::arguments().mid(1), console);
}
