// zelvano-setup [install directory]: makes the installation the program starts from.

#include "app/Installation.h"
#include "platform/ZelvanoError.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QTextStream>

namespace {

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
    if (!QImage(QStringLiteral(":/install/icons/zelvano-32.xpm")).save(&buffer, "ICO"))
        throw ZelvanoError(QStringLiteral("Не удалось построить значок zelvano.ico"));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Создаёт каталог установки Zelvano (каталог Data, файл подписей, справку и значок) и записывает "
        "его в значение InstallDir раздела HKEY_CURRENT_USER\\SOFTWARE\\Zelvano. Повторный запуск ничего "
        "не меняет; файл подписей пользователя не перезаписывается."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("каталог"),
                                 QStringLiteral("Каталог установки; по умолчанию %1.").arg(DefaultInstallDir()));
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() > 1) {
        err << "zelvano-setup: укажите не больше одного каталога\n";
        return 2;
    }
    const QString dir = arguments.isEmpty() ? DefaultInstallDir() : arguments.first();
    try {
        const QList<InstalledFile> files = {
            {QStringLiteral("Zelvano.hlp"), resource(QStringLiteral(":/install/help/Zelvano.hlp"))},
            {QStringLiteral("zelvano.ico"), iconFile()},
        };
        const QStringList changes = Install(dir, files);
        for (const QString& change : changes) out << change << '\n';
        if (changes.isEmpty()) out << "Zelvano уже установлена в " << dir << '\n';
    } catch (const ZelvanoError& e) {
        err << "zelvano-setup: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
