/*
 * Prepares the network and service surroundings when the program loads, builds the JSON that
 * describes the computer and the device, and drives a separately started wizard process through
 * its window. Tests observe that process only through window lists, pictures, clicks and its exit
 * status. SetUp starts the display and sets the environment before a test calls startWizard,
 * because the child process inherits both. Waits are done by polling, and the helpers report
 * failure by their return value or by a gtest assertion.
 */
#include "WirelessRun.h"

#include "AvahiEnvironment.h"
#include "NetworkManagerWiFi.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>

namespace {

// Initialised before the environment below, since globals of one source file are initialised in
// the order they are defined. A failure is kept as text, so that skipReason can turn it into a
// skipped test.
const QString ownNetworkFailure = TestSupport::enterOwnNetwork(QStringLiteral("192.168.118.1"));
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// The buttons of the exit-setup window, which opens over the middle of the main window.
constexpr int kExitSetupX = 246;
constexpr int kContinueSetupX = 358;
constexpr int kExitSetupButtonY = 247;
// The band at the top of the window that holds the page's title.
constexpr int kTitleBandHeight = 44;

}   // namespace

const QByteArray kComputerOnlyNetwork =
    R"(, {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"})";

// The extra networks are spliced in after the "Home" entry, so a non-empty argument must begin
// with a comma. JSON that does not parse gives an empty object here, not an error.
QJsonObject computer(const QByteArray &setupNetworks)
{
    return QJsonDocument::fromJson(
               R"({"networks": [{"ssid": "Home", "security": "wpa2", "key": "home-key-1"})" + setupNetworks +
               R"(], "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2",
                   "secret": "home-key-1", "active": true}]})")
        .object();
}

// The two fragments need their commas at opposite ends: `usb` comes before "setup" and must end
// with one, while `setupExtra` follows the port and must begin with one, as in `, "success":
// {"connect.ap": 0}`.
QByteArray device(const QByteArray &setupExtra, const QByteArray &usb)
{
    return R"({"snmpPort": 16881, "devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",
      "serial": "E7N880031",)" +
           usb + R"( "setup": {"address": "192.168.118.1", "port": 443)" + setupExtra + R"(},
      "network": {"address": "127.0.117.62", "activeIF": "wireless", "instanceName": "Norvale NV-2450DW Study",
                  "communities": ["moorland"], "services": [{"type": "_pdl-datastream._tcp", "port": 9100}],
                  "settings": {"productResearch": 1, "operationHistory": 1, "cloudService": 1}}}]})";
}

QString skipReason()
{
    if (!ownNetworkFailure.isEmpty())
        return QStringLiteral("no network namespace of its own: ") + ownNetworkFailure;
    if (!AvahiEnvironment::failure().isEmpty())
        return QStringLiteral("no private avahi-daemon: ") + AvahiEnvironment::failure();
    return QString();
}

QString WizardOnScreen::start()
{
    const QString failure = display.start();
    if (!failure.isEmpty())
        return failure;
    screen = std::make_unique<TestSupport::ScopedEnv>("DISPLAY", display.name());
    platform = std::make_unique<TestSupport::ScopedEnv>("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    runtime = std::make_unique<TestSupport::ScopedEnv>("XDG_RUNTIME_DIR", runtimeFolder.path());
    return QString();
}

QString WizardOnScreen::window(int milliseconds)
{
    // The first match is remembered, so later calls return at once even when sheets share the
    // title. After a timeout it stays empty and the next call polls again.
    if (mainWindow.isEmpty() &&
        pollUntil([this] { return !display.windows(kWizardTitle).isEmpty(); }, milliseconds))
        mainWindow = display.windows(kWizardTitle).value(0);
    return mainWindow;
}

bool WizardOnScreen::waitForSheetsToEnd(int seconds)
{
    if (!pollUntil([this] { return display.windows(kWizardTitle).size() >= 2; }, 10000))
        return false;
    // Restarted whenever a sheet is seen, so a gap between two sheets does not count as the end:
    // if one closes at 5 s and another is open from 6 s to 9 s, this returns true at about 11 s.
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

bool WizardOnScreen::sheetShownOverWindow()
{
    const QStringList shown = display.windows(kWizardTitle);
    return std::any_of(shown.begin(), shown.end(),
                       [this](const QString &sheet) { return sheet != window() && display.isOnTop(sheet); });
}

QImage WizardOnScreen::pageTitle()
{
    const QImage whole = display.picture(window());
    return whole.isNull() ? whole : whole.copy(0, 0, whole.width(), kTitleBandHeight);
}

bool WizardOnScreen::waitForPageChange(const QImage &shown, int seconds)
{
    return pollUntil(
        [&] {
            const QImage now = pageTitle();
            // A picture that could not be taken is null and does not count as a new page.
            return !now.isNull() && now != shown;
        },
        seconds * 1000);
}

bool WizardOnScreen::click(int x, int y)
{
    const QString shown = window();
    const bool done = !shown.isEmpty() && display.click(shown, x, y);
    QThread::msleep(300);   // the page changes
    return done;
}

bool WizardOnScreen::answerExitSetup(bool exit)
{
    QThread::msleep(500);
    // The coordinates are relative to the main window, not to the exit-setup window lying over it.
    return click(exit ? kExitSetupX : kContinueSetupX, kExitSetupButtonY);
}

void WizardOnScreen::savePicture(const QString &run, const QString &name)
{
    // The counter keeps pictures in the order taken: the first, named WA300, becomes 01-WA300.png
    // in the run's folder.
    display.savePicture(TestSupport::binaryPath(QStringLiteral("tests/e2e/screens/%1/%2-%3.png")
                                                    .arg(run)
                                                    .arg(++shot, 2, 10, QLatin1Char('0'))
                                                    .arg(name)));
}

void WizardRun::SetUp()
{
    if (const QString reason = skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(medium.isValid());
    ASSERT_EQ(wizard.start(), QString());
}

void WizardRun::TearDown()
{
    // TearDown also runs after a skipped or failed SetUp, when the wizard was never started.
    if (tamsin.state() != QProcess::NotRunning) {
        tamsin.terminate();
        tamsin.waitForFinished(5000);
    }
}

// An assertion failing here leaves only this function, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void WizardRun::startWizard(const QStringList &arguments)
{
    tamsin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tamsin.start(medium.bundlePath() + QStringLiteral("/Tamsin"), arguments);
    ASSERT_TRUE(tamsin.waitForStarted());
    ASSERT_FALSE(wizard.window().isEmpty()) << "the wizard shows no window";
}

int WizardRun::exitStatus(int seconds)
{
    // A crash gives -1 just as a timeout does. So does asking again after the end was reported,
    // because waitForFinished returns false for a process that has already finished.
    if (!tamsin.waitForFinished(seconds * 1000) || tamsin.exitStatus() != QProcess::NormalExit)
        return -1;
    return tamsin.exitCode();
}

void WizardRun::picture(const QString &name)
{
    wizard.savePicture(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                       name);
}

void WizardRun::expectComputerAtHome()
{
    const auto active = NetworkManagerWiFi().activeWiFi();
    ASSERT_TRUE(active) << active.reason().toStdString();
    EXPECT_EQ(active->connection.ssid, QStringLiteral("Home")) << standIn.events().join('\n').toStdString();
}

void WizardRun::announceInSetupMode()
{
    // Kept in a member so that a test can withdraw the announcement once the device is set up.
    setupAnnouncement = AvahiEnvironment::fixture().publish(
        QStringLiteral("Norvale NV-2450DW Setup"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(setupAnnouncement);
}
