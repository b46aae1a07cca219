// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the registry tests. It uses the hives the environment names
// (ZELVANO_REGISTRY_DIR), as the program would.
//   hive_writer stream KEY             writes one subkey and value after another until
//                                      killed; prints each number once its write returned
//   hive_writer write KEY PREFIX COUNT writes COUNT subkeys and values, then exits 0
//   hive_writer replace KEY NEWKEY     deletes KEY, then creates NEWKEY
// Any failure prints its message and exits 1.

#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// One "open, write, close" the way the program does it.
void writeEntry(const QString& key, const QString& name, int number) {
    Registry reg;
    if (!reg.openKey(key + QLatin1Char('\\') + name, true)) throw ZelvanoError(QStringLiteral("cannot open ") + name);
    reg.writeInteger(QStringLiteral("n"), number);
    reg.writeString(QStringLiteral("padding"), QString(500, QLatin1Char('x')));
    reg.closeKey();
    if (!reg.openKey(key, true)) throw ZelvanoError(QStringLiteral("cannot open ") + key);
    reg.writeInteger(name, number);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        const QString mode = args.value(1);
        const QString key = args.value(2);
        if (mode == QStringLiteral("stream")) {
            for (int i = 0;; ++i) {
                writeEntry(key, QStringLiteral("k%1").arg(i), i);
                std::printf("%d\n", i);
                std::fflush(stdout);
            }
        }
        if (mode == QStringLiteral("write")) {
            const int count = args.value(4).toInt();
            for (int i = 0; i < count; ++i) writeEntry(key, args.value(3) + QString::number(i), i);
            return 0;
        }
        if (mode == QStringLiteral("replace")) {
            Registry reg;
            if (!reg.deleteKey(key) || !reg.createKey(args.value(3)))
                throw ZelvanoError(QStringLiteral("replace failed"));
            return 0;
        }
        std::fprintf(stderr, "unknown mode\n");
    } catch (const ZelvanoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
