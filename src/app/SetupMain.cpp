// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-setup [install directory]: makes the installation the program starts from.

#include "app/Installation.h"
#include "app/ToolOutput.h"
#include "platform/ZelvanoError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

namespace {

// Turns the command line into at most one install directory, builds the files to place there in
// memory and passes both to Install, whose list of changes becomes the output. A ZelvanoError from
// building or installing ends in the one catch in main, which prints it and returns kFailed; wrong
// arguments return before Install is called. The success paths end in ToolOutput::exitCode, so a
// standard output that failed gives status 1 even after a finished installation.
enum ExitCode { kInstalled = 0, kFailed = 1, kBadArguments = 2 };

QString usage() {
    return QStringLiteral(
               "Использование: zelvano-setup [КАТАЛОГ]\n"
               "\n"
               "Создаёт каталог установки Zelvano: каталог Data с файлом подписей\n"
               "Signatures.txt и пустым журналом отправленных Sent.log, файл справки\n"
               "Zelvano.hlp и значок zelvano.ico, — и записывает его в значение InstallDir\n"
               "раздела HKEY_CURRENT_USER\\SOFTWARE\\Zelvano. Повторный запуск ничего не\n"
               "меняет; подписи и журнал пользователя не перезаписываются.\n"
               "\n"
               "  КАТАЛОГ      каталог установки; по умолчанию\n"
               "               %1\n"
               "  -h, --help   эта справка\n"
               "\n"
               "Код завершения: 0 — установка готова; 1 — её не удалось сделать;\n"
               "2 — неверные параметры.\n")
        .arg(DefaultInstallDir());
}

// A path that cannot be opened throws instead of giving an empty array, which would otherwise be
// installed as an empty file.
QByteArray resource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(path));
    return file.readAll();
}

// The program's icon as a Windows icon file, the form the install directory keeps it in.
QByteArray iconFile() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here. Saving a null image
    // also returns false, so an icon that did not load is caught by the same check.
    if (!QImage(QStringLiteral(":/install/icons/zelvano-32.xpm")).save(&buffer, "ICO"))
        throw ZelvanoError(QStringLiteral("Не удалось построить значок zelvano.ico"));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ToolOutput output(ToolOutput::Text::AsItIs);
    QStringList directories;
    bool optionsEnded = false;
    // Arguments are judged in order and the first option decides: "-x --help" reports -x with
    // status 2, while "a b --help" prints the help, since directories are counted only after the
    // loop.
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        // Only the first "--" ends the options; a second one, or a name such as "-data" after it,
        // is taken as a directory.
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))) {
            output.out(usage());
            return output.exitCode(kInstalled);
        } else if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            output.err(QStringLiteral("zelvano-setup: неизвестный параметр %1\nСправка: zelvano-setup --help\n")
                           .arg(argument));
            return kBadArguments;
        } else {
            directories.append(argument);
        }
    }
    if (directories.size() > 1) {
        output.err(QStringLiteral("zelvano-setup: укажите не больше одного каталога\nСправка: zelvano-setup --help\n"));
        return kBadArguments;
    }
    const QString dir = InstallDirPath(directories.isEmpty() ? DefaultInstallDir() : directories.first());
    try {
        // Both contents are complete before Install runs, so a failure in either leaves the
        // directory as it was.
        const QList<InstalledFile> files = {
            {QStringLiteral("Zelvano.hlp"), resource(QStringLiteral(":/install/help/Zelvano.hlp"))},
            {QStringLiteral("zelvano.ico"), iconFile()},
        };
        const QStringList changes = Install(dir, files);
        for (const QString& change : changes) output.out(change + QLatin1Char('\n'));
        if (changes.isEmpty()) output.out(QStringLiteral("Zelvano уже установлена в %1\n").arg(dir));
    } catch (const ZelvanoError& e) {
        output.err(QStringLiteral("zelvano-setup: ") + e.message() + QLatin1Char('\n'));
        return kFailed;
    }
    return output.exitCode(kInstalled);
}
