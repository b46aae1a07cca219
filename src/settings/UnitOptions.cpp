// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/UnitOptions.h"

#include "net/HttpClient.h"
#include "platform/StrToInt.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

// Moves option values between the settings key, the options and the HTTP client. The readers use a
// key their caller has opened, while each save opens its own. ApplyStoredProxy builds on the
// readers, so a missing UseProxy counts as off.
bool ReadBoolOption(const Registry& settings, const QString& name) {
    return settings.valueExists(name) && settings.readBool(name);
}

std::optional<QString> ReadTextOption(const Registry& settings, const QString& name) {
    if (!settings.valueExists(name)) return std::nullopt;
    return settings.readString(name);
}

void SaveBoolOption(const QString& name, bool value) {
    Registry reg(RootKey::CurrentUser);
    reg.openKey(kSettingsKey, true);  // a key that cannot be opened makes the write fail
    reg.writeBool(name, value);
}

void SaveTextOption(const QString& name, const QString& text) {
    Registry reg(RootKey::CurrentUser);
    reg.openKey(kSettingsKey, true);
    reg.writeString(name, text);
}

void ApplyStoredProxy(const Registry& settings, HttpClient& client) {
    HttpRequestRecord& request = client.Request;
    if (!ReadBoolOption(settings, kUseProxyValue)) {
        // Both halves are reset, since the client may still hold an earlier proxy.
        request.ProxyServer.clear();
        request.ProxyPort = 0;
        return;
    }
    if (const auto address = ReadTextOption(settings, kProxyIPValue)) request.ProxyServer = *address;
    // "8080" gives port 8080; an empty text gives 0 without reaching StrToInt.
    if (const auto port = ReadTextOption(settings, kProxyPortValue))
        request.ProxyPort = port->isEmpty() ? 0 : StrToInt(*port);
}
