/*
 * Checks the side of the hand-over that talks to the device: how QNMachineWiFiSetter types the
 * home network, how long it waits for the device's address, and what happens when it sends the
 * settings. The first tests need no clock or device, as they only read back what the setter
 * stored. The waiting tests use a clock that posts the announcement itself during one of the
 * setter's pauses. The exchange tests point the setter at a loopback address and port through
 * environment variables, which have to be set before the exchange starts.
 */
#include "AvahiEnvironment.h"
#include "Clock.h"
#include "QNDevice.h"
#include "QNMachineWiFiSetter.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"
#include "deviceObserverOfWLANWizard.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The device observer browses: only ever the private avahi-daemon.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// An empty optional means that the setter holds no value for that field, either because it does
// not apply or because typing the network stopped before it.
struct AccessPointCase
{
    const char *authentication, *encryption, *key;
    bool accepted;
    std::optional<int> auth, encrypt, wepSize, wepEncode;
};

class AccessPointInformation : public ::testing::TestWithParam<AccessPointCase>
{};

TEST_P(AccessPointInformation, TypesTheNetworkAndKeepsNameAndKey)
{
    const AccessPointCase &c = GetParam();
    QNMachineWiFiSetter setter;
    // A refused network is not wiped: name and key are stored in every case, and so are the types
    // found before the refusal. "WPAWPA2" with "GCMP" keeps authentication type 3 but has no
    // encryption type.
    EXPECT_EQ(setter.setAccessPointInfromationWithSSID(QString("Home"), QString(c.authentication),
                                                       QString(c.encryption), QString(c.key)),
              c.accepted);
    EXPECT_EQ(setter.targetSSID(), "Home");
    EXPECT_EQ(setter.targetNetworkKey(), c.key);
    EXPECT_EQ(setter.targetAuthType(), c.auth);
    EXPECT_EQ(setter.targetEncryptType(), c.encrypt);
    EXPECT_EQ(setter.targetNetworkKeyWEPSizeType(), c.wepSize);
    EXPECT_EQ(setter.targetNetworkKeyWEPEncodeType(), c.wepEncode);
}

// WEP keys are told apart by length: 5 or 13 characters are text, 10 or 26 are hexadecimal digits.
// So "abcde" and "0123456789" share size type 1 but differ in encoding type, 2 against 1. Eight
// characters fit neither form, so that network is refused after both its types are set. WPA keys
// get no WEP values.
INSTANTIATE_TEST_SUITE_P(
    Networks, AccessPointInformation,
    ::testing::Values(AccessPointCase{"open", "none", "", true, 1, 1, {}, {}},
                      AccessPointCase{"WPAWPA2", "AES", "k3y-of-home", true, 3, 4, {}, {}},
                      AccessPointCase{"WPAWPA2", "TKIP/AES", "k3y-of-home", true, 3, 8, {}, {}},
                      AccessPointCase{"open", "WEP", "abcde", true, 1, 2, 1, 2},
                      AccessPointCase{"open", "WEP", "abcdefghijklm", true, 1, 2, 2, 2},
                      AccessPointCase{"open", "WEP", "0123456789", true, 1, 2, 1, 1},
                      AccessPointCase{"shared", "WEP", "0123456789abcdef0123456789", true, 2, 2, 2, 1},
                      AccessPointCase{"open", "WEP", "abcdefgh", false, 1, 2, {}, {}},   // no WEP key length
                      AccessPointCase{"WPA3", "AES", "k3y-of-home", false, {}, {}, {}, {}},
                      AccessPointCase{"WPAWPA2", "GCMP", "k3y-of-home", false, 3, {}, {}, {}}));

TEST(AccessPointInformationSet, IgnoresAMissingNameAuthenticationOrEncryption)
{
    QNMachineWiFiSetter setter;
    // One missing value drops the whole call, so even the name that was given is not stored.
    setter.setSSID(QString("Home"), std::nullopt, QString("AES"), QString("key"));
    EXPECT_TRUE(setter.targetSSID().isEmpty());
    setter.setSSID(QString("Home"), QString("WPA3"), QString("AES"), QString("k3y-of-home"));
    EXPECT_EQ(setter.targetSSID(), "Home");   // a WPA3 network is still handed over by name and key
    EXPECT_EQ(setter.targetNetworkKey(), "k3y-of-home");
}

// The device announces itself at a given time; the clock moves only when the setter pauses.
class AnnouncingClock : public ManualClock
{
public:
    void sleepFor(Duration duration) override
    {
        ManualClock::sleepFor(duration);
        // Time has moved before this test, so an announcement due within a pause is posted at the
        // end of it. The value is reset before posting, so the device announces itself only once.
        if (announceAt && now().time_since_epoch() >= *announceAt) {
            announceAt.reset();
            NotificationCenter::defaultCenter().post(deviceObserverOfWLANWizard::addDBDeviceNotification,
                                                     this,
                                                     {{QNDeviceKey::ipAddressList, QStringList{"10.0.0.7"}}});
        }
    }
    // Time on this clock from which the device is announced; empty means it never is.
    std::optional<std::chrono::seconds> announceAt;
};

// The time-out is in seconds, and waited is what the clock must show at the end. An empty detected
// address means that no device was found.
struct WaitCase
{
    std::optional<std::chrono::seconds> announcement;
    int timeout;
    std::chrono::seconds waited;
    const char *detected;
};

class AddressWait : public ::testing::TestWithParam<WaitCase>
{
protected:
    void SetUp() override
    {
        // Skips before the clock is installed. TearDown runs after a skip too, and then only sets
        // the default again.
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        Clock::setCurrent(&clock);
    }
    void TearDown() override { Clock::setCurrent(nullptr); }
    AnnouncingClock clock;
};

TEST_P(AddressWait, ChecksEveryThreeSecondsUntilTheTimeOut)
{
    const WaitCase &c = GetParam();
    // Has to be set before the wait starts, as only the setter's own pauses move this clock.
    clock.announceAt = c.announcement;
    QNMachineWiFiSetter setter;
    setter.startSetMachineIPAddress(QStringList{"Maker Model 1"}, c.timeout);
    EXPECT_EQ(clock.now().time_since_epoch(), c.waited);
    EXPECT_EQ(setter.machineIPAddress(), c.detected);
}

// With an announcement due at 7 s, the pauses take the clock to 3, 6 and 9 s. The post comes in
// the third pause, so the address is found at 9 s. Without an announcement the full 60 s pass, and
// a time-out of 0 ends the wait without any pause.
INSTANTIATE_TEST_SUITE_P(Announcements, AddressWait,
                         ::testing::Values(WaitCase{std::nullopt, 60, 60s, ""},
                                           WaitCase{7s, 60, 9s, "10.0.0.7"},   // found at the next check
                                           WaitCase{std::nullopt, 0, 0s, ""}));

TEST(SetupExchange, UsesTheSetUpAddressAndFailsWithoutADevice)
{
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    ManualClock clock;
    Clock::setCurrent(&clock);
    // Listening for a moment yields a port that is free on this computer. After closing, a
    // connection to it is refused at once, so the test needs no network time-out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Read before close(), since a closed server reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();   // nothing listens there any more
    // Both settings last until the end of the test and so cover the whole exchange.
    TestSupport::ScopedEnv address("QN_WIRELESS_SETUP_ADDRESS", "127.0.0.1");
    TestSupport::ScopedEnv portSetting("QN_WIRELESS_SETUP_PORT", QString::number(port));

    QNMachineWiFiSetter setter;
    setter.setSSID(QString("Home"), QString("WPAWPA2"), QString("AES"), QString("k3y-of-home"));
    EXPECT_FALSE(setter.setupMachineWiFiSettingHttp(QStringList{"Maker Model 1"}, 6, nullptr));
    // No device was announced, so the setter falls back on the set-up address, and it keeps that
    // address although the exchange failed.
    EXPECT_EQ(setter.machineIPAddress(), "127.0.0.1");
    Clock::setCurrent(nullptr);
}

// The name and key reach a device in set-up mode, also for a network whose security the device's
// settings cannot name (WPA3).
class SetupExchangeWithDevice : public ::testing::TestWithParam<const char *>
{};

TEST_P(SetupExchangeWithDevice, HandsTheNameAndKeyToTheDevice)
{
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    ManualClock clock;
    Clock::setCurrent(&clock);
    VirtualDeviceProcess device;
    ASSERT_EQ(device.start(R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",)"
                           R"( "setup": {"address": "127.0.0.1", "port": 0}}]})",
                           "nv: setup https://", 1),
              QString());
    // Port 0 in the description lets the device choose a free port, which is then read from its
    // output and passed on through the environment.
    const QString port = QRegularExpression(QStringLiteral("https://127\\.0\\.0\\.1:(\\d+)/"))
                             .match(QString::fromUtf8(device.output))
                             .captured(1);
    TestSupport::ScopedEnv address("QN_WIRELESS_SETUP_ADDRESS", "127.0.0.1");
    TestSupport::ScopedEnv portSetting("QN_WIRELESS_SETUP_PORT", port);

    QNMachineWiFiSetter setter;
    // For "WPA3" no authentication type can be set, but name and key are stored, and these are
    // what the device reports receiving.
    setter.setSSID(QString("Home"), QString(GetParam()), QString("AES"), QString("k3y-of-home"));
    // A time-out of 0 goes to the exchange without waiting for an announcement.
    EXPECT_TRUE(setter.setupMachineWiFiSettingHttp(QStringList{"Norvale NV-2450DW"}, 0, nullptr));
    // The device prints only the length of the key: "k3y-of-home" has 11 characters.
    EXPECT_TRUE(device.waitForOutput("nv: setup received ssid \"Home\" key length 11", 1))
        << device.output.constData();
    Clock::setCurrent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Authentications, SetupExchangeWithDevice, ::testing::Values("WPAWPA2", "WPA3"));

}   // namespace
