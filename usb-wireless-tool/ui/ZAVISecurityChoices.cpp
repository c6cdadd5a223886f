/*
 * Answers the security screen's questions from constant tables and keeps no state. Text keys serve
 * as identities: an authentication key selects a row of kLists, which gives its inner and
 * encryption methods, and the code tables translate between such a key and the integer of the
 * setting model. The authentication code then selects the next screen and the user data to clear.
 * A key has to be spelled the same wherever it appears, since lookups compare the text and a
 * mismatch just finds nothing.
 */
#include "ZAVISecurityChoices.h"

#include "ZAVISettingInfo.h"
#include "ZAVITranslate.h"

#include <QCoreApplication>
#include <cstring>

namespace {

// Pairs a text key with its code. The codes have gaps, so the tables are searched by value and not
// indexed: WS99020160 stands fourth but has code 7.
struct Choice
{
    const char *item;
    int code;
};

// clang-format off
const Choice kAuthentications[] = {
    {QT_TRANSLATE_NOOP("QN", "WS99020100"), 1},
    {QT_TRANSLATE_NOOP("QN", "WS99020110"), 2},
    {QT_TRANSLATE_NOOP("QN", "WS99020120"), 3},
    {QT_TRANSLATE_NOOP("QN", "WS99020160"), 7},
    {QT_TRANSLATE_NOOP("QN", "WS99020170"), 13},
    {QT_TRANSLATE_NOOP("QN", "WS99020180"), 15},
    {QT_TRANSLATE_NOOP("QN", "WS99020190"), 16},
    {QT_TRANSLATE_NOOP("QN", "WS99020500"), 17},
    {QT_TRANSLATE_NOOP("QN", "WS99020600"), 18},
    {QT_TRANSLATE_NOOP("QN", "WS99020700"), 19},
};
const Choice kInnerAuthentications[] = {
    {QT_TRANSLATE_NOOP("QN", "WS99030100"), 1},
    {QT_TRANSLATE_NOOP("QN", "WS99030130"), 2},
    {QT_TRANSLATE_NOOP("QN", "WS99030140"), 3},
    {QT_TRANSLATE_NOOP("QN", "WS99030120"), 4},
    {QT_TRANSLATE_NOOP("QN", "WS99030150"), 5},
    {QT_TRANSLATE_NOOP("QN", "WS99030110"), 6},
};
const Choice kEncryptions[] = {
    {QT_TRANSLATE_NOOP("QN", "WS99020200"), 1},
    {QT_TRANSLATE_NOOP("QN", "WS99020210"), 2},
    {QT_TRANSLATE_NOOP("QN", "WS99020220"), 3},
    {QT_TRANSLATE_NOOP("QN", "WS99020230"), 4},
    {QT_TRANSLATE_NOOP("QN", "WS99020240"), 5},
    {QT_TRANSLATE_NOOP("QN", "WS99020250"), 8},
};

// The advanced list's order, each with the support bit that offers it.
struct Offer
{
    qint64 bit;
    const char *item;
};
// Row order is list order, not bit order: 0x20000 and 0x40000 come before 0x40.
const Offer kAdvancedOffers[] = {
    {0x1, "WS99020100"},
    {0x2, "WS99020110"},
    {0x20000, "WS99020600"},
    {0x40000, "WS99020700"},
    {0x40, "WS99020160"},
    {0x1000, "WS99020170"},
    {0x4000, "WS99020180"},
    {0x8000, "WS99020190"},
};
// Kept out of the table because this bit alone is not enough; the device must hold a certificate
// too.
constexpr qint64 kClientCertificateBit = 0x10000;

struct Lists
{
    const char *authentication;
    QList<const char *> inner;
    QList<const char *> encryption;
};
// Each key of kAuthentications has a row here; a new method without one would get empty inner and
// encryption lists.
const Lists kLists[] = {
    {"WS99020100", {}, {"WS99020200", "WS99020210"}},
    {"WS99020110", {}, {"WS99020210"}},
    {"WS99020120", {}, {"WS99020250", "WS99020230"}},
    {"WS99020160", {}, {"WS99020240"}},
    {"WS99020170", {"WS99030100", "WS99030120", "WS99030110"}, {"WS99020250", "WS99020230"}},
    {"WS99020180", {"WS99030120", "WS99030110"}, {"WS99020250", "WS99020230"}},
    {"WS99020190", {"WS99030120", "WS99030130", "WS99030140", "WS99030150"}, {"WS99020250", "WS99020230"}},
    {"WS99020500", {}, {"WS99020250", "WS99020230"}},
    {"WS99020600", {}, {"WS99020230"}},
    {"WS99020700", {}, {"WS99020250", "WS99020230"}},
};
// clang-format on

bool same(const char *a, const char *b)
{
    // Compares the characters, because equal literals need not share an address. A null on either
    // side matches nothing, not even another null, so an unset choice does not count as a match.
    return a && b && std::strcmp(a, b) == 0;
}

const Lists *listsOf(const char *authentication)
{
    for (const Lists &lists : kLists)
        if (same(lists.authentication, authentication))
            return &lists;
    return nullptr;
}

// Taking the array by reference lets N be deduced, so the loop covers the whole table whatever its
// length.
template <size_t N>
std::optional<int> codeOf(const Choice (&choices)[N], const QString &item)
{
    for (const Choice &choice : choices)
        if (item == QLatin1String(choice.item))
            return choice.code;
    return std::nullopt;
}

template <size_t N>
const char *itemOf(const Choice (&choices)[N], int code)
{
    for (const Choice &choice : choices)
        if (choice.code == code)
            return choice.item;
    return nullptr;
}

}   // namespace

namespace ZAVISecurityChoices {

QList<const char *> advancedAuthenticationItems(const QString &supportMask, bool hasClientCertificates)
{
    const qint64 mask = ZAVITranslate::stringToLong(supportMask);
    QList<const char *> items;
    // A mask of 0x20041 has bits 0x1, 0x20000 and 0x40, giving WS99020100, WS99020600 and
    // WS99020160 in that order. Bits without a row are ignored.
    for (const Offer &offer : kAdvancedOffers)
        if (mask & offer.bit)
            items.append(offer.item);
    if ((mask & kClientCertificateBit) && hasClientCertificates)
        items.append("WS99020500");
    return items;
}

QList<const char *> enterpriseAuthenticationItems(bool hasClientCertificates)
{
    QList<const char *> items{"WS99020170", "WS99020180", "WS99020190"};
    if (hasClientCertificates)
        items.append("WS99020500");
    return items;
}

QList<const char *> innerAuthenticationItems(const char *authentication)
{
    const Lists *lists = listsOf(authentication);
    // An unknown or null key yields an empty list.
    return lists ? lists->inner : QList<const char *>{};
}

QList<const char *> encryptionItems(const char *authentication)
{
    const Lists *lists = listsOf(authentication);
    return lists ? lists->encryption : QList<const char *>{};
}

bool isWep(const char *encryption)
{
    return same(encryption, "WS99020210");
}

bool needsPassphraseLength(const char *authentication)
{
    return same(authentication, "WS99020120");
}

bool keyRequired(const char *authentication, const char *encryption)
{
    // A WEP key is needed whatever the authentication; the other ciphers need one only with a
    // pre-shared method. WS99020170 with WS99020230 gives false, WS99020120 with the same cipher
    // gives true.
    if (isWep(encryption))
        return true;
    const bool cipher =
        same(encryption, "WS99020230") || same(encryption, "WS99020220") || same(encryption, "WS99020250");
    const bool preShared = same(authentication, "WS99020120") || same(authentication, "WS99020600") ||
                           same(authentication, "WS99020700");
    return cipher && preShared;
}

std::optional<int> authenticationCode(const QString &item)
{
    return codeOf(kAuthentications, item);
}

std::optional<int> innerAuthenticationCode(const QString &item)
{
    return codeOf(kInnerAuthentications, item);
}

std::optional<int> encryptionCode(const QString &item)
{
    return codeOf(kEncryptions, item);
}

const char *authenticationItem(int code)
{
    return itemOf(kAuthentications, code);
}

const char *innerAuthenticationItem(int code)
{
    return itemOf(kInnerAuthentications, code);
}

const char *encryptionItem(int code)
{
    return itemOf(kEncryptions, code);
}

QString nextWinCode(int authentication)
{
    // Codes 3, 13, 15, 16 and 17 fall to the default, as does a code without a case, so a new
    // method leads to ZAVI304 unless it is added here.
    switch (authentication) {
    case 7:
        return QStringLiteral("ZAVI305");
    case 1:
    case 2:
    case 18:
    case 19:
        return QStringLiteral("ZAVI401");
    default:
        return QStringLiteral("ZAVI304");
    }
}

int unusedDataMask(int authentication)
{
    // The result is a set of flags joined by OR; 0 clears nothing.
    switch (authentication) {
    case 7:
        return ZAVISettingInfo::CleanServerAndCertificates;
    case 1:
    case 2:
    case 3:
        return ZAVISettingInfo::CleanUserKey | ZAVISettingInfo::CleanServerAndCertificates |
               ZAVISettingInfo::CleanUserID;
    case 17:
        return ZAVISettingInfo::CleanUserKey;
    default:
        return 0;
    }
}

}   // namespace ZAVISecurityChoices
