// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayEscaping.h"
#include "gateways/GatewayTemplate.h"
#include "gateways/JsonTree.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

// A gateway the user described in a file of their own: data, never code. Its id takes
// the place of an OperatorCode in the address book.

constexpr int kFirstUserGatewayId = 100;
constexpr int kLastUserGatewayId = 999;
// The longest "min_interval_ms" a gateway file may ask for: ten minutes.
constexpr int kMaxGatewayIntervalMs = 600'000;

constexpr bool IsUserGatewayId(int code) { return code >= kFirstUserGatewayId && code <= kLastUserGatewayId; }

// The number rule for a recipient of a user's gateway: 10 to 15 digits, the country
// code first.
constexpr int kUserGatewayNumberMinDigits = 10;
constexpr int kUserGatewayNumberMaxDigits = 15;
bool IsUserGatewayNumber(const QString& number);

enum class GatewayMethod { Get, Post };

// How the message editor counts a message for this gateway: the program's own way,
// or as a GSM network does (see GsmSegments.h).
enum class SegmentCounting { Program, Gsm };

using TemplatePair = std::pair<QString, GatewayTemplate>;

// What makes a reply a success: every condition given must hold.
struct GatewaySuccessRule {
    QList<int> statuses;                        // empty: any status 200 to 299
    QList<std::pair<QString, JsonValue>> json;  // JSON pointer, expected value
    QString contains;                           // empty: no condition
};

struct UserGateway {
    int id = 0;
    QString name;
    QString description;
    QString fileName;  // the file it was read from, without its folder

    GatewayMethod method = GatewayMethod::Get;
    bool https = false;
    QString host;
    std::uint16_t port = 0;  // 0: the scheme's own
    GatewayTemplate target;  // the path and the query of the URL
    GatewayCharset charset = GatewayCharset::Utf8;
    QList<TemplatePair> headers;                                           // in the file's order
    std::optional<QList<TemplatePair>> form;                               // names as written, values templates
    std::optional<JsonValue> json;                                         // its string values are templates
    std::optional<std::pair<GatewayTemplate, GatewayTemplate>> basicAuth;  // user, password
    GatewaySuccessRule success;
    std::optional<QString> errorPointer;  // where a failed reply says why
    SegmentCounting segments = SegmentCounting::Program;
    QString caFile;                         // as resolved; empty when none
    QList<QSslCertificate> caCertificates;  // trusted for this gateway besides the system's
    int minIntervalMs = 0;                  // the least time between two posts of a send to many

    std::uint16_t effectivePort() const { return port != 0 ? port : (https ? 443 : 80); }
    // "host" or "host:port" when the port is not the scheme's own.
    QString authority() const;
    // The names of every secret the gateway uses, in the order they first appear.
    QStringList secretNames() const;
};

// Every string value within a JSON value, in document order.
QList<const JsonValue*> JsonStringLeaves(const JsonValue& json);

// Every template of a JSON body, in document order, with where each string stands.
QList<std::pair<const JsonValue*, GatewayTemplate>> JsonBodyTemplates(const JsonValue& json);
