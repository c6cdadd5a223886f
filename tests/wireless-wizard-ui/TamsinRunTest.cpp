#include "AvahiEnvironment.h"
#include "Clock.h"
#include "NetworkManagerStandIn.h"
#include "NetworkManagerWiFi.h"
#include "PageRules.h"
#include "QNWindowController.h"
#include "QNWirelessWizController.h"
#include "TamsinMedium.h"
#include "TamsinPage.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Whole runs of the wizard's network method: the computer's Wi-Fi on the NetworkManager stand-in,
// the virtual device's set-up service at the fixed set-up address and its announcement through a
// private avahi-daemon. The set-up address exists only in the network namespace this program moves
// into before any thread starts.
namespace {

const QString ownNetworkFailure = TestSupport::enterOwnNetwork(QStringLiteral("192.168.118.1"));
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// The computer on its home network, with the set-up networks a case puts in range.
QJsonObject scenario(const char *setupNetworks)
{
    const QByteArray text = R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "home-key-1"})" +
                            QByteArray(setupNetworks) +
                            R"(], "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2",
                                "secret": "home-key-1", "active": true}]})";
    return QJsonDocument::fromJson(text).object();
}

const char kComputerOnlyNetwork[] =
    R"(, {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"})";
const char kPanelNetwork[] = R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open"})";

// A device in set-up mode on the set-up address; once set up it announces itself.
QByteArray device(const char *setupExtra = "")
{
    return R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW", "serial": "J7",
      "setup": {"address": "192.168.118.1", "port": 443)" +
           QByteArray(setupExtra) + R"(},
      "network": {"address": "127.0.117.62", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})";
}

struct RunCase
{
    const char *name;
    const char *setupNetworks;
    const char *setupExtra;
    QList<int> pages;   // every page shown, in order
    int status;         // the exit status; -1 when the wizard waits on the last page
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

class TamsinRun : public ::testing::TestWithParam<RunCase>
{
protected:
    void SetUp() override
    {
        if (!ownNetworkFailure.isEmpty())
            GTEST_SKIP() << "no network namespace of its own: " << ownNetworkFailure.toStdString();
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        ASSERT_TRUE(medium.isValid());
        Clock::setCurrent(&clock);
    }
    void TearDown() override
    {
        controller.reset();
        Clock::setCurrent(nullptr);
    }

    TamsinMedium medium;
    NetworkManagerStandIn standIn;
    ManualClock clock;   // the searches and the waits for the device are long
    std::unique_ptr<QNWirelessWizController> controller;
};

TEST_P(TamsinRun, HandsTheComputersNetworkToTheDevice)
{
    const RunCase &c = GetParam();
    ASSERT_EQ(standIn.start(scenario(c.setupNetworks)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(c.setupExtra), "nv: setup https://192.168.118.1:443/", 1), QString());

    controller = std::make_unique<QNWirelessWizController>(QStringList{"Tamsin", "-installer"},
                                                           Bundle(medium.bundlePath()));
    QSignalSpy ended(controller.get(), &QNWirelessWizController::terminateRequested);
    ASSERT_TRUE(controller->init());
    controller->awakeFromNib();
    QNWindowController *window = controller->windowController();
    ASSERT_EQ(getWindowName(window->windowCode()), getWindowName(WinWA300));
    EXPECT_EQ(window->currentPage()->findChild<QLabel *>(QStringLiteral("targetSSID"))->text(),
              QStringLiteral("Home"));
    window->button(PageNext)->click();   // use the computer's network

    const int last = c.pages.last();
    const bool done = QTest::qWaitFor(
        [&] { return !ended.isEmpty() || (c.status < 0 && window->windowCode() == last); }, 90000);
    QList<int> shown = window->sequence().history();
    shown.removeFirst();   // BASE
    QStringList names, expected;
    for (const int code : shown)
        names << getWindowName(code);
    for (const int code : c.pages)
        expected << getWindowName(code);
    EXPECT_TRUE(done) << names.join(' ').toStdString();
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString()) << nv.output.constData();
    EXPECT_EQ(ended.isEmpty() ? -1 : ended.last().at(0).toInt(), c.status);
    if (c.status == 0)
        EXPECT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
            << nv.output.constData();
    // Whatever happened, the computer is back on its own network.
    const auto active = NetworkManagerWiFi().activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->connection.ssid, QStringLiteral("Home")) << standIn.events().join('\n').toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, TamsinRun, ::testing::Values(
    RunCase{"ComputerOnly", kComputerOnlyNetwork, "", {WinWA300, WinWA501, WinWA500, WinEnd}, 0},
    RunCase{"PanelMode", kPanelNetwork, "", {WinWA300, WinWA501, WinWA410, WinWA500, WinEnd}, 0},
    RunCase{"NeverFound", "", "", {WinWA300, WinWA501, WinWA410, WinWA5000}, -1},
    RunCase{"SetupRefused", kComputerOnlyNetwork, R"(, "success": {"connect.ap": 0})",
            {WinWA300, WinWA501, WinWA500, WinWA5100}, -1}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}   // namespace
