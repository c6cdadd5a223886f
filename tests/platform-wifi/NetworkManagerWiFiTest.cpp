#include "NetworkManagerWiFi.h"
#include "NetworkManagerStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QJsonObject scenario(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Wired and Wi-Fi both up; a stored WPA2 home network, a WEP network, a set-up network out of range.
const char homeScenario[] = R"({
  "devices": [{"interface": "eth0", "type": "ethernet", "active": true}, {"interface": "wlan0", "type": "wifi"}],
  "networks": [
    {"ssid": "Home", "security": "wpa2", "key": "home-key-1", "bssid": "00:1A:2B:03:4C:5D"},
    {"ssid": "Old", "security": "wep", "key": "abcde"},
    {"ssid": "Setup-ab_x1WA1234", "security": "wpa2", "key": "set-up-key", "visible": false}
  ],
  "connections": [
    {"ssid": "Home", "id": "Home network", "security": "wpa2", "secret": "home-key-1", "active": true},
    {"ssid": "Old", "security": "wep", "secret": "abcde"}
  ]
})";

class NetworkManagerWiFiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = standIn.start(scenario(homeScenario));
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use an
        // empty `wifi`.
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        wifi.emplace();   // through the bus address setting
    }

    WiFiAccessPoint accessPointNamed(const QString &ssid)
    {
        const auto device = wifi->wifiDevice();
        // A missing device is turned into a failed list, so both kinds of failure meet the same
        // check below.
        const auto list = device ? wifi->scan(device.value(), 2s) : device.failed<QList<WiFiAccessPoint>>();
        EXPECT_TRUE(list) << list.reason().toStdString();
        for (const WiFiAccessPoint &ap : list.value())
            if (list && ap.ssid == ssid)
                return ap;
        return {};
    }

    NetworkManagerStandIn standIn;
    std::optional<NetworkManagerWiFi> wifi;
};

TEST_F(NetworkManagerWiFiTest, ReadsTheActiveWiFiBehindAnActiveWiredConnection)
{
    const auto active = wifi->activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->interfaceName, "wlan0");
    EXPECT_EQ(active->connection.id, "Home network");
    EXPECT_EQ(active->connection.ssid, "Home");
    EXPECT_EQ(active->connection.keyManagement, "wpa-psk");
    EXPECT_EQ(active->connection.ipv4Method, "auto");
    // The scenario writes this address in capitals; the client is expected to give it in lower
    // case.
    EXPECT_EQ(active->accessPoint.bssid, "00:1a:2b:03:4c:5d");
    EXPECT_EQ(active->accessPoint.mode, WiFiAccessPoint::modeInfrastructure);
    // A WPA2 network announces itself in the RSN flags alone, so the WPA flags stay zero.
    EXPECT_EQ(active->accessPoint.wpaFlags, 0u);
    EXPECT_TRUE(active->accessPoint.rsnFlags & WiFiAccessPoint::PairCcmp);
    const auto key = wifi->storedKey(active->connection);
    ASSERT_TRUE(key) << key.reason().toStdString();
    EXPECT_EQ(key.value(), "home-key-1");
}

TEST_F(NetworkManagerWiFiTest, ReadsAWepKeyFromItsOwnField)
{
    const auto device = wifi->wifiDevice();
    ASSERT_TRUE(device);
    // The scenario starts with "Home" active, so "Old" has to be joined before activeWiFi() can
    // report it.
    const auto joined = wifi->join(device.value(), accessPointNamed("Old"), "abcde", 2s);
    ASSERT_TRUE(joined) << joined.reason().toStdString();
    const auto active = wifi->activeWiFi();
    ASSERT_TRUE(active);
    // NetworkManager has no key management for WEP, so "none" here does not mean an open network;
    // the key still has to be found.
    EXPECT_EQ(active->connection.keyManagement, "none");
    EXPECT_EQ(wifi->storedKey(active->connection).value(), "abcde");
}

TEST_F(NetworkManagerWiFiTest, ReportsWiFiSwitchedOff)
{
    ASSERT_TRUE(standIn.setWirelessEnabled(false));
    const auto active = wifi->activeWiFi();
    ASSERT_FALSE(active);
    EXPECT_EQ(active.reason(), "Wi-Fi is switched off");
}

TEST_F(NetworkManagerWiFiTest, ScanFindsASetUpNetworkOnlyOnceItIsInRange)
{
    EXPECT_TRUE(accessPointNamed("Setup-ab_x1WA1234").path.isEmpty());
    ASSERT_TRUE(standIn.showNetwork("Setup-ab_x1WA1234"));
    EXPECT_FALSE(accessPointNamed("Setup-ab_x1WA1234").path.isEmpty());
}

TEST_F(NetworkManagerWiFiTest, JoinsInMemoryAndReturnsToTheStoredConnection)
{
    // Taken before the join, because afterwards activeWiFi() reports the set-up network and the
    // way back would be lost.
    const auto before = wifi->activeWiFi();
    ASSERT_TRUE(before);
    ASSERT_TRUE(standIn.showNetwork("Setup-ab_x1WA1234"));
    const auto joined =
        wifi->join(before->devicePath, accessPointNamed("Setup-ab_x1WA1234"), "set-up-key", 2s);
    ASSERT_TRUE(joined) << joined.reason().toStdString();
    EXPECT_EQ(wifi->activeWiFi()->connection.ssid, "Setup-ab_x1WA1234");

    const auto back = wifi->activate(before->connection.path, before->devicePath, 2s);
    ASSERT_TRUE(back) << back.reason().toStdString();
    // The joined profile is removed only after the stored connection is active again; the event
    // list below fixes this order. Its key length 10 is that of "set-up-key".
    EXPECT_TRUE(wifi->leave(joined.value()));
    EXPECT_EQ(wifi->activeWiFi()->connection.path, before->connection.path);
    EXPECT_EQ(standIn.events(), (QStringList{"join Setup-ab_x1WA1234 key-length 10", "activate Home network",
                                             "delete Setup-ab_x1WA1234"}));
}

TEST_F(NetworkManagerWiFiTest, AFailedJoinLeavesNoProfileBehind)
{
    const auto device = wifi->wifiDevice();
    const auto joined = wifi->join(device.value(), accessPointNamed("Home"), "wrong-key", 2s);
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.reason(), "the network could not be joined");
    // The join has to clean up after itself: the test never calls leave(), yet a delete must
    // follow the failure.
    EXPECT_EQ(standIn.events(), (QStringList{"join Home key-length 9", "join failed", "delete Home"}));
}

TEST_F(NetworkManagerWiFiTest, RefusesToJoinAnEnterpriseNetworkWithAKey)
{
    // Built by hand, with no path, since the scenario has no such network. The empty event list
    // shows that the refusal comes before anything is asked of the daemon.
    WiFiAccessPoint enterprise;
    enterprise.ssid = "Office";
    enterprise.rsnFlags = WiFiAccessPoint::PairCcmp | WiFiAccessPoint::KeyManagement8021X;
    EXPECT_FALSE(wifi->join(wifi->wifiDevice().value(), enterprise, "key", 1s));
    EXPECT_TRUE(standIn.events().isEmpty());
}

TEST(NetworkManagerWiFiWithoutDaemon, AnswersWithAReasonInsteadOfHanging)
{
    NetworkManagerStandIn bus;
    ASSERT_TRUE(bus.start(scenario(R"({"devices": []})")).isEmpty());
    NetworkManagerWiFi wifi(bus.bus());
    const auto device = wifi.wifiDevice();
    ASSERT_FALSE(device);
    EXPECT_EQ(device.reason(), "the computer has no Wi-Fi device");
    bus.stop();
    // No connection of this name was ever opened, so QDBusConnection gives a disconnected object,
    // and the answer has to come from that check rather than from a call timing out.
    const auto active = NetworkManagerWiFi(QDBusConnection(QStringLiteral("not connected"))).activeWiFi();
    ASSERT_FALSE(active);
    EXPECT_EQ(active.reason(), "no connection to the system bus");
}

}   // namespace
