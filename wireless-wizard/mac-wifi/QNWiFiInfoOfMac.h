#pragma once
#include "NetworkManagerWiFi.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// Which wireless network the computer is on and with which security, as the four-entry dictionary
// a device is given: "SSID", "KeyMaterial", "Authentication", "Encryption".
class QNWiFiInfoOfMac
{
public:
    static const QString SSIDKey;
    static const QString KeyMaterialKey;
    static const QString AuthenticationKey;
    static const QString EncryptionKey;

    // The computer's Wi-Fi through the bus of the "networkManagerBusAddress" setting.
    QNWiFiInfoOfMac();
    explicit QNWiFiInfoOfMac(NetworkManagerWiFi wifi);

    // The dictionary of the active Wi-Fi, or nullopt when it is not usable (no active Wi-Fi, an
    // address not from DHCP, a security a device cannot take, no stored key).
    std::optional<QVariantMap> getWiFiInformationForWLANAssistant();

    // Finds the active Wi-Fi connection and fills the properties below; false when there is none.
    bool setEnableWiFiNetworkDeviceNameAndServiceName();
    // The connection's SSID when the access point runs in infrastructure or access-point mode.
    static std::optional<QString> validNetworkSSIDWithNetworkDeviceName(const ActiveWiFi &active);
    // Only an address from DHCP ("auto") is usable for the automatic set-up.
    static bool isIPConfigrationValidWithNetworkServiceName(const QString &ipv4Method);
    // The four entries, or nullopt unless all four are given.
    static std::optional<QVariantMap> getWiFiInfoDictonaryWithInformations(const QString &ssid,
                                                                           const QString &networkKey,
                                                                           const QString &authenticationType,
                                                                           const QString &encryptionType);

    // Authentication and encryption for a connection's key management and its access point's
    // flags; nullopt for a security a device cannot be given (802.1X, OWE, ...).
    struct Security
    {
        QString authentication;
        QString encryption;
        bool needsKey = true;
    };
    static std::optional<Security> securityOf(const QString &keyManagement,
                                              const WiFiAccessPoint &accessPoint);

    const std::optional<QVariantMap> &gotWiFiInfoDict() const { return mGotWiFiInfoDict; }
    const QString &networkDeviceName() const { return mNetworkDeviceName; }
    const QString &networkServiceID() const { return mNetworkServiceID; }
    const QString &networkServiceName() const { return mNetworkServiceName; }
    const QString &networkConfigMethod() const { return mNetworkConfigMethod; }
    // Why the last getWiFiInformationForWLANAssistant gave no information; empty when it did.
    const QString &failureReason() const { return reason; }
    // The active connection's details from the last successful setEnable... call.
    const ActiveWiFi &activeWiFi() const { return mActive; }

private:
    std::optional<QVariantMap> getWiFiInfoDictonary();
    std::optional<QVariantMap> fail(const QString &why);

    NetworkManagerWiFi wifi;
    ActiveWiFi mActive;
    std::optional<QVariantMap> mGotWiFiInfoDict;
    QString mNetworkDeviceName;
    QString mNetworkServiceID;
    QString mNetworkServiceName;
    QString mNetworkConfigMethod;
    QString reason;
};
