// The product research settings and serial numbers against a real snmpd, a scripted SNMP peer and
// the virtual USB bus.
#include "QNDeviceSetting.h"
#include "QNDictionaryKeys.h"
#include "QNSNMPController.h"
#include "Settings.h"
#include "SnmpCommunity.h"
#include "SnmpEngine.h"
#include "SnmpPeers.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Write = QNDeviceSetting::SettingWrite;

// The loopback address sends every exchange to whatever listens on the port in QN_SNMP_PORT. The
// maker name decides which community is used, so tests vary it, or take keys out, to reach the
// other branches.
QVariantMap networkDevice(const QString &maker = QStringLiteral("Norvale"))
{
    return {{QNKey::kUSBMFG, maker},
            {QNKey::kIsNetwork, true},
            {QNKey::kIsUSB, false},
            {QNKey::kIPAddressList, QVariantList{QStringLiteral("127.0.0.1")}}};
}

// Gives the two community branches different strings, so that a request shows which one was
// picked. Settings is one shared instance, so whoever calls this has to empty it again afterwards.
void useBrand()
{
    Settings::instance().setValues({{QNKey::kQNBrandCompany, QStringLiteral("Norvale")},
                                    {QStringLiteral("SNMPCommunityQNAsIs"), QStringLiteral("moorland")},
                                    {QStringLiteral("SNMPCommunityOem"), QStringLiteral("cobalty")}});
}

// Lists compare in order, so the sequence of writes is fixed here as well as their values.
// Switching off yields two writes instead of three, which is why a cloud service that was switched
// on earlier stays on.
TEST(KOCServerSettingWrites, SwitchesTheCloudServiceOnlyWhenSwitchingOn)
{
    EXPECT_EQ(QNDeviceSetting::kocServerSettingWrites(true),
              (QList<Write>{{QNDeviceSetting::kMyLumoSettingOID, 1},
                            {QNDeviceSetting::kKOCServerSettingOID, 1},
                            {QNDeviceSetting::kKOCOpeHistorySettingOID, 1}}));
    EXPECT_EQ(QNDeviceSetting::kocServerSettingWrites(false),
              (QList<Write>{{QNDeviceSetting::kKOCServerSettingOID, 0},
                            {QNDeviceSetting::kKOCOpeHistorySettingOID, 0}}));
}

// One raw reading and what three functions derive from it. Value 2 shows they are not
// interchangeable: its status is 1 like that of value 1, but it has no message.
struct StatusCase
{
    int value;
    bool failed;
    // -1 stands for a failed read, whatever the value holds.
    int status;
    const char *message;
    bool newValue;
};

class ServerSettingRules : public ::testing::TestWithParam<StatusCase>
{};

// Bits above the low byte are dropped before the value is judged: 0x101 leaves 1 and so counts as
// on, while 0x100 leaves 0 and counts as off.
TEST_P(ServerSettingRules, StatusMessageAndToggleFollowTheLowByte)
{
    const auto &c = GetParam();
    EXPECT_EQ(QNDeviceSetting::kocInitStatusOf(c.value, c.failed), c.status);
    // After a failed read there is no value to build a message or a toggle from, so such a row
    // checks the status alone and its last two fields are just filler.
    if (!c.failed) {
        EXPECT_EQ(QString(QNDeviceSetting::customizeMessageKey(c.value)), QString(c.message));
        EXPECT_EQ(QNDeviceSetting::customizeNewValue(c.value), c.newValue);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, ServerSettingRules, ::testing::Values(
    StatusCase{0, false, 0, "KOC_LOG_ENABLE_MESSAGE", true},
    StatusCase{1, false, 1, "KOC_LOG_DISABLE_MESSAGE", false},
    StatusCase{2, false, 1, "", false},
    StatusCase{0x100, false, 0, "KOC_LOG_ENABLE_MESSAGE", true},   // only the low byte counts
    StatusCase{0x101, false, 1, "KOC_LOG_DISABLE_MESSAGE", false},
    StatusCase{1, true, -1, "", false}));
// clang-format on

struct AfterInstallCase
{
    bool isUSB;
    int status;
    bool historyFailed;
    // The history value counts only if historyFailed is false; otherwise the 0 in the row means
    // nothing.
    int history;
    bool onAfterHistory;
    bool onAndScreen;
};

class AfterInstallation : public ::testing::TestWithParam<AfterInstallCase>
{};

// Both questions are put to each row, and no row answers yes to both. Status 0 is left to the
// function that also shows the screen, while status 1 with a readable history of 0 is left to the
// one that runs after the history read.
TEST_P(AfterInstallation, SwitchesOnWhereTheProgrammeIsOffOrHalfOn)
{
    const auto &c = GetParam();
    EXPECT_EQ(QNDeviceSetting::shouldSwitchOnAfterHistoryRead(c.status, c.historyFailed, c.history),
              c.onAfterHistory);
    EXPECT_EQ(QNDeviceSetting::shouldSwitchOnAndShowScreen(c.isUSB, c.status), c.onAndScreen);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AfterInstallation, ::testing::Values(
    AfterInstallCase{false, 0, false, 0, false, true},   // off: on, and the screen
    AfterInstallCase{false, 1, false, 0, true, false},   // on but no history: history switched on
    AfterInstallCase{false, 1, false, 1, false, false},   // fully on: nothing
    AfterInstallCase{false, 1, true, 0, false, false},   // history unreadable: nothing
    AfterInstallCase{false, -1, false, 0, false, false},   // status unreadable: nothing
    AfterInstallCase{true, 0, false, 0, false, false}));   // a USB device gets no screen
// clang-format on

class DeviceSettingAgent : public ::testing::Test
{
protected:
    // One agent serves the whole suite, since starting a process for each test would be slow. The
    // port is known only from the agent object, so the environment variable is set after the
    // start.
    static void SetUpTestSuite()
    {
        agent = std::make_unique<Snmpd>();
        ASSERT_TRUE(agent->start()) << agent->log().toStdString();
        port = std::make_unique<TestSupport::ScopedEnv>("QN_SNMP_PORT", QString::number(agent->port()));
    }
    static void TearDownTestSuite()
    {
        // Reverse order of creation: the port setting goes before the agent it points to.
        port.reset();
        agent.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(agent);
        useBrand();
        // Each test begins with all three settings at 0, so a 1 found later was written by the
        // test itself.
        for (const QString &oid : {QNDeviceSetting::kMyLumoSettingOID, QNDeviceSetting::kKOCServerSettingOID,
                                   QNDeviceSetting::kKOCOpeHistorySettingOID})
            ASSERT_TRUE(agent->set(oid, 0));
    }
    // The brand values would otherwise stay in the shared settings for tests of other suites.
    void TearDown() override { Settings::instance().setValues({}); }

    // Static because the test framework builds a new fixture object for each test, while the agent
    // has to outlive them all.
    static std::unique_ptr<Snmpd> agent;
    static std::unique_ptr<TestSupport::ScopedEnv> port;
};

std::unique_ptr<Snmpd> DeviceSettingAgent::agent;
std::unique_ptr<TestSupport::ScopedEnv> DeviceSettingAgent::port;

// The two makers take the write path through both community branches, and the result has to be the
// same for each.
TEST_F(DeviceSettingAgent, SwitchingOnWritesAllThreeAndOffLeavesTheCloudService)
{
    for (const QString &maker : {QStringLiteral("Norvale"), QStringLiteral("Fabrikam")}) {
        // Called by hand to put the settings back to 0 for each maker. Without it the second round
        // would find the cloud service still at 1 from the first, and the check below would pass
        // without a write.
        SetUp();
        const QVariantMap device = networkDevice(maker);
        QNDeviceSetting::sendKOCServerSetting(device, true);
        EXPECT_EQ(agent->get(QNDeviceSetting::kMyLumoSettingOID), "1") << qPrintable(maker);
        EXPECT_EQ(agent->get(QNDeviceSetting::kKOCServerSettingOID), "1");
        EXPECT_EQ(agent->get(QNDeviceSetting::kKOCOpeHistorySettingOID), "1");

        // The cloud service must still read 1 here, since the list for switching off does not
        // contain it.
        QNDeviceSetting::sendKOCServerSetting(device, false);
        EXPECT_EQ(agent->get(QNDeviceSetting::kMyLumoSettingOID), "1");
        EXPECT_EQ(agent->get(QNDeviceSetting::kKOCServerSettingOID), "0");
        EXPECT_EQ(agent->get(QNDeviceSetting::kKOCOpeHistorySettingOID), "0");
    }
}

TEST_F(DeviceSettingAgent, ReadsTheSettingsAndTheSerialNumber)
{
    // Just one setting is raised. The history stays at 0 from SetUp, so a mix-up of the two object
    // identifiers would show.
    ASSERT_TRUE(agent->set(QNDeviceSetting::kKOCServerSettingOID, 1));
    bool failed = true;
    EXPECT_EQ(QNDeviceSetting::getKOCServerSetting(networkDevice(), &failed), 1);
    EXPECT_FALSE(failed);
    // Set to true before each read, so that the false afterwards proves the call reported success.
    // The 0 that follows is then a real value and not a failure.
    failed = true;
    EXPECT_EQ(QNDeviceSetting::getKOCOpeHistorySetting(networkDevice(), &failed), 0);
    EXPECT_FALSE(failed);
    failed = true;
    EXPECT_EQ(QNDeviceSetting::getDeviceSerialNumber(networkDevice(), &failed), "SERIAL-1");
    EXPECT_FALSE(failed);
}

TEST_F(DeviceSettingAgent, ADeviceWithoutAddressIsAFailedReadAndGetsNoWrites)
{
    QVariantMap device = networkDevice();
    device.remove(QNKey::kIPAddressList);
    bool failed = false;
    // A failed read returns 0 too, the same number as a setting that is off, so callers have to
    // look at the flag to tell them apart.
    EXPECT_EQ(QNDeviceSetting::getKOCServerSetting(device, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(QNDeviceSetting::getDeviceSerialNumber(device, &failed), "");
    EXPECT_TRUE(failed);
    // With no address there is nowhere to send to; the agent, still at 0 from SetUp, shows that
    // nothing arrived.
    QNDeviceSetting::sendKOCServerSetting(device, true);
    EXPECT_EQ(agent->get(QNDeviceSetting::kKOCServerSettingOID), "0");
}

struct CommunityCase
{
    const char *maker;   // nullptr: no "USB_MFG"
    const char *community;
};

// The brand is matched on the whole name without regard to case: "NORVALE" gets "moorland", but
// "Norvale Inc" falls to the other community, as does a device with no maker at all.
class CommunityPerDevice : public ::testing::TestWithParam<CommunityCase>
{};

// Whatever community an earlier exchange (another device, another screen) left behind, each read
// asks with the community of the device's own brand.
TEST_P(CommunityPerDevice, EachExchangeUsesTheCommunityOfTheDevicesBrand)
{
    const auto &c = GetParam();
    useBrand();
    const QByteArray expected = c.community;
    // Serves twice: as the community left behind before the read, and as the one that must not
    // appear in any request.
    const QByteArray other = expected == "moorland" ? "cobalty" : "moorland";
    // Answers every request with a setting of 1 and repeats its request ID, which the client needs
    // to pair answer and question. The lambda holds references to local variables, so they have to
    // be declared before the peer.
    ScriptedResponder peer([&](const QByteArray &request) {
        return QList<ScriptedResponder::Reply>{{Ber::response(
            Ber::requestId(request), {Ber::varBind(QNDeviceSetting::kKOCServerSettingOID, Ber::integer(1))},
            0, 0, expected)}};
    });
    TestSupport::ScopedEnv port("QN_SNMP_PORT", QString::number(peer.port()));
    // Plants the wrong brand's community on purpose. For "Norvale" the expected one is "moorland",
    // so the "cobalty" one is set here and the read has to replace it.
    snmpSetCommunity(other == "moorland" ? snmpCommunityForQNAsIs() : snmpCommunityForOem());

    QVariantMap device = networkDevice();
    // Taken out altogether, so that the nullptr row tests a missing key and not an empty name.
    device.remove(QNKey::kUSBMFG);
    if (c.maker)
        device.insert(QNKey::kUSBMFG, QString(c.maker));
    bool failed = true;
    EXPECT_EQ(QNDeviceSetting::getKOCServerSetting(device, &failed), 1);
    EXPECT_FALSE(failed);
    // With no recorded requests the loop below would pass without checking anything.
    ASSERT_FALSE(peer.requests().isEmpty());
    for (const QByteArray &request : peer.requests()) {
        // The community travels as plain text in these SNMP messages, so a search of the raw bytes
        // is enough.
        EXPECT_TRUE(request.contains(expected));
        EXPECT_FALSE(request.contains(other));
    }
    // This suite has no TearDown of its own, so the shared settings are emptied here.
    Settings::instance().setValues({});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Makers, CommunityPerDevice, ::testing::Values(
    CommunityCase{"Norvale", "moorland"},
    CommunityCase{"NORVALE", "moorland"},   // case does not matter
    CommunityCase{"Fabrikam", "cobalty"},
    CommunityCase{"Norvale Inc", "cobalty"},
    CommunityCase{nullptr, "cobalty"}));
// clang-format on

class USBSerialNumber : public VirtualBusTest
{};

// The device map also carries an IP address, so the USB route must follow from kIsUSB and not from
// the lack of an address. The URI holds the model name with "%20" where the attached printer has a
// space.
TEST_F(USBSerialNumber, ComesFromThePrinterOverPJL)
{
    attach(printerDescription("a", "Inkwell 200", "A1B2C3", 0x14100000));
    const QVariantMap device{
        {QNKey::kIsUSB, true},
        {QNKey::kDeviceURI, QStringLiteral("usb://Fabrikam/Inkwell%20200?serial=A1B2C3")},
        {QNKey::kIPAddressList, QVariantList{QStringLiteral("127.0.0.1")}}};
    bool failed = true;
    EXPECT_EQ(QNDeviceSetting::getDeviceSerialNumber(device, &failed), "A1B2C3");
    EXPECT_FALSE(failed);
}

// Unlike a network device without an address, an absent USB printer is not reported as a failure:
// the flag turns false and the empty string is the only sign.
TEST_F(USBSerialNumber, IsEmptyForAPrinterThatIsNotThere)
{
    const QVariantMap device{{QNKey::kIsUSB, true},
                             {QNKey::kDeviceURI, QStringLiteral("usb://Fabrikam/Inkwell%20200?serial=GONE")}};
    bool failed = true;
    EXPECT_EQ(QNDeviceSetting::getDeviceSerialNumber(device, &failed), "");
    EXPECT_FALSE(failed);
}

}   // namespace
