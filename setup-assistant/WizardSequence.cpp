/*
 * Decides which screen follows each step of the wizard, how long the device search waits and what
 * its result leads to. The functions keep no state: they map the facts passed in to a step, an
 * outcome or button states, and leave acting on it to the caller. For one search,
 * searchRoundSeconds gives the round length, SearchWait counts the rounds, and searchOutcome then
 * judges the row count. SearchWait alone holds state, so start must come before isOver.
 */
#include "WizardSequence.h"

#include "Dictionary.h"
#include "InterfaceCode.h"
#include "Localization.h"
#include "QNDictionaryKeys.h"

namespace WizardSequence {

bool startsWithAgreement(const QString &venderName, const QString &brandCompany)
{
    return venderName == brandCompany;
}

WizardStep afterAgreement(int commonInterfaceCode)
{
    if (commonInterfaceCode == 0)
        return {WizardScreen::ModelList, 0, std::nullopt, false};
    if (commonInterfaceCode == 12)
        return {WizardScreen::ChooseDevice, 0, std::nullopt, false};
    // The code travels on unchanged for the connection screen: 5 gives {ConnectionType, 5}.
    return {WizardScreen::ConnectionType, commonInterfaceCode, std::nullopt, false};
}

WizardStep afterModelList(const QVariantMap &modelDescription)
{
    const bool networkOrWireless = Dict::boolOr(modelDescription, QNKey::kSupportWiFi) ||
                                   Dict::boolOr(modelDescription, QNKey::kSupportBluetooth) ||
                                   Dict::boolOr(modelDescription, QNKey::kSupportEthernet) ||
                                   Dict::boolOr(modelDescription, QNKey::kSupportWiFiOption);
    // A single supported interface, even wired Ethernet alone, keeps the choice of connection
    // open. With all four flags false the step itself carries ConnectionUSB, since the user is
    // never asked.
    if (!networkOrWireless)
        return {WizardScreen::ChooseDevice, 0, ConnectionUSB, false};
    return {WizardScreen::ConnectionType, interfaceCombinationCode(modelDescription), std::nullopt, false};
}

WizardStep afterConnectionType(int chosenType)
{
    if (chosenType == ConnectionBluetooth)
        return {WizardScreen::None, 0, chosenType, true};
    return {WizardScreen::ChooseDevice, 0, chosenType, false};
}

AfterInstall afterPackageInstall(bool deviceChosen, const QString &cdModelType, bool deviceIsUSB,
                                 int kocInitStatus)
{
    // This test comes first, so a label printer on the network ends at SetupComplete even when
    // kocInitStatus is 0.
    if (!deviceChosen || cdModelType == QNKey::kTypeLabelPrinter)
        return AfterInstall::SetupComplete;
    if (!deviceIsUSB && kocInitStatus == 0)
        return AfterInstall::ProductResearch;
    return AfterInstall::ChangeViewByFirmUpdate;
}

WizardScreen screenByFirmUpdate(bool supportFirmUpdateTool, const std::optional<QString> &firmUpdateURL)
{
    // No URL and an empty URL count alike as no update.
    if (supportFirmUpdateTool && firmUpdateURL && !firmUpdateURL->isEmpty())
        return WizardScreen::FirmUpdate;
    return WizardScreen::SetupComplete;
}

int searchRoundSeconds(int connectionType, bool restartOnShownScreen)
{
    // The restart flag outranks the connection: over wireless LAN a first search gets 1 and a
    // restarted one 2, which over ten rounds makes 10 or 20 seconds.
    if (restartOnShownScreen)
        return 2;
    return connectionType == ConnectionWirelessLAN ? 1 : 2;
}

SearchOutcome searchOutcome(int rowCount, int connectionType, bool tamsinStarted)
{
    if (rowCount > 0)
        return SearchOutcome::DevicesListed;
    const bool wireless =
        connectionType == ConnectionWirelessLAN || connectionType == ConnectionWirelessOption;
    // Once tamsinStarted is true an empty list ends in NotFound, which keeps the wizard from being
    // launched in a loop.
    if (wireless && !tamsinStarted)
        return SearchOutcome::LaunchTamsin;
    return SearchOutcome::NotFound;
}

bool frontAfterSearch(int connectionType, bool tamsinStarted)
{
    // Only wireless LAN is held back here; ConnectionWirelessOption comes to the front even when
    // searchOutcome gives LaunchTamsin.
    return tamsinStarted || connectionType != ConnectionWirelessLAN;
}

TamsinExit tamsinExit(int exitStatus)
{
    if (exitStatus == 1)
        return TamsinExit::Unchanged;
    if (exitStatus == 2)
        return TamsinExit::Terminate;
    return TamsinExit::SearchAgain;
}

ButtonStates buttonsOnEntry(WizardScreen screen, bool scannerMedium)
{
    switch (screen) {
    case WizardScreen::LogAgreement:
        return scannerMedium ? ButtonStates{} : ButtonStates{false};
    case WizardScreen::ChooseDevice:
        return {false, false};   // the search wait follows at once
    case WizardScreen::AppStore:
        return {false};
    case WizardScreen::SetupComplete:
        // Next is enabled and becomes Close, while Cancel is hidden.
        return {true, true, false, true};
    default:
        return {};
    }
}

SearchWait::SearchWait(Clock::Duration round_, int maxRounds_) : round(round_), maxRounds(maxRounds_) {}

void SearchWait::start(std::chrono::steady_clock::time_point now)
{
    rounds = 0;
    roundStart = now;
}

bool SearchWait::isOver(std::chrono::steady_clock::time_point now, int rowCount)
{
    // Like sleeping a round at a time and looking at the list after each.
    while (rounds < maxRounds && now - roundStart >= round) {
        // Advancing by a whole round instead of to now keeps the boundaries fixed when polls come
        // late. With 2 s rounds and no rows, a poll at 5 s counts two rounds and sets roundStart
        // to 4 s; a device listed at 5.5 s then ends the wait at 6 s.
        roundStart += round;
        ++rounds;
        if (rowCount > 0)
            return true;
    }
    return rounds >= maxRounds;
}

NotFoundSheet notFoundSheet(const QString &seriesCode, int connectionType)
{
    const bool network = connectionType != ConnectionUSB;
    QString body;
    if (network) {
        body = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_WIFI_DEVICENOTFOUND"),
                                  "No device could be found over the network");
    } else {
        body = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_DEVICENOTFOUND_DESC1"),
                                  "No device could be found over the network") +
               QLatin1Char('\n') +
               Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_DEVICENOTFOUND_DESC2"),
                                  "Click \"WEB\" to check the details.") +
               QStringLiteral("\n\n");
    }
    NotFoundSheet sheet;
    // The button needs both a series code and a connection other than USB; Bluetooth counts as
    // network here.
    if (!seriesCode.isEmpty() && network) {
        body += Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_DEVICENOTFOUND_DESC3"),
                                   "Click \"WEB\" to check the details.");
        sheet.webButton = true;
    }
    sheet.message =
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_DEVICENOTFOUND"), "Device not found");
    sheet.informativeText =
        body + Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI"),
                                  "Push the gear button");
    return sheet;
}

}   // namespace WizardSequence
