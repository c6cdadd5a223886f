/*
 * Checks which typed texts count as a host name or an address, and what askDevice answers for a
 * device reached by such a text. A table of texts drives the first part. In the second part the
 * network is replaced by maps: Peer holds the device's replies and the fixture holds the names,
 * and both reach askDevice as callbacks. The callbacks log what they are asked, so the tests can
 * check the order of the questions and also that none was asked.
 */
#include "DeviceByAddress.h"

#include "Clock.h"
#include "QNDevice.h"
#include "WizardSequence.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *text;
    bool accepted;
    // googletest finds this function by argument-dependent lookup, so a failing case prints its
    // text in quotes; that keeps the empty text and the leading space visible.
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class HostOrAddress : public ::testing::TestWithParam<TextCase>
{};

TEST_P(HostOrAddress, AcceptsOnlyAHostNameOrAnAddress)
{
    // Decoding as UTF-8 matters for the one non-ASCII row: its two escaped bytes become a single
    // letter, which has to be refused. That literal is split in two because a hex escape would
    // otherwise take the following "c" as another digit.
    EXPECT_EQ(DeviceByAddress::isHostOrAddress(QString::fromUtf8(GetParam().text)), GetParam().accepted)
        << GetParam().text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, HostOrAddress, ::testing::Values(
    TextCase{"192.168.1.20", true},
    TextCase{"0.0.0.0", true},
    TextCase{"255.255.255.255", true},
    TextCase{"256.1.1.1", false},
    TextCase{"010.1.1.1", false},        // a leading zero reads as octal elsewhere
    TextCase{"1.2.3", false},            // a short form the resolver would widen
    TextCase{"123", false},
    TextCase{"fd00::20", true},
    TextCase{"::1", true},
    TextCase{"::ffff:192.168.1.20", true},
    TextCase{"fd00:::20", false},
    TextCase{"[fd00::20]", false},
    TextCase{"fe80::1%eth0", false},
    TextCase{"printer", true},
    TextCase{"printer.local", true},
    TextCase{"printer.local.", true},
    TextCase{"office-2.example.com", true},
    TextCase{"-printer", false},
    TextCase{"printer-", false},
    TextCase{"a..b", false},
    TextCase{"printer.local:161", false},
    TextCase{"ipp://printer.local/", false},
    TextCase{"printer local", false},
    TextCase{" printer", false},
    TextCase{"printer;reboot", false},
    TextCase{"dr\xc3\xbc""cker", false},
    TextCase{"", false},
    TextCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.local", false}));   // a 64-character label
// clang-format on

// The device's answers: a device ID per address and community, an ActiveIF per address.
struct Peer
{
    // Outer key address, inner key community. A missing community means silence, while a stored
    // empty string is a reply that names nothing.
    QMap<QString, QMap<QByteArray, QString>> deviceIDs;
    QMap<QString, qint64> activeIF;
    QList<QPair<QString, QByteArray>> asked;

    DeviceByAddress::DeviceIDReader idReader()
    {
        return [this](const QString &address, const QByteArray &community) -> std::optional<QString> {
            // Logged before the lookup, so attempts that get no reply are counted as well.
            asked.append({address, community});
            if (!deviceIDs.value(address).contains(community))
                return std::nullopt;
            return deviceIDs.value(address).value(community);
        };
    }
    DeviceChoiceFilter::ActiveIFReader interfaceReader()
    {
        // Ignores the community and leaves no trace in asked. An unknown address reports failure
        // and yields 0, the default of a missing map value.
        return [this](const QString &address, const QByteArray &, bool *failure) {
            *failure = !activeIF.contains(address);
            return activeIF.value(address);
        };
    }
};

class AskDevice : public ::testing::Test
{
protected:
    // The clock is shared by the whole process, and this one is a member of the fixture. TearDown
    // has to unset it before the member is destroyed, or a dangling pointer would remain.
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Only the typed text and the connection type vary: the searched models are always the single
    // "Acme X1", and the brand is "Acme".
    DeviceByAddress::Answer ask(const QString &text, int connectionType = ConnectionWiredLAN)
    {
        return DeviceByAddress::askDevice(text, {QStringLiteral("Acme X1")}, connectionType,
                                          QStringLiteral("Acme"), peer.idReader(), peer.interfaceReader(),
                                          [this](const QString &host) {
                                              // The log comes first, so a name without an entry
                                              // still shows as looked up. Such a name gives an
                                              // empty address list.
                                              resolved.append(host);
                                              return names.value(host);
                                          });
    }

    ManualClock clock;
    Peer peer;
    QMap<QString, QStringList> names;
    QStringList resolved;
};

TEST_F(AskDevice, ListsASearchedModelOnTheChosenNetworkWithItsRecord)
{
    names["printer.local"] = {"10.0.0.5", "fd00::5"};
    // The reply exists only under the second community, so the device is found only if the search
    // goes on after the first one stays silent.
    peer.deviceIDs["10.0.0.5"]["moorland"] = "MFG:Acme;MDL:X1;CMD:PJL;";
    peer.activeIF["10.0.0.5"] = 1;
    const DeviceByAddress::Answer answer = ask("printer.local");
    ASSERT_EQ(answer.verdict, DeviceByAddress::Verdict::Found);
    // The other brands' community is tried first, as the brand is not known yet.
    EXPECT_EQ(peer.asked,
              (QList<QPair<QString, QByteArray>>{{"10.0.0.5", "cobalty"}, {"10.0.0.5", "moorland"}}));
    EXPECT_EQ(answer.record.value(QNDeviceKey::displayName), "Acme X1");
    EXPECT_EQ(answer.record.value(QNDeviceKey::modelName), "Acme X1");
    EXPECT_EQ(answer.record.value(QNDeviceKey::usbMFG), "Acme");
    EXPECT_EQ(answer.record.value(QNDeviceKey::usbMDL), "X1");
    EXPECT_EQ(answer.record.value(QNDeviceKey::isNetwork), true);
    EXPECT_EQ(answer.record.value(QNDeviceKey::isUSB), false);
    // Both resolved addresses belong in the record, although only the first was asked.
    EXPECT_EQ(answer.record.value(QNDeviceKey::ipAddressList).toStringList(),
              (QStringList{"10.0.0.5", "fd00::5"}));
    // The URI keeps the name as typed instead of the address that answered.
    EXPECT_EQ(answer.record.value(QNDeviceKey::deviceURI), "socket://printer.local:9100");
}

struct VerdictCase
{
    const char *name;
    const char *deviceID;   // null: no answer
    qint64 activeIF;
    int connectionType;
    DeviceByAddress::Verdict verdict;
    friend void PrintTo(const VerdictCase &c, std::ostream *os) { *os << c.name; }
};

class AskDeviceVerdict : public AskDevice, public ::testing::WithParamInterface<VerdictCase>
{};

TEST_P(AskDeviceVerdict, SaysWhyADeviceIsNotListed)
{
    const VerdictCase &c = GetParam();
    // A null device ID stores nothing and ends in NoAnswer. An empty one is stored as a reply and
    // ends in OtherModel.
    if (c.deviceID)
        peer.deviceIDs["10.0.0.7"]["cobalty"] = QString::fromLatin1(c.deviceID);
    peer.activeIF["10.0.0.7"] = c.activeIF;
    EXPECT_EQ(ask("10.0.0.7", c.connectionType).verdict, c.verdict);
    // An address is not looked up.
    EXPECT_TRUE(resolved.isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Devices, AskDeviceVerdict, ::testing::Values(
    VerdictCase{"wireless", "MFG:Acme;MDL:X1;", 3, ConnectionWirelessLAN, DeviceByAddress::Verdict::Found},
    VerdictCase{"long keys", "MANUFACTURER:Acme;MODEL:X1;", 1, ConnectionWiredLAN, DeviceByAddress::Verdict::Found},
    VerdictCase{"silent", nullptr, 1, ConnectionWiredLAN, DeviceByAddress::Verdict::NoAnswer},
    VerdictCase{"another model", "MFG:Acme;MDL:X2;", 1, ConnectionWiredLAN, DeviceByAddress::Verdict::OtherModel},
    VerdictCase{"no identity", "", 1, ConnectionWiredLAN, DeviceByAddress::Verdict::OtherModel},
    VerdictCase{"wired but wireless chosen", "MFG:Acme;MDL:X1;", 1, ConnectionWirelessLAN,
                DeviceByAddress::Verdict::OtherConnection},
    VerdictCase{"wireless but wired chosen", "MFG:Acme;MDL:X1;", 2, ConnectionWiredLAN,
                DeviceByAddress::Verdict::OtherConnection}),
    [](const auto &info) {
        std::string name = info.param.name;
        // googletest accepts only letters, digits and underscores in these names: "long keys"
        // becomes long_keys.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
// clang-format on

TEST_F(AskDevice, AnUnknownNameOrInvalidTextAsksNobody)
{
    EXPECT_EQ(ask("nowhere.local").verdict, DeviceByAddress::Verdict::NotResolved);
    EXPECT_EQ(ask("10.0.0.1;rm").verdict, DeviceByAddress::Verdict::NotResolved);
    // Both texts end in the same verdict, and this list tells them apart: the first was looked up
    // without success, the second was refused before any lookup.
    EXPECT_EQ(resolved, QStringList{"nowhere.local"});
    EXPECT_TRUE(peer.asked.isEmpty());
}

TEST_F(AskDevice, AnIPv6AddressGoesInBracketsInTheDeviceURI)
{
    peer.deviceIDs["fd00::5"]["cobalty"] = "MFG:Acme;MDL:X1;";
    peer.activeIF["fd00::5"] = 1;
    const DeviceByAddress::Answer answer = ask("fd00::5");
    ASSERT_EQ(answer.verdict, DeviceByAddress::Verdict::Found);
    // The brackets separate the colons of the address from the one before the port.
    EXPECT_EQ(answer.record.value(QNDeviceKey::deviceURI), "socket://[fd00::5]:9100");
}

}   // namespace
