// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/ProductSettings.h"
#include "dispatch/SendStamp.h"

#include <QString>

#include <vector>

// Gateway hosts that name each site apart; no test connects to them (the client is
// redirected to a loopback fake or goes through a proxy on loopback).
inline ProductSettings TestProduct() {
    ProductSettings p = ProductSettings::Defaults();
    p.MtsSpbHost = QStringLiteral("spb.mts.test");
    p.MtsMoscowHost = QStringLiteral("msk.mts.test");
    p.MtsTverHost = QStringLiteral("tver.mts.test");
    p.MtsNskHost = QStringLiteral("nsk.mts.test");
    p.MegafonNwHost = QStringLiteral("nw.megafon.test");
    p.MegafonMskHost = QStringLiteral("msk.megafon.test");
    p.BeelineHost = QStringLiteral("beeline.test");
    p.KyivstarHost = QStringLiteral("kyivstar.test");
    // Differs from kCaseNumber, so a body shows which of the two numbers was used. The row of kind
    // 1000 repeats it and must change with it.
    p.DevelopersNumber = QStringLiteral("79990001122");
    return p;
}

// One message to every gateway: number 70001234567, the text "Привет, мир! " (13
// characters as typed, 12 after trimming), sent at 09:05 on 14 November 2002.
constexpr const char* kCaseNumber = "70001234567";
// Must be decoded as UTF-8: read as Latin-1, the nine Cyrillic letters would count twice and the
// length would be 22 instead of 13.
constexpr const char* kCaseMessage = "Привет, мир! ";
// A fixed moment keeps the bodies independent of the current time. The forms carry the day after
// it: 14 November gives day 15 of month 11.
inline SendStamp CaseStamp() { return CaptureSendStamp(QDateTime(QDate(2002, 11, 14), QTime(9, 5))); }

// Rows are filled by position, so swapping the two flags at the end would still compile.
struct GatewayCase {
    int kind;
    int code;
    const char* host;
    const char* target;
    const char* referer;
    const char* body;
    // True where the extra header line must be Cookie: X=NOSESSION; false demands an empty line.
    bool cookie;
    bool followUp;
};

// The trimmed message, so there is no + for the final space, while the counts beside it include
// that space. Keep a blank between a string and this macro: without it C++ reads the name as a
// literal suffix.
#define E "%CF%F0%E8%E2%E5%F2%2C+%EC%E8%F0%21"
#define SPB_BODY(n) "To=" n "&Msg=" E "&count=13&SMSHour=9&SMSMinute=5&SMSDay=15&SMSMonth=11&SMSYear=2002"
#define CGI_BODY \
    "MMObjectType=0&MMObjectID=&To=70001234567&Msg=" E "&count=13&Hour=9&Min=5&Day=15&Mon=11&Year=2002&Lang=2"
#define KYIVSTAR_BODY "to_addr=70001234567&dcs=0&new_body=" E "&len=13"

inline const std::vector<GatewayCase>& GatewayCases() {
    // Filled on the first call and kept, so the returned reference stays valid. Lengths follow the
    // 13 typed characters: code 14 has 160 - 13 = 147 and 70 - 13 = 57. Codes 7 and 8 split the
    // number after four characters into 7000 and 1234567, and code 14 takes its first seven,
    // 7000123, as fnum.
    static const std::vector<GatewayCase> cases = {
        {1, 1, "spb.mts.test", "/sms/sent.html", "http://spb.mts.test/sms/", SPB_BODY("70001234567"), false, false},
        {1, 2, "msk.mts.test", "/cgi-bin/cgi.exe?function=sms_send",
         "http://msk.mts.test/cgi-bin/cgi.exe?function=sms_send", CGI_BODY, false, false},
        {1, 3, "spb.mts.test", "/sms/sent.html", "http://spb.mts.test/sms/", SPB_BODY("70001234567"), false, false},
        {1, 4, "spb.mts.test", "/sms/sent.html", "http://spb.mts.test/sms/", SPB_BODY("70001234567"), false, false},
        {1, 5, "spb.mts.test", "/sms/sent.html", "http://spb.mts.test/sms/", SPB_BODY("70001234567"), false, false},
        {1, 6, "nw.megafon.test", "/cgi-bin/sms/smsgate", "http://nw.megafon.test:8101/sendsms.htm",
         "tll=%2B70001234567&txt=" E "&send=send", false, true},
        {1, 7, "msk.megafon.test", "/rus/sms.xpml", "http://msk.megafon.test/rus/sms.xpml",
         "prefix=7000&addr=1234567&mlength=%28%EC%E0%EA%F1%E8%EC%F3%EC+160+%F1%E8%EC%E2%EE%EB%EE%E2%29%3A&message=" E
         "&transliterate=on&messlen=13&send=%CE%F2%EF%F0%E0%E2%E8%F2%FC",
         true, false},
        {1, 8, "beeline.test", "/servlet/send/sms/", "http://beeline.test/servlet/send/sms/",
         "phone=1234567&number_sms=number_sms_send&prf=7000&termtype=G&message=" E "&translit=&x=5&y=4", false, false},
        {1, 9, "kyivstar.test", "/cgi-bin/sms1.pl", "http://kyivstar.test/service/lib/sms_send.html", KYIVSTAR_BODY,
         false, false},
        {1, 10, "kyivstar.test", "/cgi-bin/sms1.pl", "http://kyivstar.test/service/lib/sms_send.html", KYIVSTAR_BODY,
         false, false},
        {1, 11, "kyivstar.test", "/cgi-bin/sms1.pl", "http://kyivstar.test/service/lib/sms_send.html", KYIVSTAR_BODY,
         false, false},
        {1, 12, "kyivstar.test", "/cgi-bin/sms1.pl", "http://kyivstar.test/service/lib/sms_send.html", KYIVSTAR_BODY,
         false, false},
        {1, 13, "tver.mts.test", "/cgi-bin/cgi.exe?function=sms_send",
         "http://tver.mts.test/cgi-bin/cgi.exe?function=sms_send", CGI_BODY, false, false},
        {1, 14, "nsk.mts.test", "/cgi-bin/cgi.exe?function=sms_send",
         "http://nsk.mts.test/cgi-bin/cgi.exe?function=sms_send",
         "fnum=7000123&To=70001234567&Msg=" E "&count=147&countR=57&Hour=9&Min=5&Day=15&Mon=11&Year=2002"
         "&DelayHour=9&DelayMin=5&DelayDay=15&DelayMon=11&DelayYear=2002",
         false, false},
        {1000, 0, "spb.mts.test", "/sms/sent.html", "http://spb.mts.test/sms/", SPB_BODY("79990001122"), false, false},
    };
    return cases;
}

#undef E
#undef SPB_BODY
#undef CGI_BODY
#undef KYIVSTAR_BODY
