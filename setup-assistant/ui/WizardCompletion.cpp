#include "WizardCompletion.h"

#include "AssistantState.h"
#include "Dictionary.h"
#include "KOCLogSettingView.h"
#include "QNDevice.h"
#include "QNDeviceSetting.h"
#include "QNDictionaryKeys.h"
#include "Settings.h"

#include <QTimer>

WizardCompletion::WizardCompletion(const QVariantMap &cdInfo, const std::optional<QVariantMap> &device_,
                                   const std::optional<QVariantMap> &modelDescription_)
    : mQNCD(cdInfo), device(device_), modelDescription(modelDescription_)
{}

void WizardCompletion::afterPackageInstalled()
{
    const bool isUSB = device && Dict::boolOr(*device, QNDeviceKey::isUSB);
    if (device && Dict::stringOr(mQNCD, QNKey::kCDModelType) != QNKey::kTypeScanner)
        printer.start(*device, modelDescription.value_or(QVariantMap()));
    if (getDeviceKOCSupportAsDeviceInfo(device)) {
        KOCLogSettingView::getKOCViewDeviceInitStatus(device);
        QTimer::singleShot(0, this, [chosen = *device] {
            bool failed = false;
            const int history = QNDeviceSetting::getKOCOpeHistorySetting(chosen, &failed);
            if (QNDeviceSetting::shouldSwitchOnAfterHistoryRead(gKOCInitStatus, failed, history))
                QNDeviceSetting::sendKOCServerSetting(chosen, true);
        });
    }
    switch (WizardSequence::afterPackageInstall(
        device.has_value(), Dict::stringOr(mQNCD, QNKey::kCDModelType), isUSB, gKOCInitStatus)) {
    case WizardSequence::AfterInstall::SetupComplete:
        emit screenChosen(WizardScreen::SetupComplete);
        break;
    case WizardSequence::AfterInstall::ProductResearch:
        QNDeviceSetting::sendKOCServerSetting(*device, true);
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
        waitingForFirmUpdate = false;
        emit screenChosen(WizardSequence::screenByFirmUpdate(
            Dict::boolOr(mQNCD, QNKey::kSupportFirmUpdateTool), offer.firmUpdateURL()));
    });
}

bool WizardCompletion::getDeviceKOCSupportAsDeviceInfo(const std::optional<QVariantMap> &chosen)
{
    if (!chosen || !Dict::boolOr(*chosen, QNDeviceKey::isNetwork))
        return false;
    const QString brand = Settings::instance().string(QStringLiteral("QNBrandCompany"));
    return Dict::stringOr(*chosen, QNDeviceKey::usbMFG).compare(brand, Qt::CaseInsensitive) == 0;
}
