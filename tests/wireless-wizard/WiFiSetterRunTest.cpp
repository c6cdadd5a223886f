#include "AvahiEnvironment.h"
#include "Clock.h"
#include "NetworkManagerStandIn.h"
#include "QNDevice.h"
#include "QNWiFiInfoOfMac.h"
#include "QNWiFiSetterController.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"
#include "deviceObserverOfWLANWizard.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>

// One whole run of the Wi-Fi hand-over: the computer leaves its home network for the device's
// set-up network, hands the device the home network, and returns; the device then announces
// itself. The set-up exchange goes to the fixed set-up address, so the program runs in a network
// namespace of its own whose loopback carries that address.
namespace {

// Moves the program into a network namespace of its own before any thread exists, with the set-up
// address on its loopback. Empty when done, else why not: then no test may reach for that address.
const QString ownNetworkFailure = TestSupport::enterOwnNetwork(QStringLiteral("192.168.118.1"));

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

// One run of the wizard's configuration thread; the main thread keeps serving the device observer
// meanwhile. What the run reported, in order.
QStringList runController(const QNWiFiInfoOfMac &info, int version)
{
    QStringList reported;
    QNWiFiSetterController controller;
    QObject receiver;
    QObject::connect(&controller, &QNWiFiSetterController::machineSerchEnd, &receiver,
                     [&](int, bool found) { reported << QStringLiteral("found %1").arg(int(found)); });
    QObject::connect(&controller, &QNWiFiSetterController::wiFiSettingEnd, &receiver,
                     [&](int, bool written) { reported << QStringLiteral("written %1").arg(int(written)); });
    controller.setMacWiFiSetting(&info);
    controller.startSynchronizeMachineWiFiSettingThread(models, version);
    while (controller.isRunning())
        QTest::qWait(10);
    QTest::qWait(50);   // the queued reports
    return reported;
}

TEST_P(WiFiSetterRun, HandsTheHomeNetworkToTheDeviceAndReturnsToIt)
{
    const RunCase &c = GetParam();
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device, "nv: setup https://192.168.118.1:443/", 1), QString());

    QNWiFiInfoOfMac info;
    ASSERT_TRUE(info.getWiFiInformationForWLANAssistant());
    std::mutex lock;
    QStringList announced;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        deviceObserverOfWLANWizard::addDBDeviceNotification, nullptr, [&](const Notification &n) {
            const std::lock_guard guard(lock);
            announced << n.userInfo.value(QNDeviceKey::ipAddressList).toList().value(0).toString();
        });

    EXPECT_EQ(runController(info, c.version).join(", ").toStdString(), "found 1, written 1");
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
                         ::testing::Values(RunCase{1, "SETUP-ab_x1WA1234", 0},
                                           RunCase{2, "WQPBD-ABPHSDDXOU", 8}),
                         [](const auto &info) { return "Version" + std::to_string(info.param.version); });

}   // namespace
