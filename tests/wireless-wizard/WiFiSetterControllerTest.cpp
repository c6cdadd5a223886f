#include "AvahiEnvironment.h"
#include "Clock.h"
#include "NetworkManagerStandIn.h"
#include "QNWiFiInfoOfMac.h"
#include "QNWiFiSetterController.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>

// The configuration runs of both versions against the NetworkManager stand-in and the virtual
// device's set-up service on loopback; the search and the waits for the device run on the manual
// clock.
namespace {

// The device observer of the set-up browses only the private avahi-daemon.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

const char device[] = R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",
  "setup": {"address": "127.0.0.1", "port": 0}}]})";

const QStringList models{QStringLiteral("Norvale NV-2450DW")};

// What a receiver on the main thread got, and where the computer was when "written" was emitted.
struct Outcomes
{
    std::mutex lock;
    QStringList received;   // "found 1", "written 0", ...
    bool allOnMainThread = true;
    QString activeWhenWritten;
};

QString activeSSID()
{
    const auto active = NetworkManagerWiFi().activeWiFi();
    return active ? active->connection.ssid : QStringLiteral("<none>");
}

void record(Outcomes &outcomes, QNWiFiSetterController &controller, QObject &receiver)
{
    QObject::connect(&controller, &QNWiFiSetterController::machineSerchEnd, &receiver, [&](int, bool found) {
        const std::lock_guard guard(outcomes.lock);
        outcomes.received << QStringLiteral("found %1").arg(int(found));
        outcomes.allOnMainThread &= QThread::currentThread() == qApp->thread();
    });
    QObject::connect(&controller, &QNWiFiSetterController::wiFiSettingEnd, &receiver, [&](int, bool written) {
        const std::lock_guard guard(outcomes.lock);
        outcomes.received << QStringLiteral("written %1").arg(int(written));
        outcomes.allOnMainThread &= QThread::currentThread() == qApp->thread();
    });
    // At the moment of emission, on the run's own thread.
    QObject::connect(
        &controller, &QNWiFiSetterController::wiFiSettingEnd, &receiver,
        [&](int, bool) {
            const QString ssid = activeSSID();
            const std::lock_guard guard(outcomes.lock);
            outcomes.activeWhenWritten = ssid;
        },
        Qt::DirectConnection);
}

// The computer on its home network, with these networks (JSON array entries) in range too.
QString startStandIn(NetworkManagerStandIn &standIn, const char *setupNetworks)
{
    const QByteArray scenario =
        QByteArray(R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "home-key-1"})") +
        setupNetworks +
        R"(], "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2",
            "secret": "home-key-1", "active": true}]})";
    return standIn.start(QJsonDocument::fromJson(scenario).object());
}

bool waitUntilDone(const QNWiFiSetterController &controller)
{
    const QDeadlineTimer deadline(60000);
    while (controller.isRunning() && !deadline.hasExpired())
        QTest::qWait(10);
    QTest::qWait(50);   // the queued outcomes
    return !controller.isRunning();
}

struct RunCase
{
    const char *name;
    int version;
    const char *setupNetworks;   // JSON array entries beside the home network
    const char *outcome;         // what the main thread receives
    bool deviceReceives;
    bool reverts;   // the computer was moved and is put back on its connection
    std::chrono::seconds atLeast;
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

class WiFiSetterControllerRun : public ::testing::TestWithParam<RunCase>
{
protected:
    void SetUp() override
    {
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        Clock::setCurrent(&clock);
    }
    void TearDown() override { Clock::setCurrent(nullptr); }

    NetworkManagerStandIn standIn;
    ManualClock clock;
};

TEST_P(WiFiSetterControllerRun, ReportsTheSearchAndTheWriteAndPutsTheComputerBack)
{
    const RunCase &c = GetParam();
    ASSERT_EQ(startStandIn(standIn, c.setupNetworks), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device, "nv: setup https://", 1), QString());
    const QString port = QRegularExpression(QStringLiteral("https://127\\.0\\.0\\.1:(\\d+)/"))
                             .match(QString::fromUtf8(nv.output))
                             .captured(1);
    TestSupport::ScopedEnv address("QN_WIRELESS_SETUP_ADDRESS", "127.0.0.1");
    TestSupport::ScopedEnv portSetting("QN_WIRELESS_SETUP_PORT", port);

    QNWiFiInfoOfMac info;
    ASSERT_TRUE(info.getWiFiInformationForWLANAssistant()) << info.failureReason().toStdString();
    Outcomes outcomes;
    QObject receiver;
    {
        QNWiFiSetterController controller;
        ASSERT_TRUE(controller.hasWiFi());
        record(outcomes, controller, receiver);
        controller.setMacWiFiSetting(&info);
        controller.startSynchronizeMachineWiFiSettingThread(models, c.version);
        ASSERT_TRUE(waitUntilDone(controller));
    }

    const std::lock_guard guard(outcomes.lock);
    EXPECT_EQ(outcomes.received.join(", ").toStdString(), c.outcome);
    EXPECT_TRUE(outcomes.allOnMainThread);
    EXPECT_GE(clock.now().time_since_epoch(), c.atLeast);
    const QByteArray handedOver("nv: setup received ssid \"Home\" key length 10");
    EXPECT_TRUE(c.deviceReceives ? nv.waitForOutput(handedOver, 1) : !nv.output.contains(handedOver))
        << nv.output.constData();
    if (outcomes.received.contains(QStringLiteral("written 1"))) {
        EXPECT_EQ(outcomes.activeWhenWritten.toStdString(), "Home");
    }
    EXPECT_EQ(activeSSID().toStdString(), "Home");
    const QStringList events = standIn.events();
    EXPECT_EQ(events.contains(QStringLiteral("activate Home network")), c.reverts)
        << events.join('\n').toStdString();
    if (c.reverts) {
        EXPECT_EQ(events.lastIndexOf(QRegularExpression(QStringLiteral("^activate "))),
                  events.lastIndexOf(QRegularExpression(QStringLiteral("^(join|activate) "))))
            << "the computer's connection is activated after the last join\n"
            << events.join('\n').toStdString();
    }
}

const char panelNetwork[] = R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open"})";
const char computerOnlyNetwork[] = R"(, {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"})";
const char twoComputerOnlyNetworks[] =
    R"(, {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"},
    {"ssid": "wqpbd-CDphsddxou", "security": "wpa2", "key": "Tp9wQe4L"})";
const char unjoinablePanelNetwork[] =
    R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open", "joinable": false})";

using namespace std::chrono_literals;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, WiFiSetterControllerRun, ::testing::Values(
    RunCase{"panel_mode_writes", 1, panelNetwork, "found 1, written 1", true, true, 0s},
    RunCase{"computer_only_writes", 2, computerOnlyNetwork, "found 1, written 1", true, true, 3s},
    // Exactly one set-up network must answer the wake-up.
    RunCase{"computer_only_two_set_up_networks", 2, twoComputerOnlyNetworks, "found 0", false, true, 3s},
    RunCase{"panel_mode_nothing_after_240_s", 1, "", "found 0", false, false, 240s},
    // A failed join has taken the computer off its connection too.
    RunCase{"panel_mode_set_up_network_refuses_join", 1, unjoinablePanelNetwork, "found 1, written 0", false, true, 20s}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Ending a run early, on the real clock: nothing more is reported, and the destructor returns at
// once.
class WiFiSetterControllerEnding : public ::testing::Test
{
protected:
    // The computer on its home network with these networks in range beside it.
    void startComputer(const char *networks)
    {
        ASSERT_EQ(startStandIn(standIn, networks), QString());
        info.emplace();
        ASSERT_TRUE(info->getWiFiInformationForWLANAssistant());
    }
    // A panel-mode run.
    void start(QNWiFiSetterController &controller)
    {
        record(outcomes, controller, receiver);
        controller.setMacWiFiSetting(&*info);
        controller.startSynchronizeMachineWiFiSettingThread(models, 1);
    }
    QStringList received()
    {
        QTest::qWait(50);
        const std::lock_guard guard(outcomes.lock);
        return outcomes.received;
    }

    NetworkManagerStandIn standIn;
    std::optional<QNWiFiInfoOfMac> info;   // made once the stand-in runs
    Outcomes outcomes;
    QObject receiver;
    QElapsedTimer ending;
};

// A search in progress, also a paused one, stops within a moment; the computer never left its
// connection and is not moved.
class WiFiSetterControllerEnd : public WiFiSetterControllerEnding, public ::testing::WithParamInterface<bool>
{};

TEST_P(WiFiSetterControllerEnd, StopsASearchAndReportsNothing)
{
    startComputer("");   // 240 s of searching
    {
        QNWiFiSetterController controller;
        start(controller);
        QTest::qWait(300);
        if (GetParam())
            controller.setStopSerchFlg(true);
        QTest::qWait(300);
        ending.start();
        controller.cancel();
        EXPECT_FALSE(controller.isRunning());
    }
    EXPECT_LT(ending.elapsed(), 3000);
    EXPECT_TRUE(received().isEmpty()) << received().join(", ").toStdString();
    EXPECT_FALSE(standIn.events().contains(QStringLiteral("activate Home network")));
}

// Ended while it waits for the device on the set-up network: the main thread, waiting in the
// destructor, still serves the run's calls; the computer goes back to its own connection.
TEST_F(WiFiSetterControllerEnding, EndsTheWaitForTheDeviceAndPutsTheComputerBack)
{
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    startComputer(R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open"})");
    {
        QNWiFiSetterController controller;
        start(controller);
        const QDeadlineTimer deadline(20000);
        while (activeSSID() != QStringLiteral("SETUP-ab_x1WA1234") && !deadline.hasExpired())
            QTest::qWait(20);
        ASSERT_EQ(activeSSID().toStdString(), "SETUP-ab_x1WA1234");
        QTest::qWait(500);   // waiting for the device's announcement, 60 s on the real clock
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 3000);
    EXPECT_EQ(received().join(", ").toStdString(), "found 1");
    EXPECT_EQ(activeSSID().toStdString(), "Home");
}

INSTANTIATE_TEST_SUITE_P(Searches, WiFiSetterControllerEnd, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Paused" : "Running"; });

}   // namespace
