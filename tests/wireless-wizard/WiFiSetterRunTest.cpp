#include "AvahiEnvironment.h"
#include "Clock.h"
#include "NetworkManagerStandIn.h"
#include "QNDevice.h"
#include "QNMacWiFiSetter.h"
#include "QNMachineWiFiSetter.h"
#include "QNWiFiInfoOfMac.h"
#include "VirtualDeviceProcess.h"
#include "WirelessWizardSettings.h"
#include "deviceObserverOfWLANWizard.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <sched.h>
#include <thread>
#include <unistd.h>

// One whole run of the Wi-Fi hand-over: the computer leaves its home network for the device's
// set-up network, hands the device the home network, and returns; the device then announces
// itself. The set-up exchange goes to the fixed set-up address, so the program runs in a network
// namespace of its own whose loopback carries that address.
namespace {

bool writeProcFile(const char *path, const std::string &text)
{
    std::ofstream file(path);
    file << text;
    return bool(file.flush());
}

// Moves the program into a new network namespace before any thread exists (a namespace is per
// thread, and threads inherit it); without root, inside a user namespace mapping this user to root.
// Empty when done, else why not: then no test may reach for the set-up address.
QString enterOwnNetwork()
{
    if (geteuid() != 0) {
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return QStringLiteral("cannot make a user and network namespace");
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return QStringLiteral("cannot map this user in the new namespace");
    } else if (unshare(CLONE_NEWNET) != 0) {
        return QStringLiteral("cannot make a network namespace");
    }
    if (std::system("ip link set lo up && ip addr add 192.168.118.1/32 dev lo") != 0)
        return QStringLiteral("cannot put the set-up address on the namespace's loopback");
    return QString();
}

const QString ownNetworkFailure = enterOwnNetwork();

// The device observer browses: only ever the private avahi-daemon (started after the move above).
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// The computer on its home network, both kinds of set-up network in range.
const char scenario[] = R"({
  "networks": [
    {"ssid": "Home", "security": "wpa2", "key": "home-key-1"},
    {"ssid": "SETUP-ab_x1WA1234", "security": "open"},
    {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"}
  ],
  "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2", "secret": "home-key-1", "active": true}]
})";

// A device in set-up mode on the set-up address; once set up it announces itself on the home network.
const char device[] = R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW", "serial": "J7",
  "setup": {"address": "192.168.118.1", "port": 443},
  "network": {"address": "127.0.117.62", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})";

const QStringList models{QStringLiteral("Norvale NV-2450DW")};

struct RunCase
{
    int version;
    int searchSeconds;
    const char *setupNetwork;
    int setupKeyLength;
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << "version " << c.version;
}

class WiFiSetterRun : public ::testing::TestWithParam<RunCase>
{
protected:
    void SetUp() override
    {
        if (!ownNetworkFailure.isEmpty())
            GTEST_SKIP() << "no network namespace of its own: " << ownNetworkFailure.toStdString();
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        const QString failure = standIn.start(QJsonDocument::fromJson(scenario).object());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        Clock::setCurrent(&clock);
    }
    void TearDown() override { Clock::setCurrent(nullptr); }

    NetworkManagerStandIn standIn;
    ManualClock clock;   // the search and the waits for the device are long
};

// The steps of one run on a configuration thread of its own, as the wizard runs them; the main
// thread keeps serving the device observer meanwhile.
struct RunOutcome
{
    QStringList found;
    bool joined = false;
    bool written = false;
};

RunOutcome runOnConfigurationThread(QNMacWiFiSetter &mac, QNMachineWiFiSetter &machine, const RunCase &c)
{
    RunOutcome outcome;
    std::atomic<bool> done{false};
    std::thread configuration([&] {
        const QString key = c.version == 1 ? QString() : WirelessWizardSettings::setupNetworkKey();
        if (c.version != 1) {
            mac.sendAssociateCommand(WirelessWizardSettings::wakeUpNetworkName(), key);
            Clock::current().sleepFor(std::chrono::seconds(3));
        }
        outcome.found = mac.serchMachineSSIDs(
            c.searchSeconds, WirelessWizardSettings::setupNetworkPattern(c.version), QString(), c.version);
        // Version 1 takes any match; version 2 only a single one.
        if (c.version == 1 ? !outcome.found.isEmpty() : outcome.found.size() == 1) {
            outcome.joined = mac.connectToMachine(outcome.found.first(), key);
            if (outcome.joined) {
                outcome.written = machine.setupMachineWiFiSettingHttp(models, 60, &mac);
                mac.revertConnection();
            }
        }
        done = true;
    });
    while (!done)
        QTest::qWait(10);
    configuration.join();
    return outcome;
}

TEST_P(WiFiSetterRun, HandsTheHomeNetworkToTheDeviceAndReturnsToIt)
{
    const RunCase &c = GetParam();
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device, "nv: setup https://192.168.118.1:443/", 1), QString());

    QNWiFiInfoOfMac info;
    const auto home = info.getWiFiInformationForWLANAssistant();
    ASSERT_TRUE(home);
    const auto mac = QNMacWiFiSetter::create();
    ASSERT_TRUE(mac);
    mac->resetWithMacWiFiSSID(home->value(QNWiFiInfoOfMac::SSIDKey).toString(),
                              home->value(QNWiFiInfoOfMac::KeyMaterialKey).toString(), &info);
    QNMachineWiFiSetter machine;
    machine.setSSID(home->value(QNWiFiInfoOfMac::SSIDKey).toString(),
                    home->value(QNWiFiInfoOfMac::AuthenticationKey).toString(),
                    home->value(QNWiFiInfoOfMac::EncryptionKey).toString(),
                    home->value(QNWiFiInfoOfMac::KeyMaterialKey).toString());

    std::mutex lock;
    QStringList announced;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        deviceObserverOfWLANWizard::addDBDeviceNotification, nullptr, [&](const Notification &n) {
            const std::lock_guard guard(lock);
            announced << n.userInfo.value(QNDeviceKey::ipAddressList).toList().value(0).toString();
        });

    const RunOutcome outcome = runOnConfigurationThread(*mac, machine, c);
    EXPECT_EQ(outcome.found.join(' ').toStdString(), c.setupNetwork);
    EXPECT_TRUE(outcome.joined);
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << nv.output.constData();
    EXPECT_TRUE(nv.waitForOutput("nv: setup complete", 1)) << nv.output.constData();

    // Set up, the device announces itself on the home network and a search finds it there.
    {
        deviceObserverOfWLANWizard observer(models);
        observer.startBrowsing();
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && [&] {
            const std::lock_guard guard(lock);
            return !announced.contains(QStringLiteral("127.0.117.62"));
        }())
            QTest::qWait(10);
        observer.stopBrowsing();
    }
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(announced.contains(QStringLiteral("127.0.117.62"))) << announced.join(' ').toStdString();

    // The computer is back on its own connection and the set-up network's profile is gone.
    const auto active = NetworkManagerWiFi().activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->connection.ssid.toStdString(), "Home");
    const QStringList events = standIn.events();
    const QString join = QStringLiteral("join %1 key-length %2").arg(c.setupNetwork).arg(c.setupKeyLength);
    ASSERT_TRUE(events.contains(join)) << events.join('\n').toStdString();
    EXPECT_EQ(events.mid(events.indexOf(join) + 1).join('\n').toStdString(),
              QStringLiteral("activate Home network\ndelete %1").arg(c.setupNetwork).toStdString())
        << events.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, WiFiSetterRun,
                         ::testing::Values(RunCase{1, 240, "SETUP-ab_x1WA1234", 0},
                                           RunCase{2, 30, "WQPBD-ABPHSDDXOU", 8}),
                         [](const auto &info) { return "Version" + std::to_string(info.param.version); });

}   // namespace
