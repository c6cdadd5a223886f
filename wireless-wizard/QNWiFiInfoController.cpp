#include "QNWiFiInfoController.h"

std::unique_ptr<QNWiFiInfoController>
QNWiFiInfoController::initWithWirelessWizInfo(const QNWirelessWizInfo *info, NetworkManagerWiFi wifi)
{
    if (!info)
        return nullptr;
    return std::unique_ptr<QNWiFiInfoController>(new QNWiFiInfoController(std::move(wifi)));
}

QNWiFiInfoController::QNWiFiInfoController(NetworkManagerWiFi wifi) : mWiFiInfoOfMac(std::move(wifi)) {}

std::optional<QVariantMap> QNWiFiInfoController::getWiFiSettingsAndSavePlist()
{
    return mWiFiInfoOfMac.getWiFiInformationForWLANAssistant();
}

bool QNWiFiInfoController::getWiFiSettingsForZAVI(bool)
{
    return false;
}
