#include "WizardCompletion.h"

#include "AssistantState.h"
#include "Dictionary.h"
#include "QNDevice.h"
#include "QNDeviceSetting.h"
#include "QNDictionaryKeys.h"
#include "Settings.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

WizardCompletion::WizardCompletion(const QVariantMap &cdInfo, const std::optional<QVariantMap> &device_,
                                   const std::optional<QVariantMap> &modelDescription_)
    : mQNCD(cdInfo), device(device_), modelDescription(modelDescription_)
{}

void WizardCompletion::afterPackageInstalled()
{
    if (device && Dict::stringOr(mQNCD, QNKey::kCDModelType) != QNKey::kTypeScanner)
        printer.start(*device, modelDescription.value_or(QVariantMap()));
    if (!getDeviceKOCSupportAsDeviceInfo(device)) {
        chooseScreenAfterInstall();
        return;
    }
    // The device's product research setting decides the next screen; then its operation history
    // is read and the setting written where needed. Each exchange may take seconds with a device
    // that does not answer: all of them run off the main thread.
    QThreadPool::globalInstance()->start([chosen = *device, self = QPointer(this)] {
        bool failed = true;
        const int value = QNDeviceSetting::getKOCServerSetting(chosen, &failed);
        const int status = QNDeviceSetting::kocInitStatusOf(value, failed);
        QMetaObject::invokeMethod(qApp, [self, status] {
            gKOCInitStatus = status;
            if (self)
                self->chooseScreenAfterInstall();
        });
        bool historyFailed = false;
        const int history = QNDeviceSetting::getKOCOpeHistorySetting(chosen, &historyFailed);
        if (QNDeviceSetting::shouldSwitchOnAfterHistoryRead(status, historyFailed, history))
            QNDeviceSetting::sendKOCServerSetting(chosen, true);
    });
}

void WizardCompletion::chooseScreenAfterInstall()
{
    const bool isUSB = device && Dict::boolOr(*device, QNDeviceKey::isUSB);
    switch (WizardSequence::afterPackageInstall(
        device.has_value(), Dict::stringOr(mQNCD, QNKey::kCDModelType), isUSB, gKOCInitStatus)) {
    case WizardSequence::AfterInstall::SetupComplete:
        emit screenChosen(WizardScreen::SetupComplete);
        break;
    case WizardSequence::AfterInstall::ProductResearch:
        QThreadPool::globalInstance()->start(
            [chosen = *device] { QNDeviceSetting::sendKOCServerSetting(chosen, true); });
        emit screenChosen(WizardScreen::KOCLogSetting);
        break;
    case WizardSequence::AfterInstall::ChangeViewByFirmUpdate:
        QTimer::singleShot(0, this, &WizardCompletion::changeViewBySupportFirmUpdate);
        break;
    }
}

void WizardCompletion::changeViewBySupportFirmUpdate()
{
    if (waitingForFirmUpdate)
        return;
    waitingForFirmUpdate = true;
    offer.waitForAnswer(5, this, [this] {
        // Cleared before the signal, so a slot that asks for the firmware screen again starts a
        // new wait instead of being ignored.
        waitingForFirmUpdate = false;
        emit screenChosen(WizardSequence::screenByFirmUpdate(
            Dict::boolOr(mQNCD, QNKey::kSupportFirmUpdateTool), offer.firmUpdateURL()));
    });
}

bool WizardCompletion::getDeviceKOCSupportAsDeviceInfo(const std::optional<QVariantMap> &chosen)
{
    // Without a device, or with one that is not on the network, the brand is not looked up.
    if (!chosen || !Dict::boolOr(*chosen, QNDeviceKey::isNetwork))
        return false;
    const QString brand = Settings::instance().string(QStringLiteral("QNBrandCompany"));
    return Dict::stringOr(*chosen, QNDeviceKey::usbMFG).compare(brand, Qt::CaseInsensitive) == 0;
}
