// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/GsmSegments.h"

#include <QList>
#include <QStringView>

namespace {

constexpr int kSingleGsm = 160;
constexpr int kPartGsm = 153;
constexpr int kSingleUcs2 = 70;
constexpr int kPartUcs2 = 67;

// The default alphabet, in the order of its table, without the escape at 0x1B.
constexpr char16_t kBasic[] =
    u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// The characters of the extension table, each sent as the escape septet and one more.
constexpr char16_t kExtension[] = u"\f^{}\\[~]|€";

// How many parts characters of these sizes fill, none split between two.
template <typename Sizes>
int parts(const Sizes& sizes, int total, int single, int part) {
    if (total == 0) return 0;
    if (total <= single) return 1;
    int count = 1;
    int used = 0;
    for (const int size : sizes) {
        if (used + size > part) {
            ++count;
            used = 0;
        }
        used += size;
    }
    return count;
}

}  // namespace

int GsmSeptets(char32_t c) {
    if (c > 0xFFFF) return 0;
    const auto unit = static_cast<char16_t>(c);
    if (QStringView(kBasic).contains(QChar(unit))) return 1;
    if (QStringView(kExtension).contains(QChar(unit))) return 2;
    return 0;
}

SmsSegments CountGsmSegments(const QString& text) {
    QList<int> sizes;
    int septets = 0;
    bool gsm = true;
    for (const char32_t c : text.toUcs4()) {
        const int size = GsmSeptets(c);
        if (size == 0) {
            gsm = false;
            break;
        }
        sizes.append(size);
        septets += size;
    }
    if (gsm) return {false, septets, parts(sizes, septets, kSingleGsm, kPartGsm)};

    sizes.clear();
    for (const char32_t c : text.toUcs4()) sizes.append(c > 0xFFFF ? 2 : 1);
    const auto units = static_cast<int>(text.size());
    return {true, units, parts(sizes, units, kSingleUcs2, kPartUcs2)};
}
