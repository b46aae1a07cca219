// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/GatewayRequest.h"

#include "dispatch/OperatorCode.h"
#include "dispatch/ProductSettings.h"
#include "net/HttpClient.h"
#include "platform/Cp1251.h"

#include <array>

namespace {

// Turns a recipient and a message into the HTTP request of the web form that serves them. A table
// row ties an operator code to a body layout, a host setting and paths; findRow picks the row,
// MakeGatewayRequest fills a GatewayRequest from it without touching the client, and
// BuildGatewayRequest puts the result into the client and the body list. The host is a pointer to
// member, so the table holds no host names and each call reads them from the ProductSettings it is
// given.
struct GatewayRow {
    GatewayForm form;
    QString ProductSettings::*host;
    const char* path;
    const char* refererTail;  // after "http://" and the host; null: the target URL itself
};

constexpr const char* kSmsSent = "/sms/sent.html";
constexpr const char* kMtsCgi = "/cgi-bin/cgi.exe?function=sms_send";

// The named rows are copied into the table for codes that share a gateway; this one also serves
// the developers, whose operator code is not looked at.
const GatewayRow kMtsSpbRow{GatewayForm::MtsSpbForm, &ProductSettings::MtsSpbHost, kSmsSent, "/sms/"};
const GatewayRow kKyivstarRow{GatewayForm::KyivstarForm, &ProductSettings::KyivstarHost, "/cgi-bin/sms1.pl",
                              "/service/lib/sms_send.html"};

// Row n-1 serves OperatorCode n.
const std::array<GatewayRow, 14> kGateways = {{
    kMtsSpbRow,
    {GatewayForm::MtsCgiForm, &ProductSettings::MtsMoscowHost, kMtsCgi, nullptr},
    kMtsSpbRow,
    kMtsSpbRow,
    kMtsSpbRow,
    {GatewayForm::MegafonNwForm, &ProductSettings::MegafonNwHost, "/cgi-bin/sms/smsgate", ":8101/sendsms.htm"},
    {GatewayForm::MegafonMskForm, &ProductSettings::MegafonMskHost, "/rus/sms.xpml", nullptr},
    {GatewayForm::BeelineForm, &ProductSettings::BeelineHost, "/servlet/send/sms/", nullptr},
    kKyivstarRow,
    kKyivstarRow,
    kKyivstarRow,
    kKyivstarRow,
    {GatewayForm::MtsCgiForm, &ProductSettings::MtsTverHost, kMtsCgi, nullptr},
    {GatewayForm::MtsNskForm, &ProductSettings::MtsNskHost, kMtsCgi, nullptr},
}};

const GatewayRow* findRow(int recipientKind, int operatorCode) {
    if (recipientKind == kDevelopersRecipient) return &kMtsSpbRow;
    // The index is not checked again, so a code let through here has to lie in 1 to 14; code 6
    // gives index 5, the MegafonNwForm row.
    if (recipientKind == kAddressBookRecipient && IsOperatorCode(operatorCode))
        return &kGateways[static_cast<size_t>(operatorCode - 1)];
    return nullptr;
}

// The inputs of a body line, every number already written out in decimal.
struct BodyFields {
    // n is the number to send to, e the encoded text and l the length in decimal; length repeats
    // it as an integer for the form that subtracts from it.
    QString n, e, l, hour, minute, day, month, year;
    int length;
};

// Values are joined in as they are, so the text has to arrive already form-encoded: a raw "&" in
// it would start a new field.
QString bodyLine(GatewayForm form, const BodyFields& f) {
    const auto num = [](int v) { return QString::number(v); };
    switch (form) {
        case GatewayForm::MtsSpbForm:
            return "To=" + f.n + "&Msg=" + f.e + "&count=" + f.l + "&SMSHour=" + f.hour + "&SMSMinute=" + f.minute +
                   "&SMSDay=" + f.day + "&SMSMonth=" + f.month + "&SMSYear=" + f.year;
        case GatewayForm::MtsCgiForm:
            return "MMObjectType=0&MMObjectID=&To=" + f.n + "&Msg=" + f.e + "&count=" + f.l + "&Hour=" + f.hour +
                   "&Min=" + f.minute + "&Day=" + f.day + "&Mon=" + f.month + "&Year=" + f.year + "&Lang=2";
        case GatewayForm::MtsNskForm:
            // This form carries what is left, not what is used: a length of 20 gives count=140 and
            // countR=50.
            return "fnum=" + f.n.left(7) + "&To=" + f.n + "&Msg=" + f.e + "&count=" + num(160 - f.length) +
                   "&countR=" + num(70 - f.length) + "&Hour=" + f.hour + "&Min=" + f.minute + "&Day=" + f.day +
                   "&Mon=" + f.month + "&Year=" + f.year + "&DelayHour=" + f.hour + "&DelayMin=" + f.minute +
                   "&DelayDay=" + f.day + "&DelayMon=" + f.month + "&DelayYear=" + f.year;
        case GatewayForm::MegafonNwForm:
            // The plus sign is supplied here, so the number comes without one; it is written as
            // %2B because a bare "+" in a form body means a blank.
            return "tll=%2B" + f.n + "&txt=" + f.e + "&send=send";
        case GatewayForm::MegafonMskForm:
            // The fixed values are the encoded label «(максимум 160 символов):» and the
            // encoded button caption "Отправить" of the operator's form.
            return "prefix=" + f.n.left(4) + "&addr=" + f.n.mid(4) +
                   "&mlength=%28%EC%E0%EA%F1%E8%EC%F3%EC+160+%F1%E8%EC%E2%EE%EB%EE%E2%29%3A&message=" + f.e +
                   "&transliterate=on&messlen=" + f.l + "&send=%CE%F2%EF%F0%E0%E2%E8%F2%FC";
        case GatewayForm::BeelineForm:
            // The number is split after its fourth character: 79001234567 gives prf=7900 and
            // phone=1234567.
            return "phone=" + f.n.mid(4) + "&number_sms=number_sms_send&prf=" + f.n.left(4) +
                   "&termtype=G&message=" + f.e + "&translit=&x=5&y=4";
        case GatewayForm::KyivstarForm:
            return "to_addr=" + f.n + "&dcs=0&new_body=" + f.e + "&len=" + f.l;
    }
    // Each enumerator returns above; this line only serves a value outside the enum.
    return {};
}

}  // namespace

std::optional<GatewayForm> GatewayFormFor(int recipientKind, int operatorCode) {
    const GatewayRow* row = findRow(recipientKind, operatorCode);
    return row ? std::optional(row->form) : std::nullopt;
}

std::optional<GatewayRequest> MakeGatewayRequest(const ProductSettings& product, int recipientKind, int operatorCode,
                                                 const QString& number, const QString& message, const QString& encoded,
                                                 const SendStamp& stamp) {
    const GatewayRow* row = findRow(recipientKind, operatorCode);
    if (!row) return std::nullopt;

    // "->" binds tighter than ".*", so this reads the setting of product that row->host points to.
    const QString site = QStringLiteral("http://") + product.*row->host;
    GatewayRequest request;
    request.targetUrl = site + QLatin1String(row->path);
    request.referer = row->refererTail ? site + QLatin1String(row->refererTail) : request.targetUrl;

    // The length counts the Windows-1251 characters of the text as typed.
    const int length = static_cast<int>(Cp1251::fromUnicodeLossy(message).size());
    // The initialisers follow the field order of BodyFields; the first eight are all strings, so
    // two swapped ones would still compile and put values under the wrong form names.
    const BodyFields fields{recipientKind == kDevelopersRecipient ? product.DevelopersNumber : number,
                            encoded,
                            QString::number(length),
                            QString::number(stamp.hour),
                            QString::number(stamp.minute),
                            QString::number(stamp.day),
                            QString::number(stamp.month),
                            QString::number(stamp.year),
                            length};
    request.bodyLine = bodyLine(row->form, fields);
    if (row->form == GatewayForm::MegafonMskForm) request.extraHeaderLine = QStringLiteral("Cookie: X=NOSESSION");
    request.followUp = row->form == GatewayForm::MegafonNwForm;
    return request;
}

std::optional<GatewayRequest> BuildGatewayRequest(const ProductSettings& product, int recipientKind, int operatorCode,
                                                  const QString& number, const QString& message, const QString& encoded,
                                                  const SendStamp& stamp, QStringList& body, HttpClient& client) {
    auto request = MakeGatewayRequest(product, recipientKind, operatorCode, number, message, encoded, stamp);
    if (!request) return std::nullopt;
    client.Request.Referer = request->referer;
    // Added to whatever body already holds, so a caller that wants just this one line passes an
    // empty list, as PrepareSend does.
    body.append(request->bodyLine);
    if (!request->extraHeaderLine.isEmpty()) client.Request.ExtraHeaders.append(request->extraHeaderLine);
    return request;
}
