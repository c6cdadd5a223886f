// The command lines a setting model becomes, byte for byte, and the values that are refused.
#include "ZAVISetupMachine.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// TAIL spells this address out again, so the two must change together.
const char *const kMac = "00:11:22:33:44:55";

// An infrastructure network "Home" from the device's list with automatic addressing; each case
// changes what it is about.
ZAVISettingInfo homeNetwork(const std::function<void(ZAVISettingInfo &, ZAVIUserSettings &)> &change)
{
    ZAVISettingInfo setting;
    // u refers into setting, so a case may change either argument and both reach the returned
    // model.
    ZAVIUserSettings &u = setting.userSettings();
    u.setSsid(QStringLiteral("Home"));
    u.setWlanMode(1);
    // In mode 1 a channel is left out even when set. In mode 2 it is written as 458879, unless it
    // is 0.
    u.setWlanCommMode(1);
    u.setAuthentication(1);
    u.setEncryption(1);
    // The simple path ends in procedure 12; with false the last line is 458865:1.
    setting.setIsSimpleWiz(true);
    setting.deviceInfo().setMacAddress(QString::fromLatin1(kMac));
    // Runs last so that a case can override any default above.
    change(setting, u);
    return setting;
}

struct CommandCase
{
    // Becomes part of the test name, so it must be unique and hold only letters and digits.
    const char *name;
    std::function<void(ZAVISettingInfo &, ZAVIUserSettings &)> change;
    // The network name is written as hexadecimal bytes joined by dashes, Home being 48-6f-6d-65. A
    // single character takes another form, 0x41 for A, and an empty name leaves nothing after the
    // colon.
    std::vector<const char *> objects;   // key:value of each line, in order
};

class SettingCommandLines : public ::testing::TestWithParam<CommandCase>
{};

TEST_P(SettingCommandLines, AreWrittenInTheirOrder)
{
    const auto &c = GetParam();
    // The expected text is built here from the bare objects, independently of the code under test,
    // so the order, the quotes and the line ends are all compared.
    QString expected;
    for (const char *object : c.objects)
        expected += QStringLiteral("@PJL DEFAULT OBJQNNET=\"%1\"\r\n").arg(QString::fromUtf8(object));
    const auto lines =
        ZAVISetupMachine::makeSettingPJLCommand(ZAVISetupMachine::settingInfoToArray(homeNetwork(c.change)));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(lines);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(lines->toStdString(), expected.toStdString());
}

std::string caseName(const ::testing::TestParamInfo<CommandCase> &info)
{
    return info.param.name;
}

// Macros, because these strings must be spliced into the middle of a braced list, which an array
// could not do.
#define HEAD "458867:0", "459138.2:1", "459138.1:0", "458876:1"
// The argument must be a string literal, since it is joined to the one before it: TAIL("12") ends
// in 458865:12. The 0 in the first object stands for automatic addressing, so the static case
// writes its tail out. Cases with split values do too, as the halves go between the address and
// the procedure.
#define TAIL(procedure) "458970.2:0", "458971.2:00:11:22:33:44:55", "458865:" procedure
// A value above 32 bytes is sent as two objects with the suffixes .0 and .1. The first ends in =
// and the second starts with =-. Of the 63 characters, this half holds 20 A and 12 b, which is 32
// bytes.
const char *const k63Half0 = "458890.0:41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-41-62-62-62-"
                             "62-62-62-62-62-62-62-62-62=";
// The remaining 31 bytes: 8 b and 23 C.
const char *const k63Half1 =
    "458890.1:=-62-62-62-62-62-62-62-62-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43-43";
// Exactly 32 bytes still fit in one object, without suffix or equals sign.
const char *const k32Whole =
    "458890:78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78-78";
// Nine times four is 36 characters, so 32 go in the first half and the last "user" in the second.
const QString kLongUser = QStringLiteral("user").repeated(9);
const char *const kUserHalf0 = "459377.0:75-73-65-72-75-73-65-72-75-73-65-72-75-73-65-72-75-73-65-72-75-73-"
                               "65-72-75-73-65-72-75-73-65-72=";
const char *const kUserHalf1 = "459377.1:=-75-73-65-72";
// Also 36 characters: the first half ends with the dot (2e) after "name", and "long" is left for
// the second.
const QString kLongServer = QStringLiteral("radius.example.test.server.name.long");
const char *const kServerHalf0 = "459338.0:72-61-64-69-75-73-2e-65-78-61-6d-70-6c-65-2e-74-65-73-74-2e-73-65-"
                                 "72-76-65-72-2e-6e-61-6d-65-2e=";
const char *const kServerHalf1 = "459338.1:=-6c-6f-6e-67";

// Fills in every enterprise value whatever the authentication, so the cases also show which ones
// are left out. Number 7 writes only the user and the key, while 17 writes the client certificate
// index 3 and no key.
void enterprise(ZAVIUserSettings &u, int authentication, int serverCertificate)
{
    u.setAuthentication(authentication);
    u.setEncryption(4);
    u.setUserID(QStringLiteral("user"));
    u.setUserKey(QStringLiteral("pass"));
    u.setInnerAuthentication(2);
    // With 2 the server ID follows as 459338 for authentications 13, 15, 16 or 17 where tested; 0
    // and 1 leave it out.
    u.setServerCertificate(serverCertificate);
    u.setServerID(QStringLiteral("radius"));
    u.setClientCerIndex(3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Settings, SettingCommandLines, ::testing::Values(
    CommandCase{"OpenNetworkSimplePath", [](auto &, auto &) {},
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"AdvancedPathProcedureOne", [](auto &s, auto &) { s.setIsSimpleWiz(false); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:1", TAIL("1")}},
    CommandCase{"OneCharacterSsid", [](auto &, auto &u) { u.setSsid("A"); },
        {HEAD, "458877:0x41", "458878:1", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"EmptySsid", [](auto &, auto &u) { u.setSsid(""); },
        {HEAD, "458877:", "458878:1", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"PassphraseOf63SplitAndHeldBack", [](auto &, auto &u) {
            u.setAuthentication(3); u.setEncryption(4);
            // 20, 20 and 23 characters make 63, and the three different letters show where the
            // split falls.
            u.setNetworkKey(QString(20, 'A') + QString(20, 'b') + QString(23, 'C')); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:3", "458880:4", "458970.2:0",
         "458971.2:00:11:22:33:44:55", k63Half0, k63Half1, "458865:12"}},
    CommandCase{"PassphraseOf32Whole", [](auto &, auto &u) {
            u.setAuthentication(19); u.setEncryption(4); u.setNetworkKey(QString(32, 'x')); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:19", "458880:4", k32Whole, TAIL("12")}},
    CommandCase{"HexadecimalWepKeyCaseKept", [](auto &, auto &u) {
            // Type 1 takes the key as hexadecimal digits already, so it is only cut into pairs:
            // A1b2C3d4E5 becomes A1-b2-C3-d4-E5.
            u.setEncryption(2); u.setWepKeySize(1); u.setWepKeyType(1); u.setNetworkKey("A1b2C3d4E5"); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:2", "458885:1", "458887.1:1",
         "458888.1:1", "458889.1:A1-b2-C3-d4-E5", TAIL("12")}},
    CommandCase{"CharacterWepKeySharedKey", [](auto &, auto &u) {
            // Type 2 takes characters, so each one is converted: abcde becomes 61-62-63-64-65,
            // again five bytes.
            u.setAuthentication(2); u.setEncryption(2); u.setWepKeySize(1); u.setWepKeyType(2);
            u.setNetworkKey("abcde"); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:2", "458880:2", "458885:1", "458887.1:1",
         "458888.1:2", "458889.1:61-62-63-64-65", TAIL("12")}},
    CommandCase{"OpenWithoutWepHasNoKey", [](auto &, auto &u) { u.setNetworkKey("ignored"); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"StaticAddress", [](auto &, auto &u) {
            u.setIsStaticIP(true); u.setIPAddress("192.168.1.10"); u.setSubnetMask("255.255.255.0");
            u.setGateway("192.168.1.1"); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:1", "458970.2:7",
         "458967.2:C0-A8-01-0A", "458968.2:FF-FF-FF-00", "458969.2:C0-A8-01-01",
         "458971.2:00:11:22:33:44:55", "458865:12"}},
    CommandCase{"ChannelInAdHocMode", [](auto &, auto &u) { u.setWlanCommMode(2); u.setChannel(6); },
        {HEAD, "458877:48-6f-6d-65", "458878:2", "458879:6", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"NoChannelZeroInAdHocMode", [](auto &, auto &u) { u.setWlanCommMode(2); },
        {HEAD, "458877:48-6f-6d-65", "458878:2", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"NoChannelInInfrastructureMode", [](auto &, auto &u) { u.setChannel(6); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:1", "458880:1", TAIL("12")}},
    CommandCase{"Enterprise7", [](auto &, auto &u) { enterprise(u, 7, 2); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:7", "458880:4", "459377:75-73-65-72",
         "459378:70-61-73-73", TAIL("12")}},
    CommandCase{"Enterprise13WithServerID", [](auto &, auto &u) { enterprise(u, 13, 2); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:13", "458880:4", "459377:75-73-65-72",
         "459378:70-61-73-73", "459337:2", "459339:2", "459338:72-61-64-69-75-73", TAIL("12")}},
    CommandCase{"Enterprise15WithoutServerID", [](auto &, auto &u) { enterprise(u, 15, 1); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:15", "458880:4", "459377:75-73-65-72",
         "459378:70-61-73-73", "459337:2", "459339:1", TAIL("12")}},
    CommandCase{"Enterprise16WithServerID", [](auto &, auto &u) { enterprise(u, 16, 2); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:16", "458880:4", "459377:75-73-65-72",
         "459378:70-61-73-73", "459337:2", "459339:2", "459338:72-61-64-69-75-73", TAIL("12")}},
    CommandCase{"Enterprise17WithServerID", [](auto &, auto &u) { enterprise(u, 17, 2); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:17", "458880:4", "459377:75-73-65-72",
         "459340:3", "459339:2", "459338:72-61-64-69-75-73", TAIL("12")}},
    CommandCase{"Enterprise17WithoutServerID", [](auto &, auto &u) { enterprise(u, 17, 0); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:17", "458880:4", "459377:75-73-65-72",
         "459340:3", "459339:0", TAIL("12")}},
    CommandCase{"HeldBackPairsServerBeforeUser", [](auto &, auto &u) {
            // Only values too long for one object move behind the MAC; 459378 keeps its usual
            // place. Among those moved, the server ID comes first, although the user normally
            // precedes it.
            enterprise(u, 13, 2); u.setUserID(kLongUser); u.setServerID(kLongServer); },
        {HEAD, "458877:48-6f-6d-65", "458878:1", "458881:13", "458880:4", "459378:70-61-73-73",
         "459337:2", "459339:2", "458970.2:0", "458971.2:00:11:22:33:44:55", kServerHalf0,
         kServerHalf1, kUserHalf0, kUserHalf1, "458865:12"}}),
    caseName);
// clang-format on

struct RefusedCase
{
    const char *name;
    std::function<void(ZAVISettingInfo &, ZAVIUserSettings &)> change;
};

// One bad value withholds the entire command, not just its line. A raw quote would close the
// object's value early, and a line end would start another command.
class RefusedSetting : public ::testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedSetting, SendsNothing)
{
    // The conversion to a list carries the bad value along; the refusal comes from
    // makeSettingPJLCommand.
    const auto list = ZAVISetupMachine::settingInfoToArray(homeNetwork(GetParam().change));
    EXPECT_FALSE(ZAVISetupMachine::makeSettingPJLCommand(list));
}

// The keys passed here are all ten characters long, the length accepted for this size, so it is
// the wrong character that causes the refusal.
void wepHex(ZAVIUserSettings &u, const QString &key)
{
    u.setEncryption(2);
    u.setWepKeySize(1);
    u.setWepKeyType(1);
    u.setNetworkKey(key);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, RefusedSetting, ::testing::Values(
    RefusedCase{"MacWithQuote", [](auto &s, auto &) { s.deviceInfo().setMacAddress("00:11:22:33:44:55\""); }},
    RefusedCase{"MacWithLineEnd", [](auto &s, auto &) { s.deviceInfo().setMacAddress("00:11:22:33:44:55\r\n@PJL"); }},
    RefusedCase{"MacWithEscape", [](auto &s, auto &) { s.deviceInfo().setMacAddress("\x1B%-12345X"); }},
    RefusedCase{"MacTooShort", [](auto &s, auto &) { s.deviceInfo().setMacAddress("00:11:22"); }},
    RefusedCase{"NoMac", [](auto &s, auto &) { s.deviceInfo().setMacAddress(""); }},
    RefusedCase{"WepDigitsNotHexadecimal", [](auto &, auto &u) { wepHex(u, "12345678GZ"); }},
    RefusedCase{"WepDigitsWithQuote", [](auto &, auto &u) { wepHex(u, "1234\"67890"); }},
    RefusedCase{"WepDigitsWithNul", [](auto &, auto &u) { wepHex(u, QString("12345") + QChar(0) + "7890"); }},
    RefusedCase{"StaticAddressNotDotted", [](auto &, auto &u) {
        // 300 does not fit in one byte; the mask and gateway are valid, leaving the address as the
        // only reason.
        u.setIsStaticIP(true); u.setIPAddress("192.168.1.300"); u.setSubnetMask("255.255.255.0");
        u.setGateway("192.168.1.1"); }}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(SettingCommandLines, AcceptTheDeviceMacForms)
{
    // Colons, dashes or no separators are accepted, and so are mixed upper and lower case digits.
    for (const char *mac : {"00:11:22:33:44:55", "00-11-22-33-44-55", "001122334455", "aa:BB:cc:DD:ee:FF"}) {
        const auto list = ZAVISetupMachine::settingInfoToArray(
            homeNetwork([&](auto &s, auto &) { s.deviceInfo().setMacAddress(QString::fromLatin1(mac)); }));
        EXPECT_TRUE(ZAVISetupMachine::makeSettingPJLCommand(list)) << mac;
    }
}

TEST(SettingCommandLines, KeepSecretsOnlyAsHexadecimal)
{
    const auto list = ZAVISetupMachine::settingInfoToArray(homeNetwork([](auto &, auto &u) {
        enterprise(u, 13, 2);
        // The quote would end the value if written raw; as a byte it is just 22 between 74 and 50.
        u.setUserKey(QStringLiteral("Secret\"Pass"));
    }));
    const auto lines = ZAVISetupMachine::makeSettingPJLCommand(list);
    ASSERT_TRUE(lines);
    // Looks through all lines, so the key may not appear in clear under another object either.
    EXPECT_FALSE(lines->contains(QStringLiteral("Secret")));
    EXPECT_TRUE(lines->contains(QStringLiteral("459378:53-65-63-72-65-74-22-50-61-73-73")));
}

}   // namespace
