#include "QNMachineWiFiSetter.h"

#include "AbortableWait.h"
#include "Clock.h"
#include "Log.h"
#include "MainThread.h"
#include "QNDevice.h"
#include "QNWirelessHTTPUtility.h"
#include "deviceObserverOfWLANWizard.h"

#include <memory>

namespace {

struct WepKeyType
{
    int size;     // 1: 64-bit, 2: 128-bit
    int encode;   // 2: characters, 1: hexadecimal digits
};

// The length alone decides. A 64-bit WEP key has 40 secret bits, which is 5 characters or 10
// hexadecimal digits; a 128-bit key has 104, which is 13 characters or 26 digits.
std::optional<WepKeyType> wepKeyType(const QString &key)
{
    switch (key.size()) {
    case 5:
        return WepKeyType{1, 2};
    case 13:
        return WepKeyType{2, 2};
    case 10:
        return WepKeyType{1, 1};
    case 26:
        return WepKeyType{2, 1};
    default:
        return std::nullopt;
    }
}

}   // namespace

void QNMachineWiFiSetter::setSSID(const std::optional<QString> &ssid,
                                  const std::optional<QString> &authenticationTypeKey,
                                  const std::optional<QString> &encryptionTypeKey,
                                  const std::optional<QString> &networkKey)
{
    if (!ssid || !authenticationTypeKey || !encryptionTypeKey)
        return;
    if (!setAccessPointInfromationWithSSID(ssid, authenticationTypeKey, encryptionTypeKey, networkKey))
        qnLog(QStringLiteral("! Error : Setting AP information."));
}

bool QNMachineWiFiSetter::setAccessPointInfromationWithSSID(
    const std::optional<QString> &ssid, const std::optional<QString> &authenticationTypeKey,
    const std::optional<QString> &encryptionTypeKey, const std::optional<QString> &networkKey)
{
    if (!ssid || !authenticationTypeKey || !encryptionTypeKey)
        return false;
    mTargetSSID = *ssid;
    // A missing key is stored as a null string. That is accepted for every encryption but WEP,
    // where its length of 0 fits no key type.
    mTargetNetworkKey = networkKey.value_or(QString());

    static const QMap<QString, int> authTypes{{"open", 1}, {"shared", 2}, {"WPAWPA2", 3}};
    // The match is exact and case-sensitive: "WPAWPA2" gives 3, "wpawpa2" is refused.
    if (!authTypes.contains(*authenticationTypeKey)) {
        qnLog(QStringLiteral("! Detect invalid authTypeKey"));
        return false;
    }
    mTargetAuthType = authTypes.value(*authenticationTypeKey);

    static const QMap<QString, int> encryptTypes{{"none", 1}, {"WEP", 2}, {"AES", 4}, {"TKIP/AES", 8}};
    if (!encryptTypes.contains(*encryptionTypeKey)) {
        qnLog(QStringLiteral("! Detect invalid encTypeKey"));
        return false;
    }
    mTargetEncryptType = encryptTypes.value(*encryptionTypeKey);
    // Only WEP (2) needs the key's form; the others return here and leave the two WEP fields as
    // they were.
    if (*mTargetEncryptType != 2)
        return true;
    const auto wep = wepKeyType(mTargetNetworkKey);
    if (!wep) {
        qnLog(QStringLiteral("! Detect invalid WEP key type"));
        return false;
    }
    mTargetNetworkKeyWEPSizeType = wep->size;
    mTargetNetworkKeyWEPEncodeType = wep->encode;
    return true;
}

void QNMachineWiFiSetter::startSetMachineIPAddress(const std::optional<QStringList> &modelNames, int timeout)
{
    if (!modelNames)
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(deviceObserverOfWLANWizard::addDBDeviceNotification, nullptr,
                                          [this](const Notification &n) { setDetectedMachineIPAddress(n); });
    std::unique_ptr<deviceObserverOfWLANWizard> observer;
    invokeOnMainAndWait([&] {
        observer = std::make_unique<deviceObserverOfWLANWizard>(*modelNames);
        observer->startBrowsing();
    });

    setMachineIPAddress(QString());
    Clock &clock = Clock::current();
    const auto start = clock.now();
    if (timeout > 0) {
        while (machineIPAddress().isEmpty() && !abortFlg.load() &&
               clock.now() - start < std::chrono::seconds(timeout))
            sleepUnlessAborted(addressCheckPause, abortFlg);
    }

    // The observer's search lives on the main thread: it is stopped and destroyed there.
    invokeOnMainAndWait([&] {
        observer->stopBrowsing();
        observer.reset();
    });
    center.removeObserver(token);
}

void QNMachineWiFiSetter::setDetectedMachineIPAddress(const Notification &notification)
{
    const QStringList addresses = notification.userInfo.value(QNDeviceKey::ipAddressList).toStringList();
    if (!addresses.isEmpty())
        setMachineIPAddress(addresses.first());
}

bool QNMachineWiFiSetter::getMachineIp(const std::optional<QStringList> &modelNames, int timeout)
{
    startSetMachineIPAddress(modelNames, timeout);
    // The set-up exchange always goes to the fixed set-up address.
    setMachineIPAddress(QNWirelessHTTPUtility::setupAddress());
    return true;
}

bool QNMachineWiFiSetter::setupMachineWiFiSettingHttp(const std::optional<QStringList> &modelNames,
                                                      int timeout, QNMacWiFiSetter *)
{
    getMachineIp(modelNames, timeout);
    QNWirelessHTTPUtility utility;
    utility.setAbortFlag(&abortFlg);
    if (utility.setWiFiSetting(mTargetSSID, mTargetNetworkKey) != QNWirelessHTTPUtility::NetworkAccepted)
        return false;
    return utility.resultWiFiSetting() == QNWirelessHTTPUtility::Completed;
}

QString QNMachineWiFiSetter::machineIPAddress() const
{
    // Returned by value, so the caller keeps no reference to the field once the lock is released.
    const std::lock_guard guard(addressLock);
    return mMachineIPAddress;
}

void QNMachineWiFiSetter::setMachineIPAddress(const QString &address)
{
    const std::lock_guard guard(addressLock);
    mMachineIPAddress = address;
}
