// The scan and setting sequences against the virtual device's wireless side on the virtual bus:
// polls, fallbacks, report codes, the switch back to wired, and replies in pieces, long or behind
// stale data. The device reports what it received; the manual clock keeps the waits short.
#include "TestSupport.h"
#include "VirtualBusFixture.h"
#include "ZAVISetupMachineController.h"
#include "ZAVITranslate.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kModel = QStringLiteral("Fabrikam WL-100");
// Not passed to the device by the fixture, so it has to equal the address the virtual device
// reports by itself; the scan test compares the two.
const QString kMac = QStringLiteral("00:80:92:AB:CD:EF");

// Describes one network for the virtual device. The optional accepts object names values the
// network takes in place of the listed ones: listed with enc 4 but accepting enc 3, it refuses the
// first setting and applies the fallback.
QJsonObject network(const QString &ssid, int auth, int enc, const QString &key,
                    const QJsonObject &accepts = {})
{
    QJsonObject object{{"ssid", ssid}, {"auth", auth}, {"enc", enc}, {"key", key}, {"channel", 6}};
    if (!accepts.isEmpty())
        object["accepts"] = accepts;
    return object;
}

class WirelessDevice : public VirtualBusTest
{
protected:
    // A printer whose wireless side has these settings on top of one WPA2 network "Home".
    std::shared_ptr<VirtualPrinter> attachWireless(QJsonObject wireless = {})
    {
        // Fills in "Home" just when the test brings no list of its own, so a test can change the
        // status or scan behaviour without repeating the network.
        if (!wireless.contains("networks"))
            wireless["networks"] = QJsonArray{network("Home", 19, 4, "passphrase")};
        QJsonObject description = printerDescription("wireless", kModel, "W1", 0x01100000);
        description["wireless"] = wireless;
        device = attach(description);
        // Built after the printer is attached and given the same model name as its description. A
        // second call replaces both the device and the controller, which lets a test loop over
        // several devices.
        controller = std::make_unique<ZAVISetupMachineController>(kModel);
        start = clock.now();
        return device;
    }

    // The setting the screens make of a network taken from the device's list.
    void choose(const QString &ssid, int auth, int enc, const QString &key)
    {
        ZAVIUserSettings &u = setting.userSettings();
        u.setSsid(ssid);
        u.setWlanMode(1);
        u.setWlanCommMode(1);
        u.setAuthentication(auth);
        u.setEncryption(enc);
        u.setNetworkKey(key);
        setting.setIsSimpleWiz(true);
        // Goes into the setting as the screens would take it from the device line of a scan.
        setting.deviceInfo().setMacAddress(kMac);
    }

    int runSetting() { return controller->setAndGetStatusWirelessNetworkSetting(setting); }
    Clock::Duration elapsed() const
    {
        return std::chrono::duration_cast<Clock::Duration>(clock.now() - start);
    }
    // Keeps the device's report lines that contain the text, so tests can count events or look at
    // the objects of one job.
    QStringList reports(const QString &containing) const { return device->reports().filter(containing); }

    std::shared_ptr<VirtualPrinter> device;
    std::unique_ptr<ZAVISetupMachineController> controller;
    ZAVISettingInfo setting;
    std::chrono::steady_clock::time_point start;
};

TEST_F(WirelessDevice, AppliesTheSettingAfterTheBusyPolls)
{
    // Two busy polls and the one that succeeds, at 15 seconds each, give the 45 seconds below.
    attachWireless({{"status", QJsonObject{{"polls", 2}}}});
    choose("Home", 19, 4, "passphrase");
    EXPECT_EQ(runSetting(), 0);
    EXPECT_EQ(elapsed(), 45s);
    ASSERT_EQ(reports("setting applied").size(), 1);
    EXPECT_TRUE(reports("setting applied")[0].endsWith("458865:12"));
    // This object opens the switch back to wired, so its absence shows that a success leaves the
    // device on the wireless side.
    EXPECT_TRUE(reports("459138.2:0").isEmpty());
}

TEST_F(WirelessDevice, AppliesALongPassphraseSentInHalves)
{
    // 63 characters, the longest WPA passphrase. The three runs of different letters make a lost,
    // repeated or swapped half give another key, which the network would refuse.
    const QString key = QString(20, 'A') + QString(20, 'b') + QString(23, 'C');
    attachWireless({{"networks", QJsonArray{network("Home", 19, 4, key)}}});
    choose("Home", 19, 4, key);
    EXPECT_EQ(runSetting(), 0);
    EXPECT_EQ(reports("setting applied").size(), 1);
}

TEST_F(WirelessDevice, FallsBackFromAesToTkipForAMixedModeNetwork)
{
    // Listed as encryption 4 but taking 3: the first pass is refused, the second is applied, and 3
    // stays in the model.
    attachWireless({{"networks", QJsonArray{network("Home", 19, 4, "passphrase", {{"enc", 3}})}}});
    choose("Home", 19, 4, "passphrase");
    setting.userSettings().setIsEncMixedMode(true);
    EXPECT_EQ(runSetting(), 0);
    EXPECT_EQ(reports("setting refused").size(), 1);
    EXPECT_EQ(reports("setting applied").size(), 1);
    EXPECT_EQ(setting.userSettings().encryption(), 3);
}

TEST_F(WirelessDevice, FallsBackFromOpenToSharedKey)
{
    // Listed with authentication 1 but taking 2, so the pass with the listed value is refused and
    // the shared key pass succeeds.
    attachWireless({{"networks", QJsonArray{network("Lab", 1, 2, "abcde", {{"auth", 2}})}}});
    choose("Lab", 1, 2, "abcde");
    setting.userSettings().setWepKeySize(1);
    setting.userSettings().setWepKeyType(2);
    EXPECT_EQ(runSetting(), 0);
    EXPECT_EQ(reports("setting refused").size(), 1);
    EXPECT_EQ(setting.userSettings().authentication(), 2);
}

TEST_F(WirelessDevice, AppliesAStaticAddress)
{
    attachWireless();
    choose("Home", 19, 4, "passphrase");
    ZAVIUserSettings &u = setting.userSettings();
    u.setIsStaticIP(true);
    u.setIPAddress("192.168.1.10");
    u.setSubnetMask("255.255.255.0");
    u.setGateway("192.168.1.1");
    EXPECT_EQ(runSetting(), 0);
    ASSERT_EQ(reports("setting applied").size(), 1);
    EXPECT_TRUE(reports("setting applied")[0].contains("458967.2:C0-A8-01-0A"));
}

struct ReportCase
{
    const char *name;
    // A text and not a number, so that a case can make the device answer with nothing or with
    // something that is no number.
    const char *reportCode;
    bool advanced;
    int expected;
    bool backToWired;
};

class RefusedByTheDevice : public WirelessDevice, public ::testing::WithParamInterface<ReportCase>
{};

// The key does not match the one of "Home", so the device itself refuses the setting and then
// gives the scripted code. As a refusal must not return 0, the codes "0" and "x" both become 2; an
// empty code counts as a communication failure.
TEST_P(RefusedByTheDevice, EndsWithTheReportCode)
{
    const auto &c = GetParam();
    attachWireless({{"status", QJsonObject{{"reportCode", c.reportCode}}}});
    choose("Home", 19, 4, "wrong key");
    setting.setIsAdvanced(c.advanced);
    EXPECT_EQ(runSetting(), c.expected);
    EXPECT_EQ(reports("setting refused").size(), 1);   // no fallback applies to WPA2 with AES
    EXPECT_EQ(!reports("back to wired").isEmpty(), c.backToWired);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, RefusedByTheDevice, ::testing::Values(
    ReportCase{"WrongKey", "4", false, 4, true},
    ReportCase{"WrongKeyOnTheAdvancedPath", "4", true, 4, false},
    ReportCase{"ZeroAfterARefusalIsNoSuccess", "0", false, 2, true},
    ReportCase{"EmptyCode", "", false, -1, false},
    ReportCase{"NotANumber", "x", false, 2, true}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WirelessDevice, SilentStatusIsACommunicationFailureOrAnOptionError)
{
    // The option decides what a silent device means: "0" gives -2, while "1" and null give -1.
    const std::pair<QJsonValue, int> cases[] = {{"1", -1}, {"0", -2}, {QJsonValue::Null, -1}};
    for (const auto &[option, expected] : cases) {
        // Attaches a new device with its own controller in each round, so the reports checked
        // below belong to that round alone.
        attachWireless({{"status", QJsonObject{{"silent", true}}}, {"option", option}});
        choose("Home", 19, 4, "passphrase");
        EXPECT_EQ(runSetting(), expected) << option.toString().toStdString();
        EXPECT_TRUE(reports("back to wired").isEmpty());
    }
}

TEST_F(WirelessDevice, AnswersTheWirelessOption)
{
    attachWireless({{"option", "0"}});
    // The answer is handed on as text, unchanged. It is the same "0" that turns a communication
    // failure into -2.
    EXPECT_EQ(controller->wifiOptionAvailable(), QStringLiteral("0"));
}

TEST_F(WirelessDevice, KeepsSecretsOutOfTheLog)
{
    // Set before the controller is built, so that logging is on for the whole sequence.
    TestSupport::ScopedEnv debug("QN_DEBUG", QStringLiteral("1"));   // the log goes to stderr too
    // A silent status makes the run fail, and the log is then sure to hold at least the timeout
    // message.
    attachWireless({{"status", QJsonObject{{"silent", true}}}});
    choose("Corp", 13, 4, QString());
    setting.userSettings().setUserID(QStringLiteral("alice"));
    // The secret here is the user's password; choose() above gets an empty network key.
    setting.userSettings().setUserKey(QStringLiteral("TopSecretPassword"));
    setting.userSettings().setServerCertificate(0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runSetting(), -1);
    const QString log = QString::fromStdString(::testing::internal::GetCapturedStderr());
    // Proves that the log was captured. With an empty capture, the checks for missing secrets
    // would pass without showing anything.
    EXPECT_TRUE(log.contains(QStringLiteral("! Getting data is time out")));
    // Looks for the encoded form too, since a logged command could carry the password as hex
    // bytes.
    for (const QString &secret :
         {QStringLiteral("TopSecretPassword"), ZAVITranslate::hexDash("TopSecretPassword")})
        EXPECT_FALSE(log.contains(secret)) << qPrintable(log);
}

// A scan result mixes the device line, networks and certificates. The entries with a 458848.*
// value are the networks, so the others are skipped and the order is kept.
QStringList networkNames(const QVariantList &result)
{
    QStringList names;
    for (const QVariant &entry : result)
        if (entry.toMap().contains("458848.*"))
            names += entry.toMap().value("458848.*").toString();
    return names;
}

TEST_F(WirelessDevice, ScansNetworksCertificatesAndTheDeviceLine)
{
    // The name "a,b$c" contains the comma that separates values in a scan line; it has to come
    // back whole and must not shift the columns after it.
    attachWireless({{"networks", QJsonArray{network("Home", 19, 4, "p"), network("a,b$c", 1, 1, "")}},
                    {"certificates", QJsonArray{QJsonObject{{"index", 1}, {"name", "Lab client"}}}},
                    {"scan", QJsonObject{{"rounds", 2}}}});
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(elapsed(), 60s);   // two rounds still scanning, then the list
    EXPECT_EQ(networkNames(*result), (QStringList{"Home", "a,b$c"}));
    // The device line comes first and the certificates last, which is why the ends of the list are
    // read here.
    const QVariantMap deviceLine = result->front().toMap();
    EXPECT_EQ(deviceLine.value("458971.2").toString(), kMac);
    EXPECT_EQ(deviceLine.value("Auth").toString(), "7D043");
    EXPECT_EQ(deviceLine.value("459329").toInt(), 1);
    const QVariantMap certificate = result->back().toMap();
    // Certificate names arrive as hex bytes, unlike the network names above, and need decoding
    // before they can be compared.
    EXPECT_EQ(ZAVITranslate::UTF8StrToString(certificate.value("459332.*").toString()),
              QStringLiteral("Lab client"));
}

// The wireless settings that shape how the long scan reply is delivered; the test adds the extra
// networks itself.
struct ScanReplyCase
{
    const char *name;
    QJsonObject wireless;
};

class WholeScanReply : public WirelessDevice, public ::testing::WithParamInterface<ScanReplyCase>
{};

// A long reply must be read up to its real end, whether it comes at once, in pieces of 700 bytes
// with empty reads between them, or after an old reply. The old one also ends in a form feed, so
// stopping at the first one would return the wrong data.
TEST_P(WholeScanReply, KeepsEveryNetwork)
{
    QJsonObject wireless = GetParam().wireless;
    wireless["extraNetworks"] = 120;   // a reply of more than 3,072 bytes
    attachWireless(wireless);
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    ASSERT_TRUE(result);
    const QStringList names = networkNames(*result);
    // "Home" and the 120 extra networks. The first and last names show that neither end of the
    // reply was cut off.
    ASSERT_EQ(names.size(), 121);
    EXPECT_EQ(names.front(), "Home");
    EXPECT_EQ(names.back(), "NET-120");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, WholeScanReply, ::testing::Values(
    ScanReplyCase{"Long", {}},
    ScanReplyCase{"InPieces", {{"replies", QJsonObject{{"pieceBytes", 700}, {"gapReads", 1}}}}},
    ScanReplyCase{"BehindStaleData", {{"stale", "@PJL INFO OLD\r\nleft over\r\n\f"}}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(WirelessDevice, ParsesTheHalvesOfIncompleteScansTogether)
{
    // Eight networks and three lines before them (device labels, device values, network labels)
    // make eleven. The first five therefore reach just to "Two", and "Three" never arrives.
    QJsonArray networks;
    for (const char *name : {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"})
        networks.append(network(name, 1, 1, ""));
    // Eleven data lines, of which each incomplete answer holds the first five.
    attachWireless({{"networks", networks}, {"scan", QJsonObject{{"incompleteRounds", 5}}}});
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    ASSERT_TRUE(result);
    // Each attempt takes 20 seconds, and after the fifth the sequence makes do with what it has.
    EXPECT_EQ(elapsed(), 100s);   // five attempts
    const QStringList names = networkNames(*result);
    EXPECT_EQ(names.count("One"), 5);   // the list screen drops the repeats
    EXPECT_EQ(names.count("Two"), 5);
    EXPECT_FALSE(names.contains("Three"));
}

TEST_F(WirelessDevice, FailedScanGivesNothing)
{
    attachWireless({{"scan", QJsonObject{{"fails", true}}}});
    int status = -1;
    EXPECT_FALSE(controller->getWirelessNetworkScanDataArray(status));
    // The exchange with the device worked, so the status is 0; that the scan failed shows in the
    // missing list alone. Callers have to check both.
    EXPECT_EQ(status, 0);
}

}   // namespace
