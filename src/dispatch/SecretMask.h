// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct UserGateway;

// The keys of one send to a user's gateway in every form its request carried them: as
// typed, percent-encoded and form-encoded in the gateway's charset, JSON-escaped, each
// of these in the bytes sent read as Latin-1 (as many servers read what they echo) and,
// for a UTF-8 gateway, as Windows-1251 (as a status line is read), and the Basic
// credentials' base64. Hex digits match in either case. Whatever the gateway
// wrote reaches the user only through quote(): a gateway that echoes the request
// would otherwise show a key to anyone who reads the error.
class SecretMask {
public:
    // A key shorter than this is never masked in a text: its stars would stand amid
    // the text's own letters ("Bad Cr***d***ntials") and spell the key out.
    static constexpr qsizetype kShortestMasked = 6;

    // Masks nothing.
    SecretMask() = default;
    // Every key fits the gateway's charset (the request was built). basicCredentials:
    // the base64 token of the request's Basic credentials when they hold a key, else
    // empty.
    SecretMask(const UserGateway& gateway, const QStringList& secrets, const QString& basicCredentials = {});

    // What the gateway wrote, as a message may quote it: every form of a key as
    // "***". Nothing when it holds a key too short to mask: none of it may be shown.
    std::optional<QString> quote(const QString& gatewayText) const;

    // Says, in place of the gateway's text, why it is not shown.
    static QString WithheldNote();

private:
    QStringList masked_;    // the forms of the keys long enough, hex folded, longest first
    QStringList withheld_;  // the forms of the short ones
};
