// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/Keyring.h"

#include <QHash>

// A Keyring double: an in-memory store that counts its reads, or one whose service is
// down, as on a desktop without a keyring, or one that takes writes and keeps nothing,
// as a keyring without a default collection may.
class FakeKeyring : public Keyring {
public:
    static inline const KeyringProblem kDown{
        QStringLiteral("связка ключей рабочего стола недоступна"),
        QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files")};

    std::optional<QString> Read(const QString& key) override {
        ++reads;
        failIfDown();
        const auto found = values.constFind(key);
        return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void Write(const QString& key, const QString& value) override {
        failIfDown();
        if (!dropsWrites) values.insert(key, value);
    }
    void Remove(const QString& key) override {
        failIfDown();
        values.remove(key);
    }

    QHash<QString, QString> values;
    bool down = false;
    bool dropsWrites = false;
    int reads = 0;

private:
    void failIfDown() const {
        if (down) throw KeyringUnavailable(kDown);
    }
};
