#pragma once
#include "FirmUpdateOffer.h"
#include "PrinterQueueSetup.h"
#include "WizardSequence.h"

#include <QObject>
#include <QVariantMap>
#include <optional>

// The wizard once the driver package has been installed from the app store screen:
// the product research setting, the firmware update screen and the completion screen, as the
// chosen device, its programme setting and the firmware check's answer decide. Meanwhile the
// chosen printer is added to the print service, for the completion screen to show.
class WizardCompletion : public QObject
{
    Q_OBJECT
public:
    WizardCompletion(const QVariantMap &cdInfo, const std::optional<QVariantMap> &device,
                     const std::optional<QVariantMap> &modelDescription);

    // The firmware check of the chosen device, started when the app store screen is shown.
    FirmUpdateOffer &firmUpdate() { return offer; }
    const FirmUpdateOffer &firmUpdate() const { return offer; }
    // Also starts adding the chosen device (a printer, not a scanner) to the print service. For a
    // device in the product research programme the next screen is chosen once the device has
    // answered (on a worker).
    void afterPackageInstalled();
    PrinterQueueSetup &printerQueue() { return printer; }
    // Waits up to 5 seconds for the firmware check on the event loop, then the firmware update
    // screen when it offers a tool, else the completion screen. Repeated calls during the wait
    // are the same wait.
    void changeViewBySupportFirmUpdate();
    bool isWaitingForFirmUpdate() const { return waitingForFirmUpdate; }

    // A network device of the maker's own brand takes part in the product research programme.
    static bool getDeviceKOCSupportAsDeviceInfo(const std::optional<QVariantMap> &chosen);

signals:
    void screenChosen(WizardScreen screen);

private:
    void chooseScreenAfterInstall();

    const QVariantMap &mQNCD;
    const std::optional<QVariantMap> &device;
    const std::optional<QVariantMap> &modelDescription;
    FirmUpdateOffer offer;
    PrinterQueueSetup printer;
    bool waitingForFirmUpdate = false;
};
