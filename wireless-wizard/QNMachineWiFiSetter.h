#pragma once
#include "NotificationCenter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

class QNMacWiFiSetter;

// The home network's settings to be written into the device, and the write itself once the
// computer is on the device's set-up network: wait for the device to announce itself, then run
// the set-up exchange at the set-up address. Called on the configuration thread; the detected
// address arrives from the device observer's threads and is guarded.
class QNMachineWiFiSetter
{
public:
    static constexpr std::chrono::seconds addressCheckPause{3};

    // Does nothing unless the first three are given; logs "! Error : Setting AP information." when
    // the settings are not ones a device takes (the name and key are kept all the same).
    void setSSID(const std::optional<QString> &ssid, const std::optional<QString> &authenticationTypeKey,
                 const std::optional<QString> &encryptionTypeKey, const std::optional<QString> &networkKey);
    // Stores the name and key, then the authentication, encryption and, for WEP, the key's size and
    // encoding; false (logged) for any value a device does not take.
    bool setAccessPointInfromationWithSSID(const std::optional<QString> &ssid,
                                           const std::optional<QString> &authenticationTypeKey,
                                           const std::optional<QString> &encryptionTypeKey,
                                           const std::optional<QString> &networkKey);

    // Watches the set-up network for one of the models and waits, checking every 3 s, until the
    // device has announced an address or `timeout` seconds have passed.
    void startSetMachineIPAddress(const std::optional<QStringList> &modelNames, int timeout);
    // The first address of an announcement's "IP address list".
    void setDetectedMachineIPAddress(const Notification &notification);
    // Waits as above, then uses the set-up address whatever was announced; always true.
    bool getMachineIp(const std::optional<QStringList> &modelNames, int timeout);
    // Waits for the device, hands it the network's name and key and waits for its result.
    bool setupMachineWiFiSettingHttp(const std::optional<QStringList> &modelNames, int timeout,
                                     QNMacWiFiSetter *macWiFiSetter);

    // While set, the wait for the device and the set-up exchange end at their next check, and the
    // write fails.
    void setAbortFlg(bool abort) { abortFlg.store(abort); }

    const QString &targetSSID() const { return mTargetSSID; }
    const QString &targetNetworkKey() const { return mTargetNetworkKey; }
    std::optional<int> targetAuthType() const { return mTargetAuthType; }
    std::optional<int> targetEncryptType() const { return mTargetEncryptType; }
    std::optional<int> targetNetworkKeyWEPSizeType() const { return mTargetNetworkKeyWEPSizeType; }
    std::optional<int> targetNetworkKeyWEPEncodeType() const { return mTargetNetworkKeyWEPEncodeType; }
    QString machineIPAddress() const;

private:
    void setMachineIPAddress(const QString &address);

    QString mTargetSSID;
    QString mTargetNetworkKey;
    std::optional<int> mTargetAuthType;
    std::optional<int> mTargetEncryptType;
    std::optional<int> mTargetNetworkKeyWEPSizeType;
    std::optional<int> mTargetNetworkKeyWEPEncodeType;
    std::atomic<bool> abortFlg{false};
    mutable std::mutex addressLock;
    QString mMachineIPAddress;
};
