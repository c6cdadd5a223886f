#pragma once
#include "AvahiFixture.h"
#include "NetworkManagerStandIn.h"
#include "TamsinMedium.h"
#include "TestSupport.h"
#include "XDisplay.h"

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The pieces the whole runs of the wireless path share: the wireless wizard on an X server of the
// test's own, driven from outside with xdotool as a user would; the computer's Wi-Fi on the
// NetworkManager stand-in; the virtual device at the fixed set-up address, announcing itself
// through a private avahi-daemon. The set-up address exists only in the network namespace this
// program moves into before any thread starts. The wizard's own clock is real, so the runs take
// their true time. Each run is a process of its own, with its own namespace, display and folders.

inline const QString kWizardTitle = QStringLiteral("^Wireless LAN Setup$");
// Points of the wizard's window: its bottom button row counted from the right edge, and the
// choice rows of its pages.
constexpr int kButtonRow = -24;
constexpr int kNextButton = -51;
constexpr int kBackButton = -137;
constexpr int kCancelButton = -223;
constexpr int kChoiceX = 27;
constexpr int kFirstChoiceY = 103;    // SW_USB: has a USB cable
constexpr int kSecondChoiceY = 169;   // WA300: set up another way

// The computer on its home network, with the set-up networks a case puts in range.
QJsonObject computer(const QByteArray &setupNetworks = "");
// The network a device in set-up mode opens when the computer's own connection does not reach it.
extern const QByteArray kComputerOnlyNetwork;
// A device of the medium's model in set-up mode on the set-up address; once set up it announces
// itself with an agent the assistant can ask. `usb` adds the keys of its USB side.
QByteArray device(const QByteArray &setupExtra = "", const QByteArray &usb = "");
// Why the runs cannot take place here (no namespace of their own, no avahi); empty when they can.
QString skipReason();

// The wizard's window on the display, and the user's hand on it.
class WizardOnScreen
{
public:
    QString start();

    // The main window, once it is shown (up to `milliseconds`); it is the first window with the
    // title, and stays the one the points below are taken from when a sheet or a message opens
    // over it.
    QString window(int milliseconds = 20000);
    // Waits for a progress sheet over the window to open, and then for every sheet to close and
    // stay closed for two seconds: the page after the search and the write is shown.
    bool waitForSheetsToEnd(int seconds);
    // Whether a sheet of the wizard is open and the display shows it, not the main window, at its
    // middle.
    bool sheetShownOverWindow();
    // The title band of the page shown, which tells the pages apart.
    QImage pageTitle();
    // Waits up to `seconds` for the page title to differ from `shown`.
    bool waitForPageChange(const QImage &shown, int seconds);

    bool press(int button) { return click(button, kButtonRow); }
    bool choose(int row) { return click(kChoiceX, row); }
    bool click(int x, int y);
    // The exit-setup window over the main one: its Continue or its Exit button.
    bool answerExitSetup(bool exit);
    void savePicture(const QString &run, const QString &name);

    XDisplay display;

private:
    QTemporaryDir runtimeFolder;
    std::unique_ptr<TestSupport::ScopedEnv> screen, platform, runtime;
    QString mainWindow;
    int shot = 0;
};

// The wizard alone, started as the assistant starts it, on a copy of the medium.
class WizardRun : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void startWizard(const QStringList &arguments);
    // The wizard's exit status once it ended within `seconds`; -1 while it runs.
    int exitStatus(int seconds);
    void picture(const QString &name);
    // Whatever happened, the computer is back on its own network.
    void expectComputerAtHome();
    // The device announcing itself on the set-up network, as a device in set-up mode may: the
    // wizard then writes as soon as it has seen it rather than after its whole wait for it.
    void announceInSetupMode();

    TamsinMedium medium;
    NetworkManagerStandIn standIn;
    WizardOnScreen wizard;
    QProcess tamsin;
    Publisher setupAnnouncement;
};
