#include "AvahiEnvironment.h"
#include "Clock.h"
#include "Localization.h"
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
#include <QMessageBox>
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

class TamsinRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ownNetworkFailure.isEmpty())
            GTEST_SKIP() << "no network namespace of its own: " << ownNetworkFailure.toStdString();
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        ASSERT_TRUE(medium.isValid());
        ASSERT_TRUE(Localization::load(medium.bundlePath() + QStringLiteral("/Resources"),
                                       QStringLiteral("Tamsin"), QLocale(QLocale::English)));
        Clock::setCurrent(&clock);
    }
    void TearDown() override
    {
        controller.reset();
        Clock::setCurrent(nullptr);
        Localization::unload();
    }

    // The wizard started from the installer on WA300, the computer's network chosen.
    QNWindowController *startAndUseTheComputersNetwork()
    {
        controller = std::make_unique<QNWirelessWizController>(QStringList{"Tamsin", "-installer"},
                                                               Bundle(medium.bundlePath()));
        ended = std::make_unique<QSignalSpy>(controller.get(), &QNWirelessWizController::terminateRequested);
        if (!controller->init())
            return nullptr;
        controller->awakeFromNib();
        QNWindowController *window = controller->windowController();
        if (window->windowCode() != WinWA300)
            return nullptr;
        window->button(PageNext)->click();
        return window;
    }
    int endedWith() const { return ended->isEmpty() ? -1 : ended->last().at(0).toInt(); }
    static QAbstractButton *choice(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    TamsinMedium medium;
    NetworkManagerStandIn standIn;
    std::unique_ptr<QSignalSpy> ended;
    ManualClock clock;   // the searches and the waits for the device are long
    std::unique_ptr<QNWirelessWizController> controller;
};

class TamsinRunCase : public TamsinRun, public ::testing::WithParamInterface<RunCase>
{};

TEST_P(TamsinRunCase, HandsTheComputersNetworkToTheDevice)
{
    const RunCase &c = GetParam();
    ASSERT_EQ(standIn.start(scenario(c.setupNetworks)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(c.setupExtra), "nv: setup https://192.168.118.1:443/", 1), QString());

    QNWindowController *window = startAndUseTheComputersNetwork();
    ASSERT_NE(window, nullptr);

    const int last = c.pages.last();
    const bool done = QTest::qWaitFor(
        [&] { return !ended->isEmpty() || (c.status < 0 && window->windowCode() == last); }, 90000);
    QList<int> shown = window->sequence().history();
    shown.removeFirst();   // BASE
    QStringList names, expected;
    for (const int code : shown)
        names << getWindowName(code);
    for (const int code : c.pages)
        expected << getWindowName(code);
    EXPECT_TRUE(done) << names.join(' ').toStdString();
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString()) << nv.output.constData();
    EXPECT_EQ(endedWith(), c.status);
    if (c.status == 0) {
        EXPECT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
            << nv.output.constData();
    }
    // Whatever happened, the computer is back on its own network.
    const auto active = NetworkManagerWiFi().activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->connection.ssid, QStringLiteral("Home")) << standIn.events().join('\n').toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, TamsinRunCase, ::testing::Values(
    RunCase{"ComputerOnly", kComputerOnlyNetwork, "", {WinWA300, WinWA501, WinWA500, WinEnd}, 0},
    RunCase{"PanelMode", kPanelNetwork, "", {WinWA300, WinWA501, WinWA410, WinWA500, WinEnd}, 0},
    RunCase{"NeverFound", "", "", {WinWA300, WinWA501, WinWA410, WinWA5000}, -1},
    RunCase{"SetupRefused", kComputerOnlyNetwork, R"(, "success": {"connect.ap": 0})",
            {WinWA300, WinWA501, WinWA500, WinWA5100}, -1}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TamsinRun, PausesOnCancelGoesOnOnResumeAndEndsOnExitBackOnTheHomeNetwork)
{
    ASSERT_EQ(standIn.start(scenario("")), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    QNWindowController *window = startAndUseTheComputersNetwork();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowCode() == WinWA410; }, 60000));

    window->button(PageCancel)->click();
    ASSERT_NE(window->cancelWindow(), nullptr);
    choice(window->cancelWindow(), QStringLiteral("Continue Setup"))->click();
    EXPECT_EQ(window->windowCode(), WinWA410);
    EXPECT_TRUE(ended->isEmpty());

    window->button(PageCancel)->click();
    choice(window->cancelWindow(), QStringLiteral("Exit Setup"))->click();
    EXPECT_EQ(endedWith(), QNWirelessWizController::ExitOther);
    controller.reset();   // as the program ends: the run stops and the computer returns
    const auto active = NetworkManagerWiFi().activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->connection.ssid, QStringLiteral("Home")) << standIn.events().join('\n').toStdString();
}

TEST_F(TamsinRun, RetriesTheSearchFromWA5000AndOffersTheOtherWays)
{
    ASSERT_EQ(standIn.start(scenario("")), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    QNWindowController *window = startAndUseTheComputersNetwork();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowCode() == WinWA5000; }, 90000));

    window->currentPage()->choice()->button(0)->click();   // try again
    window->button(PageNext)->click();
    EXPECT_EQ(window->windowCode(), WinWA410);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowCode() == WinWA5000; }, 90000));
    window->currentPage()->choice()->button(1)->click();   // something else
    window->button(PageNext)->click();
    EXPECT_EQ(window->windowCode(), WinSW_USB);
    EXPECT_TRUE(ended->isEmpty());
}

}   // namespace
