// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The code page a user's gateway speaks: its text goes out in these bytes, and a
// reply that is not JSON is read in them.
enum class GatewayCharset { Utf8, Windows1251 };

// The text in the gateway's bytes. A character Windows-1251 cannot hold is a
// ZelvanoError naming it.
QByteArray EncodeInCharset(const QString& text, GatewayCharset charset);
QString DecodeInCharset(const QByteArray& bytes, GatewayCharset charset);

// For a URL: every byte but the letters, digits and "-._~" as %XX, so that what is put
// in can never end a path segment or a query field.
QString PercentEncode(const QString& text, GatewayCharset charset);

// For a form body (application/x-www-form-urlencoded): a blank as "+", the letters,
// digits and "*-._" as they are, every other byte as %XX.
QString FormUrlEncode(const QString& text, GatewayCharset charset);
