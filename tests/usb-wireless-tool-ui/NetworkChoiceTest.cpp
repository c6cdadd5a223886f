// The network list's rules without its window: the computer's network taken over, the checks of
// names and keys, the scan result taken in, the choice stored and the screen after the list.
#include "ZAVINetworkChoice.h"
#include "ZAVISettingInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAVINetworkChoice;

struct KeyCase
{
    // UTF-8, decoded before the checks so that lengths count characters: "abcd" with an accented e
    // is five characters in six bytes and fails for the letter, not for the length.
    const char *key;
    bool wep;
    bool passphrase;
};

// The quotes keep the empty key visible in the output.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << '"' << c.key << '"';
}

class KeyCheck : public ::testing::TestWithParam<KeyCase>
{};

// As WEP key pass 5 or 13 ASCII characters, or 10 or 26 hexadecimal digits. As passphrase pass 8
// to 63 ASCII characters, or 64 if all are hexadecimal digits. The two checks are independent:
// "0123456789" passes both.
TEST_P(KeyCheck, TakesOnlyTheLengthsAndDigitsOfItsKind)
{
    const KeyCase &c = GetParam();
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(isValidWepKey(key), c.wep) << c.key;
    EXPECT_EQ(isValidPassphrase(key), c.passphrase) << c.key;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, KeyCheck, ::testing::Values(
    KeyCase{"abcde", true, false},
    KeyCase{"abcd\xc3\xa9", false, false},                          // five characters, one not ASCII
    KeyCase{"0123456789", true, true},
    KeyCase{"012345678g", false, true},                             // ten characters, not all hexadecimal
    KeyCase{"abcdefghijklm", true, true},
    KeyCase{"0123456789abcdef0123456789", true, true},
    KeyCase{"1234567", false, false},
    KeyCase{"12345678", false, true},
    KeyCase{"\x41\x42\x43\x44\x45\x46\x47\xc3\xa9", false, false},  // eight, one not ASCII
    KeyCase{"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", false, true},
    KeyCase{"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg", false, false},
    KeyCase{"", false, false}));
// clang-format on

TEST(SSIDCheck, TakesOneToSixtyFourAsciiCharacters)
{
    EXPECT_FALSE(isValidSSID(QString()));
    EXPECT_TRUE(isValidSSID(QStringLiteral("A")));
    EXPECT_TRUE(isValidSSID(QString(64, 'n')));
    EXPECT_FALSE(isValidSSID(QString(65, 'n')));
    // Four characters are well within the length, so only the non-ASCII letter can be the cause.
    EXPECT_FALSE(isValidSSID(QString::fromUtf8("B\xc3\xbcro")));
}

struct ComputerCase
{
    const char *what;
    QVariantMap wifi;
    bool taken;
    // "WPAWPA2" and "WPA3" both give 19, "open" 1 and "shared" 2.
    int authentication;
    int encryption;
    // "TKIP/AES" and plain "AES" both give encryption 4; only this flag tells them apart.
    bool mixed;
    // 1 for the 10-digit key and 2 for the 13-character one; the type is 1 for hexadecimal digits
    // and 2 for characters. Both stay 0 without a usable WEP key.
    int wepKeySize;
    int wepKeyType;
};

void PrintTo(const ComputerCase &c, std::ostream *os)
{
    *os << c.what;
}

class ComputersNetwork : public ::testing::TestWithParam<ComputerCase>
{};

TEST_P(ComputersNetwork, IsTakenOverWhenADeviceCanUseIt)
{
    const ComputerCase &c = GetParam();
    ZAVISettingInfo setting;
    // The fields are compared for refused networks too, because they may be partly filled:
    // "802.1X" leaves encryption 4 beside authentication 0. A caller has to go by the return
    // value, not by the fields.
    EXPECT_EQ(readWiFiSetting(c.wifi, setting), c.taken) << c.what;
    const ZAVIUserSettings &u = setting.userSettings();
    EXPECT_EQ(u.authentication(), c.authentication) << c.what;
    EXPECT_EQ(u.encryption(), c.encryption) << c.what;
    EXPECT_EQ(u.isEncMixedMode(), c.mixed) << c.what;
    EXPECT_EQ(u.wepKeySize(), c.wepKeySize) << c.what;
    EXPECT_EQ(u.wepKeyType(), c.wepKeyType) << c.what;
}

// The default name matches the "Home" rows further down, which the tests on keeping the computer's
// settings rely on.
QVariantMap wifi(const char *auth, const char *enc, const char *key, const char *ssid = "Home")
{
    return {{"SSID", ssid}, {"KeyMaterial", key}, {"Authentication", auth}, {"Encryption", enc}};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Securities, ComputersNetwork, ::testing::Values(
    ComputerCase{"WPA2 AES", wifi("WPAWPA2", "AES", "passphrase"), true, 19, 4, false, 0, 0},
    ComputerCase{"WPA3", wifi("WPA3", "AES", "passphrase"), true, 19, 4, false, 0, 0},
    ComputerCase{"mixed", wifi("WPAWPA2", "TKIP/AES", "passphrase"), true, 19, 4, true, 0, 0},
    ComputerCase{"TKIP", wifi("WPAWPA2", "TKIP", "passphrase"), true, 19, 3, false, 0, 0},
    ComputerCase{"open", wifi("open", "none", ""), true, 1, 1, false, 0, 0},
    ComputerCase{"WEP hexadecimal", wifi("open", "WEP", "0123456789"), true, 1, 2, false, 1, 1},
    ComputerCase{"WEP characters", wifi("shared", "WEP", "abcdefghijklm"), true, 2, 2, false, 2, 2},
    ComputerCase{"WEP of a wrong length", wifi("open", "WEP", "abcdef"), false, 1, 2, false, 0, 0},
    ComputerCase{"unknown encryption", wifi("WPAWPA2", "GCMP", "passphrase"), false, 0, 0, false, 0, 0},
    ComputerCase{"unknown authentication", wifi("802.1X", "AES", "passphrase"), false, 0, 4, false, 0, 0},
    ComputerCase{"name not ASCII", wifi("WPAWPA2", "AES", "passphrase", "B\xc3\xbcro"), false, 19, 4, false, 0, 0},
    ComputerCase{"nothing", {}, false, 0, 0, false, 0, 0}));
// clang-format on

TEST(ComputersNetwork, NoneIsNotTaken)
{
    // No network at all, as distinct from the empty map in the table; both are refused.
    ZAVISettingInfo setting;
    EXPECT_FALSE(readWiFiSetting(std::nullopt, setting));
}

// One network as the scan reports it, with every number as a string. Channel 11 and mode 1 are
// fixed here and checked again after storeChoice.
QVariantMap row(const char *ssid, int securityClass, int encrypted, int auth, int enc)
{
    return {{"LAP", "VAP"},
            {kSSID, ssid},
            {kCommunicateMode, "1"},
            {kChannel, "11"},
            {kSecurityClass, QString::number(securityClass)},
            {kEncrypted, QString::number(encrypted)},
            {kAuthentication, QString::number(auth)},
            {kEncryption, QString::number(enc)}};
}

struct NextCase
{
    int securityClass;
    int encrypted;
    // Hexadecimal digits as text; in the cases below it matters only for security class 3.
    const char *supportMask;
    const char *next;
};

void PrintTo(const NextCase &c, std::ostream *os)
{
    *os << c.securityClass << '/' << c.encrypted << ' ' << c.supportMask;
}

class ScreenAfterTheList : public ::testing::TestWithParam<NextCase>
{};

// Class 1 with encrypted 1 goes straight to ZAVI401. Class 3 goes to ZAVI303 if the device's mask
// allows it, and all other cases to ZAVI302. Authentication and encryption are passed as 0, so
// they cannot decide the result.
TEST_P(ScreenAfterTheList, FollowsTheNetworksSecurity)
{
    const NextCase &c = GetParam();
    ZAVISettingInfo setting;
    setting.deviceInfo().setSupportAuth(QString::fromLatin1(c.supportMask));
    EXPECT_EQ(nextWinCode(row("N", c.securityClass, c.encrypted, 0, 0), setting),
              QString::fromLatin1(c.next));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Securities, ScreenAfterTheList, ::testing::Values(
    NextCase{1, 1, "7D043", "ZAVI401"},
    NextCase{1, 2, "7D043", "ZAVI302"},
    NextCase{2, 2, "7D043", "ZAVI302"},
    NextCase{2, 1, "7D043", "ZAVI302"},
    NextCase{3, 2, "7D043", "ZAVI303"},
    NextCase{3, 2, "3", "ZAVI302"},     // no enterprise bit in the device's mask
    NextCase{4, 2, "7D043", "ZAVI302"}));
// clang-format on

TEST(NetworkChoice, SameNetworkAsTheComputersKeepsItsSettingsAndKey)
{
    ZAVISettingInfo setting;
    ASSERT_TRUE(readWiFiSetting(wifi("WPAWPA2", "TKIP/AES", "passphrase"), setting));
    // The row offers authentication 3, but its name equals the computer's network, so 19, the
    // mixed mode and the key stay.
    storeChoice(row("Home", 2, 2, 3, 4), setting);
    EXPECT_EQ(setting.userSettings().networkKey(), QStringLiteral("passphrase"));
    EXPECT_EQ(setting.userSettings().authentication(), 19);
    EXPECT_TRUE(setting.userSettings().isEncMixedMode());

    // Another name: the key is cleared, since it belongs to the former network, and the security
    // values now come from the row.
    storeChoice(row("Other", 2, 2, 3, 4), setting);
    const ZAVIUserSettings &u = setting.userSettings();
    EXPECT_EQ(u.ssid(), QStringLiteral("Other"));
    EXPECT_EQ(u.networkKey(), QString());
    EXPECT_EQ(u.authentication(), 3);
    EXPECT_EQ(u.encryption(), 4);
    EXPECT_EQ(u.channel(), 11);
    EXPECT_EQ(u.wlanMode(), 1);
    EXPECT_TRUE(setting.isSimpleWiz());
}

TEST(NetworkChoice, AdvancedPathResetsEvenTheSameName)
{
    ZAVISettingInfo setting;
    ASSERT_TRUE(readWiFiSetting(wifi("WPAWPA2", "AES", "passphrase"), setting));
    // With this flag set, the name comparison no longer protects the key. storeChoice clears the
    // flag again, so it counts for one choice only.
    setting.setIsAdvanced(true);
    storeChoice(row("Home", 2, 2, 3, 4), setting);
    EXPECT_EQ(setting.userSettings().networkKey(), QString());
    EXPECT_FALSE(setting.isAdvanced());
}

TEST(NetworkChoice, EnterpriseNetworkLeavesTheAuthenticationOpenAndFollowsTheDevicesSupport)
{
    ZAVISettingInfo setting;
    setting.deviceInfo().setSupportAuth(QStringLiteral("7D043"));
    storeChoice(row("Office", 3, 2, 13, 4), setting);
    // The 13 from the row is not taken over; 0 leaves the method undecided.
    EXPECT_EQ(setting.userSettings().authentication(), 0);
    EXPECT_FALSE(setting.isSimpleWiz());
    // The same class of network on a device without enterprise support becomes a simple setup, in
    // line with ZAVI302 instead of ZAVI303 as the next screen.
    setting.deviceInfo().setSupportAuth(QStringLiteral("3"));
    storeChoice(row("Office 2", 3, 2, 13, 4), setting);
    EXPECT_TRUE(setting.isSimpleWiz());
}

TEST(NetworkChoice, ScanResultAddsOnlyNewNetworksAndReplacesTheCertificates)
{
    ZAVISettingInfo setting;
    QVariantList networks;
    const QVariantMap device{
        {"LDEV", "VDEV"}, {"458843", "1-13"}, {"Auth", "7D043"}, {"458971.2", "00:80:92:00:00:01"}};
    const QVariantMap certificate{{"LCE", "VCE"}, {"459331.*", "4"}, {"459332.*", "61-62"}};
    // Four rows of networks and fields go in, yet one entry comes out: the repeated "Home" counts
    // once and "SETUP" is not added.
    takeScanResult(
        {device, row("Home", 2, 2, 3, 4), row("SETUP", 1, 1, 1, 1), row("Home", 2, 2, 3, 4), certificate},
        setting, networks);
    ASSERT_EQ(networks.size(), 1);
    // The list is kept between the calls. The first "Home" is already known, while the one with
    // authentication 19 differs and is added.
    takeScanResult({device, row("Home", 2, 2, 3, 4), row("Home", 2, 2, 19, 4)}, setting, networks);
    EXPECT_EQ(networks.size(), 2);   // differing fields: another entry
    // The second result brings no certificate row, so the earlier indexes must be gone and not
    // linger.
    EXPECT_EQ(setting.deviceInfo().clientIndexs(), QStringList());
    EXPECT_EQ(setting.deviceInfo().supportWLanMode(), QString());
    EXPECT_EQ(setting.deviceInfo().supportChannel(), QStringLiteral("1-13"));
}

}   // namespace
