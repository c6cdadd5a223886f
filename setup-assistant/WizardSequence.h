#pragma once
#include "Clock.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The order of the assistant's screens and what each click of Next leads to, apart from any
// window, so the sequence can be checked as a table.

// The connection the user chose; the device search and the screens that follow depend on it.
enum ConnectionKind : int
{
    ConnectionWirelessLAN = 0,
    ConnectionWiredLAN = 1,
    ConnectionUSB = 2,
    ConnectionBluetooth = 3,
    ConnectionWirelessOption = 4,
};

enum class WizardScreen
{
    None,   // the current screen stays
    LogAgreement,
    ModelList,
    ConnectionType,
    ChooseDevice,
    AppStore,
    KOCLogSetting,
    FirmUpdate,
    SetupComplete,
};

// Where the wizard goes next. interfaceCode is set for ConnectionType; connectionType when the
// step decides the connection itself; installPackage when the driver package is started.
struct WizardStep
{
    WizardScreen screen = WizardScreen::None;
    int interfaceCode = 0;
    std::optional<int> connectionType;
    bool installPackage = false;
    bool operator==(const WizardStep &) const = default;
};

namespace WizardSequence {

// A medium of the maker's own brand starts on the usage-information agreement.
bool startsWithAgreement(const QString &venderName, const QString &brandCompany);

// After the agreement (or at once on another brand's medium), from the common interface code of
// the medium's models: 0 the model list, 12 (USB only) the device screen, else connection types.
WizardStep afterAgreement(int commonInterfaceCode);
// Next on the model list, with the chosen model's description: a model with no network and no
// wireless interface goes to the device screen over USB. With no model chosen (an empty list) the
// connection type screen offers wireless LAN and USB.
WizardStep afterModelList(const std::optional<QVariantMap> &modelDescription);
// Next on the connection type screen: Bluetooth starts the package and stays on the screen.
WizardStep afterConnectionType(int chosenType);

// Once the driver package from the app store screen has been installed.
enum class AfterInstall
{
    SetupComplete,            // no device, or a label printer
    ProductResearch,          // a network device whose programme was off: it is switched on
    ChangeViewByFirmUpdate,   // the firmware check decides
};
AfterInstall afterPackageInstall(bool deviceChosen, const QString &cdModelType, bool deviceIsUSB,
                                 int kocInitStatus);

// The firmware update screen when the medium carries the tool and the check found an update.
WizardScreen screenByFirmUpdate(bool supportFirmUpdateTool, const std::optional<QString> &firmUpdateURL);

// The seconds of one round of the device-search wait: 1 over wireless LAN, else 2; a search
// started again on the shown device screen always waits 2.
int searchRoundSeconds(int connectionType, bool restartOnShownScreen);

// What follows the device-search wait.
enum class SearchOutcome
{
    DevicesListed,   // the user picks a row
    LaunchTamsin,    // the wireless wizard is started once, automatically
    NotFound,        // the not-found sheet; Next is enabled so the user may go on without a device
};
SearchOutcome searchOutcome(int rowCount, int connectionType, bool tamsinStarted);
// The application comes to the front after the wait, except before the first automatic start of
// the wireless wizard over wireless LAN.
bool frontAfterSearch(int connectionType, bool tamsinStarted);

// What the wireless wizard's exit status means to the assistant.
enum class TamsinExit
{
    Unchanged,     // 1: the user went back from its first window
    Terminate,     // 2: cancelled, closed or failed
    SearchAgain,   // any other status: it finished
};
TamsinExit tamsinExit(int exitStatus);

// The state of the two buttons when a screen is put in place; nullopt leaves Next as it was.
struct ButtonStates
{
    std::optional<bool> nextEnabled;
    bool cancelEnabled = true;
    bool cancelVisible = true;
    bool nextIsClose = false;   // Next becomes "Close"
    bool operator==(const ButtonStates &) const = default;
};
// scannerMedium: the agreement screen of scanner media asks for no acceptance.
ButtonStates buttonsOnEntry(WizardScreen screen, bool scannerMedium);

// The device-search wait: rounds of a fixed length, at most ten, ending early at the first round
// boundary at which the device screen lists a device. Time comes from the clock, so the wait can be
// polled from a main-thread timer and run instantly in tests.
class SearchWait
{
public:
    explicit SearchWait(Clock::Duration round, int maxRounds = 10);
    void start(std::chrono::steady_clock::time_point now);
    // True once the wait is over; rowCount is the device screen's current row count.
    bool isOver(std::chrono::steady_clock::time_point now, int rowCount);

private:
    Clock::Duration round;
    int maxRounds;
    int rounds = 0;
    std::chrono::steady_clock::time_point roundStart;
};

// The texts of the device-not-found sheet.
struct NotFoundSheet
{
    QString message;
    QString informativeText;
    bool webButton = false;   // a second button "WEB" that opens the FAQ page
};
NotFoundSheet notFoundSheet(const QString &seriesCode, int connectionType);

}   // namespace WizardSequence
