#include "NetworkManagerStandIn.h"
#include "QNWiFiInfoOfMac.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A null ssid marks a case that must give no information; the other three expected values are read
// only when it is set.
struct InfoCase
{
    const char *name;
    const char *scenario;   // JSON
    // The expected four entries, or nullptr for no information.
    const char *ssid, *key, *authentication, *encryption;
};

// Found by gtest through argument-dependent lookup, so it belongs in the namespace of InfoCase. A
// failure then shows the case's name instead of pointers.
void PrintTo(const InfoCase &c, std::ostream *os)
{
    *os << c.name;
}

// One stored, active Wi-Fi network of the given security, key and IPv4 method.
#define HOME(security, extra)                                                                                \
    R"({"networks": [{"ssid": "Home", "security": ")" security R"(", "key": "k3y-of-home")" extra R"(}],)"   \
    R"("connections": [{"ssid": "Home", "security": ")" security                                             \
    R"(", "secret": "k3y-of-home", "active": true}]})"

class WiFiInfoOfMac : public ::testing::TestWithParam<InfoCase>
{};

TEST_P(WiFiInfoOfMac, MapsTheActiveNetwork)
{
    const InfoCase &c = GetParam();
    NetworkManagerStandIn standIn;
    const QString failure = standIn.start(QJsonDocument::fromJson(c.scenario).object());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    QNWiFiInfoOfMac info;
    const auto dictionary = info.getWiFiInformationForWLANAssistant();
    // The object remembers the result of the last call, and an empty result is remembered like any
    // other.
    EXPECT_EQ(info.gotWiFiInfoDict(), dictionary);
    if (!c.ssid) {
        // If a dictionary does come back, its content is printed, which shows what was wrongly
        // accepted.
        EXPECT_FALSE(dictionary)
            << QJsonDocument::fromVariant(dictionary.value_or(QVariantMap())).toJson().data();
        // The checks below dereference the result, which is empty here.
        return;
    }
    ASSERT_TRUE(dictionary);
    // Compares the whole map, so an additional key fails the test just as a wrong value does.
    EXPECT_EQ(*dictionary, (QVariantMap{{"SSID", c.ssid},
                                        {"KeyMaterial", c.key},
                                        {"Authentication", c.authentication},
                                        {"Encryption", c.encryption}}));
}

// HOME puts the same security into the network and the stored connection; its second argument
// lands inside the network object after the key, so it must begin with a comma, as in the AdHoc
// case. A missing secret is fine for an open network, which gets an empty key, but a WPA2 network
// without one gives no information. Only "wpa-ccmp" and "wpa3" give plain AES; the other WPA kinds
// give "TKIP/AES". The WEP case passes an 11-character key unchanged, so key lengths are not
// checked at this stage.
INSTANTIATE_TEST_SUITE_P(
    Networks, WiFiInfoOfMac,
    ::testing::Values(
        InfoCase{"WiredAndWiFiBothActive",
                 R"({"devices": [{"interface": "eth0", "type": "ethernet", "active": true},
                             {"interface": "wlan0", "type": "wifi"}],
                 "networks": [{"ssid": "Home", "security": "wpa2", "key": "k3y-of-home"}],
                 "connections": [{"ssid": "Home", "security": "wpa2", "secret": "k3y-of-home", "active": true}]})",
                 "Home", "k3y-of-home", "WPAWPA2", "TKIP/AES"},
        InfoCase{"ManualIPv4",
                 R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "k"}],
                 "connections": [{"ssid": "Home", "security": "wpa2", "secret": "k", "ipv4": "manual", "active": true}]})",
                 nullptr, nullptr, nullptr, nullptr},
        InfoCase{"Open",
                 R"({"networks": [{"ssid": "Cafe", "security": "open"}],
                 "connections": [{"ssid": "Cafe", "security": "open", "secret": null, "active": true}]})",
                 "Cafe", "", "open", "none"},
        InfoCase{"Wep", HOME("wep", ""), "Home", "k3y-of-home", "open", "WEP"},
        InfoCase{"WpaWithCcmp", HOME("wpa-ccmp", ""), "Home", "k3y-of-home", "WPAWPA2", "AES"},
        InfoCase{"WpaWithTkipOnly", HOME("wpa-tkip", ""), "Home", "k3y-of-home", "WPAWPA2", "TKIP/AES"},
        InfoCase{"WpaAndWpa2Mixed", HOME("mixed", ""), "Home", "k3y-of-home", "WPAWPA2", "TKIP/AES"},
        InfoCase{"Wpa2", HOME("wpa2", ""), "Home", "k3y-of-home", "WPAWPA2", "TKIP/AES"},
        InfoCase{"Wpa3", HOME("wpa3", ""), "Home", "k3y-of-home", "WPA3", "AES"},
        InfoCase{"Enterprise", HOME("enterprise", ""), nullptr, nullptr, nullptr, nullptr},
        InfoCase{"Owe", HOME("owe", ""), nullptr, nullptr, nullptr, nullptr},
        InfoCase{"AdHoc", HOME("wpa2", R"(, "mode": 1)"), nullptr, nullptr, nullptr, nullptr},
        InfoCase{"NoStoredKey",
                 R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "k"}],
                 "connections": [{"ssid": "Home", "security": "wpa2", "secret": null, "active": true}]})",
                 nullptr, nullptr, nullptr, nullptr},
        InfoCase{"WiFiOff",
                 R"({"wirelessEnabled": false,
                 "networks": [{"ssid": "Home", "security": "wpa2", "key": "k"}],
                 "connections": [{"ssid": "Home", "security": "wpa2", "secret": "k", "active": true}]})",
                 nullptr, nullptr, nullptr, nullptr},
        InfoCase{"NoActiveWiFi",
                 R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "k"}],
                 "connections": [{"ssid": "Home", "security": "wpa2", "secret": "k"}]})",
                 nullptr, nullptr, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WiFiInfoDictionary, NeedsAllFourValues)
{
    // A null QString counts as missing, while an empty one is a value. The difference matters for
    // open networks, whose key is empty: if both were refused, no open network could be handed on.
    EXPECT_FALSE(QNWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations("Home", QString(), "open", "none"));
    EXPECT_TRUE(QNWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations("Home", "", "open", "none"));
}

TEST(WiFiInfoOfMacProperties, NameTheActiveConnection)
{
    NetworkManagerStandIn standIn;
    ASSERT_TRUE(standIn.start(QJsonDocument::fromJson(HOME("wpa2", "")).object()).isEmpty());
    QNWiFiInfoOfMac info;
    // This call looks up the active connection and fills the properties, so it has to come before
    // the getters below.
    ASSERT_TRUE(info.setEnableWiFiNetworkDeviceNameAndServiceName());
    EXPECT_EQ(info.networkDeviceName(), "wlan0");
    // This scenario gives the connection no id of its own, and its name is then the same as the
    // SSID.
    EXPECT_EQ(info.networkServiceName(), "Home");
    // The IPv4 method of the connection. "auto" is what the scenario yields when it names none;
    // the ManualIPv4 case above shows that "manual" rules a network out.
    EXPECT_EQ(info.networkConfigMethod(), "auto");
    // Only its presence is checked, as the scenario does not set an ID to compare with.
    EXPECT_FALSE(info.networkServiceID().isEmpty());
}

}   // namespace
