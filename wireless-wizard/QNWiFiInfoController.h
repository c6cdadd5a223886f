#pragma once
#include "QNWiFiInfoOfMac.h"

#include <QVariantMap>
#include <memory>
#include <optional>

class QNWirelessWizInfo;

// The window side's access to the computer's Wi-Fi information. It owns the information object
// whose last result the Wi-Fi setter controller hands to the device.
class QNWiFiInfoController
{
public:
    // nullptr without the wizard information.
    static std::unique_ptr<QNWiFiInfoController>
    initWithWirelessWizInfo(const QNWirelessWizInfo *info, NetworkManagerWiFi wifi = NetworkManagerWiFi());

    // The computer's Wi-Fi name, key and security, or nullopt when there is nothing a device can
    // take (Wi-Fi off, no stored key, ...). Nothing is written to disk.
    std::optional<QVariantMap> getWiFiSettingsAndSavePlist();
    // Always false: the USB wireless tool gathers the computer's Wi-Fi settings itself. The debug
    // flag has no effect.
    bool getWiFiSettingsForZAVI(bool debugNetworkPassword);

    QNWiFiInfoOfMac &wifiInfoOfMac() { return mWiFiInfoOfMac; }

private:
    explicit QNWiFiInfoController(NetworkManagerWiFi wifi);

    QNWiFiInfoOfMac mWiFiInfoOfMac;
};
