// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class HttpClient;
class Registry;

// The user's options: named values under the settings key (platform/registry/SettingsKey.h),
// each written the moment the user changes it. Booleans are stored as the integers
// 0 and 1 and read as non-zero meaning true; the proxy address and port are stored as
// the texts typed.
inline const QString kLangValue = QStringLiteral("Lang");
inline const QString kClearAfterSendValue = QStringLiteral("ClearAfterSend");
inline const QString kLogFileValue = QStringLiteral("LogFile");
inline const QString kUseProxyValue = QStringLiteral("UseProxy");
inline const QString kProxyIPValue = QStringLiteral("ProxyIP");
inline const QString kProxyPortValue = QStringLiteral("ProxyPort");

// Of the key `settings` has open: true when the value exists and is not 0. A value of
// another type than an integer fails with "Invalid data type for '<name>'".
bool ReadBoolOption(const Registry& settings, const QString& name);
// Of the key `settings` has open: the stored text, nothing when the value does not
// exist. A value that is no string fails as above.
std::optional<QString> ReadTextOption(const Registry& settings, const QString& name);

// Each opens the settings key (creating it), writes one value and closes it. When the
// key cannot be opened the write fails with "Failed to set data for '<name>'".
void SaveBoolOption(const QString& name, bool value);
void SaveTextOption(const QString& name, const QString& text);

// Gives the client the proxy stored under the settings key `settings` has open.
// UseProxy missing or off: no proxy. UseProxy on: the stored address, and the stored
// port converted by StrToInt (an empty text is port 0); a missing ProxyIP or ProxyPort
// leaves that half of the client's proxy as it was. A port text that is no integer
// fails after the address has been set.
void ApplyStoredProxy(const Registry& settings, HttpClient& client);
