// The rules behind the key and security screens: the methods a device offers, the lists each
// method brings, when a key is asked for and accepted, and where the wizard goes next.
#include "ZAVIKeyRules.h"
#include "ZAVISecurityChoices.h"
#include "ZAVISettingInfo.h"

#include <gtest/gtest.h>

namespace {

// The rules return C strings, which would compare by address; as QStrings they compare by content.
QStringList items(const QList<const char *> &list)
{
    QStringList out;
    for (const char *item : list)
        out.append(QString::fromLatin1(item));
    return out;
}

struct OfferCase
{
    // Hexadecimal digits in which the method with code n has bit n - 1. "10000" is bit 16, so code
    // 17, the certificate method; "60000" is bits 17 and 18, so codes 18 and 19.
    const char *mask;
    // The certificate method needs this as well as its bit: "7D043" gives nine methods with
    // certificates and eight without.
    bool certificates;
    QStringList expected;
};

void PrintTo(const OfferCase &c, std::ostream *os)
{
    *os << c.mask << (c.certificates ? " with certificates" : "");
}

class AdvancedOffer : public ::testing::TestWithParam<OfferCase>
{};

// The order is the screen's and not that of the bits: codes 18 and 19 come right after 1 and 2,
// ahead of 7.
TEST_P(AdvancedOffer, ListsTheSupportedMethodsInTheScreensOrder)
{
    const OfferCase &c = GetParam();
    EXPECT_EQ(items(ZAVISecurityChoices::advancedAuthenticationItems(c.mask, c.certificates)), c.expected)
        << c.mask;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, AdvancedOffer, ::testing::Values(
    OfferCase{"0", true, {}},
    OfferCase{"3", false, {"WS99020100", "WS99020110"}},
    OfferCase{"7D043", true, {"WS99020100", "WS99020110", "WS99020600", "WS99020700", "WS99020160", "WS99020170", "WS99020180", "WS99020190", "WS99020500"}},
    OfferCase{"7D043", false, {"WS99020100", "WS99020110", "WS99020600", "WS99020700", "WS99020160", "WS99020170", "WS99020180", "WS99020190"}},
    OfferCase{"10000", true, {"WS99020500"}},
    OfferCase{"60000", false, {"WS99020600", "WS99020700"}}));
// clang-format on

TEST(EnterpriseOffer, AddsTheCertificateMethodOnlyWithCertificates)
{
    EXPECT_EQ(items(ZAVISecurityChoices::enterpriseAuthenticationItems(false)),
              (QStringList{"WS99020170", "WS99020180", "WS99020190"}));
    // The certificate method is added at the end, so the rows before it keep their places.
    EXPECT_EQ(items(ZAVISecurityChoices::enterpriseAuthenticationItems(true)).last(), "WS99020500");
    // Checked on the longer list, since the preselected row is a fixed position that must point to
    // the same method whether or not certificates exist.
    EXPECT_EQ(items(ZAVISecurityChoices::enterpriseAuthenticationItems(true))
                  .at(ZAVISecurityChoices::kEnterprisePreselected),
              "WS99020180");
}

struct ListCase
{
    const char *authentication;
    QStringList inner;
    QStringList encryption;
    // The number stored in the settings, or -1 for a name the rules do not know.
    int code;
    const char *next;
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.authentication;
}

class MethodLists : public ::testing::TestWithParam<ListCase>
{};

TEST_P(MethodLists, BringTheirInnerAndEncryptionListsAndNextScreen)
{
    const ListCase &c = GetParam();
    EXPECT_EQ(items(ZAVISecurityChoices::innerAuthenticationItems(c.authentication)), c.inner);
    EXPECT_EQ(items(ZAVISecurityChoices::encryptionItems(c.authentication)), c.encryption);
    EXPECT_EQ(ZAVISecurityChoices::authenticationCode(c.authentication).value_or(-1), c.code);
    // Also runs with -1: the unknown method still gets a next screen, ZAVI304, where the others
    // are sent by their code.
    EXPECT_EQ(ZAVISecurityChoices::nextWinCode(c.code), c.next);
    // The way back from code to name exists only for known methods, so the unknown one is left
    // out. For the rest both directions must agree, or a stored choice could not be shown again.
    if (c.code > 0) {
        EXPECT_STREQ(ZAVISecurityChoices::authenticationItem(c.code), c.authentication);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Methods, MethodLists, ::testing::Values(
    ListCase{"WS99020100", {}, {"WS99020200", "WS99020210"}, 1, "ZAVI401"},
    ListCase{"WS99020110", {}, {"WS99020210"}, 2, "ZAVI401"},
    ListCase{"WS99020120", {}, {"WS99020250", "WS99020230"}, 3, "ZAVI304"},
    ListCase{"WS99020160", {}, {"WS99020240"}, 7, "ZAVI305"},
    ListCase{"WS99020170", {"WS99030100", "WS99030120", "WS99030110"}, {"WS99020250", "WS99020230"}, 13, "ZAVI304"},
    ListCase{"WS99020180", {"WS99030120", "WS99030110"}, {"WS99020250", "WS99020230"}, 15, "ZAVI304"},
    ListCase{"WS99020190", {"WS99030120", "WS99030130", "WS99030140", "WS99030150"}, {"WS99020250", "WS99020230"}, 16, "ZAVI304"},
    ListCase{"WS99020500", {}, {"WS99020250", "WS99020230"}, 17, "ZAVI304"},
    ListCase{"WS99020600", {}, {"WS99020230"}, 18, "ZAVI401"},
    ListCase{"WS99020700", {}, {"WS99020250", "WS99020230"}, 19, "ZAVI401"},
    ListCase{"WS99020999", {}, {}, -1, "ZAVI304"}));
// clang-format on

struct KeyNeedCase
{
    const char *authentication;
    const char *encryption;
    bool required;
};

void PrintTo(const KeyNeedCase &c, std::ostream *os)
{
    *os << c.authentication << " " << c.encryption;
}

class KeyNeed : public ::testing::TestWithParam<KeyNeedCase>
{};

// The pair decides, not the cipher alone: WS99020230 needs a key with WS99020600 but none with
// WS99020170, which signs in with user data.
TEST_P(KeyNeed, AsksForAKeyOnlyForWepAndPreSharedCiphers)
{
    const KeyNeedCase &c = GetParam();
    EXPECT_EQ(ZAVISecurityChoices::keyRequired(c.authentication, c.encryption), c.required)
        << c.authentication << " " << c.encryption;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pairs, KeyNeed, ::testing::Values(
    KeyNeedCase{"WS99020100", "WS99020200", false},
    KeyNeedCase{"WS99020100", "WS99020210", true},
    KeyNeedCase{"WS99020120", "WS99020230", true},
    KeyNeedCase{"WS99020600", "WS99020230", true},
    KeyNeedCase{"WS99020700", "WS99020250", true},
    KeyNeedCase{"WS99020170", "WS99020230", false},
    KeyNeedCase{"WS99020160", "WS99020240", false},
    KeyNeedCase{"WS99020500", "WS99020250", false}));
// clang-format on

struct KeyCase
{
    const char *key;
    // Empty means accepted, otherwise the value names the problem. The two checks are independent:
    // "abcde" is a WEP key but too short for a passphrase, and "12345678" is the reverse.
    std::optional<int> wep;
    std::optional<int> passphrase;
    // Size and type are both 0 when the length fits no WEP key.
    int wepSize;
    int wepType;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << '"' << c.key << '"';
}

class TypedKey : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(TypedKey, IsCheckedAsWepKeyAndAsPassphrase)
{
    const KeyCase &c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    EXPECT_EQ(ZAVIKeyRules::wepKeyProblem(key), c.wep) << c.key;
    EXPECT_EQ(ZAVIKeyRules::passphraseProblem(key), c.passphrase) << c.key;
    ZAVIUserSettings settings;
    settings.setNetworkKey(key);
    // The form comes from the length alone. "012345678g" is refused as a WEP key for its g, yet
    // still gets size 1 and type 1 because it has ten characters. The form is therefore no proof
    // that the key is valid.
    settings.setWepKeySizeAndTypeFromKey();
    EXPECT_EQ(settings.wepKeySize(), c.wepSize) << c.key;
    EXPECT_EQ(settings.wepKeyType(), c.wepType) << c.key;
}

const std::optional<int> ok;
const std::optional<int> wrongWep = ZAVIKeyRules::kWrongWepLength;
const std::optional<int> notHex = ZAVIKeyRules::kNotHexadecimal;
// The passphrase cases sit on both edges: 7 characters are refused, 8 and 63 accepted, 64 refused.
const std::optional<int> wrongLength = ZAVIKeyRules::kWrongPassphraseLength;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, TypedKey, ::testing::Values(
    KeyCase{"abcde", ok, wrongLength, 1, 2},
    KeyCase{"abcdefghijklm", ok, ok, 2, 2},
    KeyCase{"0123456789", ok, ok, 1, 1},
    KeyCase{"01234aBcDe", ok, ok, 1, 1},
    KeyCase{"012345678g", notHex, ok, 1, 1},
    KeyCase{"0123456789abcdef0123456789", ok, ok, 2, 1},
    KeyCase{"abcdef", wrongWep, wrongLength, 0, 0},
    KeyCase{"1234567", wrongWep, wrongLength, 0, 0},
    KeyCase{"12345678", wrongWep, ok, 0, 0},
    KeyCase{"123456789012345678901234567890123456789012345678901234567890123", wrongWep, ok, 0, 0},
    KeyCase{"1234567890123456789012345678901234567890123456789012345678901234", wrongWep, wrongLength, 0, 0},
    KeyCase{"", wrongWep, wrongLength, 0, 0}));
// clang-format on

TEST(UnusedData, IsClearedByTheMethodsMask)
{
    ZAVISettingInfo setting;
    ZAVIUserSettings &u = setting.userSettings();
    // Run again before every step, because each cleaning removes values that the next check needs
    // to find filled.
    const auto fill = [&] {
        u.setUserID("user");
        u.setUserKey("secret");
        u.setServerID("radius");
        u.setClientCerIndex(4);
    };
    fill();
    // The certificate method drops the password and keeps the chosen certificate.
    setting.cleanUserSettingsWithFlag(ZAVISecurityChoices::unusedDataMask(17));
    EXPECT_EQ(u.userKey(), "");
    EXPECT_EQ(u.clientCerIndex(), 4);
    fill();
    // Method 7 is the reverse: the password stays, while the server ID is emptied and the
    // certificate index goes to -1, the value for none.
    setting.cleanUserSettingsWithFlag(ZAVISecurityChoices::unusedDataMask(7));
    EXPECT_EQ(u.userKey(), "secret");
    EXPECT_EQ(u.serverID(), "");
    EXPECT_EQ(u.clientCerIndex(), -1);
    fill();
    // Method 3 uses no user data, so both user ID and password go.
    setting.cleanUserSettingsWithFlag(ZAVISecurityChoices::unusedDataMask(3));
    EXPECT_EQ(u.userID(), "");
    EXPECT_EQ(u.userKey(), "");
    fill();
    // Method 15 needs the user ID and may check the server, so both values must survive.
    setting.cleanUserSettingsWithFlag(ZAVISecurityChoices::unusedDataMask(15));
    EXPECT_EQ(u.userID(), "user");
    EXPECT_EQ(u.serverID(), "radius");
}

}   // namespace
