#include "WizardFixture.h"

#include "AssistantState.h"
#include "AvahiEnvironment.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "NetworkManagerStandIn.h"
#include "NetworkManagerWiFi.h"
#include "SetupCompleteView.h"
#include "TamsinMedium.h"
#include "VirtualDeviceProcess.h"
#include "XDisplay.h"
#include "ui_ChooseDeviceView.h"

#include <QJsonDocument>
#include <QThread>
#include <algorithm>
#include <thread>

// Whole runs of the wireless path with the programs as child processes: the wireless wizard on an
// X server of the test's own, driven from outside with xdotool as a user would; the computer's
// Wi-Fi on the NetworkManager stand-in; the virtual device in set-up mode at the fixed set-up
// address, announcing itself through a private avahi-daemon once it holds the home network. The
// set-up address exists only in the network namespace this program moves into before any thread
// starts. The wizard's own clock is real, so these runs take their true time.
namespace {

const QString ownNetworkFailure = TestSupport::enterOwnNetwork(QStringLiteral("192.168.118.1"));
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

const QString kWizardTitle = QStringLiteral("^Wireless LAN Setup$");
// Points of the wizard's window: its bottom button row counted from the right edge, and the
// choice rows of its pages.
constexpr int kButtonRow = -24;
constexpr int kNextButton = -51;
constexpr int kBackButton = -137;
constexpr int kCancelButton = -223;
constexpr int kChoiceX = 27;
constexpr int kFirstChoiceY = 103;    // SW_USB: has a USB cable
constexpr int kSecondChoiceY = 169;   // WA300: set up another way
// The buttons of the exit-setup window, which opens over the middle of the main window.
constexpr int kExitSetupX = 246;
constexpr int kContinueSetupX = 358;
constexpr int kExitSetupButtonY = 247;

// The computer on its home network, with the set-up networks a case puts in range.
QJsonObject computer(const QByteArray &setupNetworks = "")
{
    return QJsonDocument::fromJson(
               R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "home-key-1"})" + setupNetworks +
               R"(], "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2",
                   "secret": "home-key-1", "active": true}]})")
        .object();
}

// The network a device in set-up mode opens when the computer's own connection does not reach it.
const QByteArray kComputerOnlyNetwork =
    R"(, {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"})";

// A device of the medium's model in set-up mode on the set-up address; once set up it announces
// itself with an agent the assistant can ask.
QByteArray device(const QByteArray &setupExtra = "", const QByteArray &usb = "")
{
    return R"({"snmpPort": 16881, "devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",
      "serial": "E7N880031",)" +
           usb + R"( "setup": {"address": "192.168.118.1", "port": 443)" + setupExtra + R"(},
      "network": {"address": "127.0.117.62", "activeIF": "wireless", "instanceName": "Norvale NV-2450DW Study",
                  "communities": ["moorland"], "services": [{"type": "_pdl-datastream._tcp", "port": 9100}],
                  "settings": {"productResearch": 1, "operationHistory": 1, "cloudService": 1}}}]})";
}

// The wizard's window on the display, and the user's hand on it.
class WizardOnScreen
{
public:
    QString start()
    {
        const QString failure = display.start();
        if (!failure.isEmpty())
            return failure;
        screen = std::make_unique<TestSupport::ScopedEnv>("DISPLAY", display.name());
        platform = std::make_unique<TestSupport::ScopedEnv>("QT_QPA_PLATFORM", QStringLiteral("xcb"));
        runtime = std::make_unique<TestSupport::ScopedEnv>("XDG_RUNTIME_DIR", runtimeFolder.path());
        return QString();
    }

    // The main window, once it is shown (up to `milliseconds`); it is the first window with the
    // title, and stays the one the points below are taken from when a sheet or a message opens
    // over it.
    QString window(int milliseconds = 20000)
    {
        if (mainWindow.isEmpty() &&
            pollUntil([this] { return !display.windows(kWizardTitle).isEmpty(); }, milliseconds))
            mainWindow = display.windows(kWizardTitle).value(0);
        return mainWindow;
    }
    // Whether a sheet of the wizard is open and the display shows it, not the main window, at its
    // middle.
    bool sheetShownOverWindow()
    {
        const QStringList shown = display.windows(kWizardTitle);
        return std::any_of(shown.begin(), shown.end(), [this](const QString &sheet) {
            return sheet != window() && display.isOnTop(sheet);
        });
    }
    // Waits for a progress sheet over the window to open, and then for every sheet to close and
    // stay closed for two seconds: the page after the search and the write is shown.
    bool waitForSheetsToEnd(int seconds)
    {
        if (!pollUntil([this] { return display.windows(kWizardTitle).size() >= 2; }, 10000))
            return false;
        QElapsedTimer quiet;
        quiet.start();
        return pollUntil(
            [&] {
                if (display.windows(kWizardTitle).size() >= 2)
                    quiet.restart();
                return quiet.elapsed() >= 2000;
            },
            seconds * 1000);
    }
    bool press(int button) { return click(button, kButtonRow); }
    bool choose(int row) { return click(kChoiceX, row); }
    bool click(int x, int y)
    {
        const QString shown = window();
        const bool done = !shown.isEmpty() && display.click(shown, x, y);
        QThread::msleep(300);   // the page changes
        return done;
    }
    // The exit-setup window over the main one: its Continue or its Exit button.
    bool answerExitSetup(bool exit)
    {
        QThread::msleep(500);
        return click(exit ? kExitSetupX : kContinueSetupX, kExitSetupButtonY);
    }
    void savePicture(const QString &run, const QString &name)
    {
        display.savePicture(TestSupport::binaryPath(QStringLiteral("tests/e2e/screens/%1/%2-%3.png")
                                                        .arg(run)
                                                        .arg(++shot, 2, 10, QLatin1Char('0'))
                                                        .arg(name)));
    }

    XDisplay display;

private:
    QTemporaryDir runtimeFolder;
    std::unique_ptr<TestSupport::ScopedEnv> screen, platform, runtime;
    QString mainWindow;
    int shot = 0;
};

QString skipReason()
{
    if (!ownNetworkFailure.isEmpty())
        return QStringLiteral("no network namespace of its own: ") + ownNetworkFailure;
    if (!AvahiEnvironment::failure().isEmpty())
        return QStringLiteral("no private avahi-daemon: ") + AvahiEnvironment::failure();
    return QString();
}

// The assistant in this process finds no device, starts the real wireless wizard from the medium,
// and lists the device the wizard set up.
class AssistantRun : public WizardTest
{
protected:
    void SetUp() override
    {
        if (const QString reason = skipReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
        TestSupport::copyFolder(TestSupport::binaryPath(QStringLiteral("media/sample/Tools/Tamsin.app")),
                                medium() + QStringLiteral("/Tools/Tamsin.app"));
        ASSERT_EQ(wizard.start(), QString());
    }

    WizardOnScreen wizard;
    NetworkManagerStandIn standIn;
};

TEST_F(AssistantRun, StartsTheWizardWhichHandsTheComputersNetworkToTheDevice)
{
    ASSERT_EQ(standIn.start(computer(kComputerOnlyNetwork)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    TestSupport::ScopedEnv snmpPort("QN_SNMP_PORT", nv.snmpPort());

    // The user's hand on the wizard, while the assistant waits for it to end: the computer's
    // network is kept.
    std::atomic<bool> kept = false;
    std::jthread user([&] {
        // The assistant first searches the network and then starts the wizard.
        if (wizard.window(60000).isEmpty())
            return;
        wizard.savePicture(QStringLiteral("AssistantRun"), QStringLiteral("WA300"));
        kept = wizard.press(kNextButton);
    });

    ASSERT_NO_FATAL_FAILURE(toConnectionType(false));
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    connection->setChooseButton(0, 0);
    clickNext();
    ASSERT_EQ(gConnectionType, ConnectionWirelessLAN);
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // Nothing on the network yet: the wizard is started and the assistant waits for it.
    runSearchWait(15);
    EXPECT_EQ(devices->deviceArrayControllerCnt(), 0);
    ASSERT_TRUE(waitFor([&] { return !delegate->window()->isVisible(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return delegate->window()->isVisible(); }, 90000));
    user.join();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << nv.output.constData();
    EXPECT_TRUE(standIn.events().contains(QStringLiteral("activate Home network")))
        << standIn.events().join('\n').toStdString();

    // The wizard ended with 0: the assistant searches again and lists the device now announced.
    devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 20000))
        << nv.output.constData();
    runSearchWait(2);
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Study"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("127.0.117.62"));
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
    ASSERT_TRUE(waitFor(
        [&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }, 20000));
    saveScreen(QStringLiteral("SetupCompleteView-wireless"));
    clickNext();
    EXPECT_EQ(terminated, QList<int>{0});
}

// The wizard alone, started as the assistant starts it, on a copy of the medium.
class WizardRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString reason = skipReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(medium.isValid());
        ASSERT_EQ(wizard.start(), QString());
    }
    void TearDown() override
    {
        if (tamsin.state() != QProcess::NotRunning) {
            tamsin.terminate();
            tamsin.waitForFinished(5000);
        }
    }

    void startWizard(const QStringList &arguments)
    {
        tamsin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tamsin.start(medium.bundlePath() + QStringLiteral("/Tamsin"), arguments);
        ASSERT_TRUE(tamsin.waitForStarted());
        ASSERT_FALSE(wizard.window().isEmpty()) << "the wizard shows no window";
    }
    // The wizard's exit status once it ended within `seconds`; -1 while it runs.
    int exitStatus(int seconds)
    {
        if (!tamsin.waitForFinished(seconds * 1000) || tamsin.exitStatus() != QProcess::NormalExit)
            return -1;
        return tamsin.exitCode();
    }
    void picture(const QString &name)
    {
        wizard.savePicture(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()), name);
    }
    // Whatever happened, the computer is back on its own network.
    void expectComputerAtHome()
    {
        const auto active = NetworkManagerWiFi().activeWiFi();
        ASSERT_TRUE(active) << active.reason().toStdString();
        EXPECT_EQ(active->connection.ssid, QStringLiteral("Home"))
            << standIn.events().join('\n').toStdString();
    }

    // The device announcing itself on the set-up network, as a device in set-up mode may: the
    // wizard then writes as soon as it has seen it rather than after its whole wait for it.
    void announceInSetupMode()
    {
        setupAnnouncement = AvahiEnvironment::fixture().publish(
            QStringLiteral("Norvale NV-2450DW Setup"), QStringLiteral("_pdl-datastream._tcp"), 9100,
            {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
        ASSERT_TRUE(setupAnnouncement);
    }

    TamsinMedium medium;
    NetworkManagerStandIn standIn;
    WizardOnScreen wizard;
    QProcess tamsin;
    Publisher setupAnnouncement;
};

// Cancel asks whether to leave the set-up: continuing keeps the page, exiting ends the wizard
// with status 2 without the computer having left its network.
TEST_F(WizardRun, CancelAsksAndContinuesOrExits)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    picture(QStringLiteral("WA300"));
    ASSERT_TRUE(wizard.press(kCancelButton));
    picture(QStringLiteral("WA4001"));
    ASSERT_TRUE(wizard.answerExitSetup(false));
    EXPECT_EQ(exitStatus(2), -1) << "the wizard ended on Continue";
    ASSERT_TRUE(pollUntil([&] { return wizard.display.windows(kWizardTitle).size() == 1; }, 5000));
    picture(QStringLiteral("WA300-continued"));

    ASSERT_TRUE(wizard.press(kCancelButton));
    ASSERT_TRUE(wizard.answerExitSetup(true));
    EXPECT_EQ(exitStatus(10), 2);
    EXPECT_FALSE(standIn.events().join('\n').contains(QStringLiteral("join")))
        << standIn.events().join('\n').toStdString();
}

// The device's set-up service refuses the network: the failure page, then the way over another
// method; the computer is back on its own network.
TEST_F(WizardRun, ShowsTheFailureWhenTheDeviceRefusesTheNetwork)
{
    ASSERT_EQ(standIn.start(computer(kComputerOnlyNetwork)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(
        nv.start(device(R"(, "success": {"connect.ap": 0})"), "nv: setup https://192.168.118.1:443/", 1),
        QString());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    ASSERT_TRUE(wizard.press(kNextButton));
    QElapsedTimer timer;
    timer.start();
    // The search's progress sheet opens over the window, with no window manager to keep it there.
    ASSERT_TRUE(pollUntil([&] { return wizard.display.windows(kWizardTitle).size() >= 2; }, 10000));
    QThread::msleep(500);
    EXPECT_TRUE(wizard.sheetShownOverWindow());
    picture(QStringLiteral("WA501"));
    ASSERT_TRUE(wizard.waitForSheetsToEnd(100)) << nv.output.constData();
    std::printf("the failure page %lld ms after Next\n", qint64(timer.elapsed()));
    picture(QStringLiteral("WA5100"));
    EXPECT_EQ(exitStatus(0), -1);
    EXPECT_TRUE(nv.waitForOutput("nv: setup connect.ap", 1)) << nv.output.constData();
    EXPECT_FALSE(nv.output.contains("nv: setup complete")) << nv.output.constData();
    ASSERT_NO_FATAL_FAILURE(expectComputerAtHome());

    // Next offers the USB cable instead; a USB cable chosen enables Next.
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.choose(kFirstChoiceY));
    picture(QStringLiteral("SW_USB"));
    ASSERT_TRUE(wizard.press(kCancelButton));
    ASSERT_TRUE(wizard.answerExitSetup(true));
    EXPECT_EQ(exitStatus(10), 2);
}

// Panel mode: the computer's own connection does not reach the device; its set-up network opens
// only once the user has enabled the set-up mode on its panel, as the page asks. The device gets
// the home network and the wizard ends with 0.
TEST_F(WizardRun, ReachesTheDeviceOnceTheSetupModeIsEnabledOnItsPanel)
{
    ASSERT_EQ(
        standIn.start(computer(R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open", "visible": false})")),
        QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    ASSERT_NO_FATAL_FAILURE(announceInSetupMode());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    ASSERT_TRUE(wizard.press(kNextButton));
    QElapsedTimer timer;
    timer.start();
    // The search on the computer's connection finds nothing: the page of the panel's set-up mode.
    ASSERT_TRUE(wizard.waitForSheetsToEnd(60));
    std::printf("the set-up mode page %lld ms after Next\n", qint64(timer.elapsed()));
    picture(QStringLiteral("WA410"));
    EXPECT_EQ(exitStatus(0), -1);
    EXPECT_FALSE(nv.output.contains("connect.ap")) << nv.output.constData();

    ASSERT_TRUE(standIn.showNetwork(QStringLiteral("SETUP-ab_x1WA1234")));
    ASSERT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << nv.output.constData();
    // Set up, the device leaves its set-up network and announces itself on the home network.
    AvahiFixture::withdraw(setupAnnouncement);
    EXPECT_EQ(exitStatus(40), 0);
    std::printf("the wizard's end %lld ms after Next\n", qint64(timer.elapsed()));
    EXPECT_TRUE(standIn.events().contains(QStringLiteral("join SETUP-ab_x1WA1234 key-length 0")))
        << standIn.events().join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectComputerAtHome());
}

// Over USB: the user chooses another way and the cable; the device plugged in on the virtual bus
// moves the wizard on (the USB tool's part taken as done), and unplugged again ends it.
TEST_F(WizardRun, GoesOnWhenTheDeviceIsPluggedInAndUnplugged)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    VirtualDeviceProcess nv;
    VirtualDeviceProcess::Options options;
    options.withUsb = true;
    ASSERT_EQ(
        nv.start(device("", R"( "usb": true, "attached": false, "vendorID": "0x0D2B", "productID": "0x0101",
        "manufacturer": "Norvale", "product": "NV-2450DW",
        "deviceID": "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;SN:E7N880031;",)"),
                 "nv: setup https://192.168.118.1:443/", 1, options),
        QString());
    TestSupport::ScopedEnv bus("QN_USB_VIRTUAL_BUS", nv.usbSocket());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer", "-debugNoZAVI"}));
    ASSERT_TRUE(wizard.choose(kSecondChoiceY));
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.choose(kFirstChoiceY));
    ASSERT_TRUE(wizard.press(kNextButton));
    picture(QStringLiteral("UC1"));
    EXPECT_EQ(exitStatus(2), -1);

    ASSERT_TRUE(nv.control("attach nv"));
    QThread::msleep(2000);
    picture(QStringLiteral("UC2"));
    EXPECT_EQ(exitStatus(0), -1);
    ASSERT_TRUE(nv.control("detach nv"));
    EXPECT_EQ(exitStatus(10), 0);
    // The USB way leaves the computer's Wi-Fi alone.
    EXPECT_FALSE(standIn.events().join('\n').contains(QStringLiteral("join")))
        << standIn.events().join('\n').toStdString();
}

}   // namespace
