/*
 * Turns the computer's active Wi-Fi connection into a four-entry dictionary of SSID, key,
 * authentication and encryption. A lookup first copies the connection's details into members; the
 * builder then reads those members and checks the SSID and mode, the address method and the
 * security in turn, fetching the stored key last. A failed check records its reason and yields
 * nullopt. The builder must therefore run only after a successful lookup, as
 * getWiFiInformationForWLANAssistant does.
 */
#include "QNWiFiInfoOfMac.h"

const QString QNWiFiInfoOfMac::SSIDKey = QStringLiteral("SSID");
const QString QNWiFiInfoOfMac::KeyMaterialKey = QStringLiteral("KeyMaterial");
const QString QNWiFiInfoOfMac::AuthenticationKey = QStringLiteral("Authentication");
const QString QNWiFiInfoOfMac::EncryptionKey = QStringLiteral("Encryption");

namespace {
const QString open = QStringLiteral("open");
const QString wpaWpa2 = QStringLiteral("WPAWPA2");
const QString wpa3 = QStringLiteral("WPA3");
const QString none = QStringLiteral("none");
const QString wep = QStringLiteral("WEP");
const QString aes = QStringLiteral("AES");
const QString tkipAes = QStringLiteral("TKIP/AES");
}   // namespace

QNWiFiInfoOfMac::QNWiFiInfoOfMac() = default;

QNWiFiInfoOfMac::QNWiFiInfoOfMac(NetworkManagerWiFi wifi) : wifi(std::move(wifi)) {}

std::optional<QVariantMap> QNWiFiInfoOfMac::getWiFiInformationForWLANAssistant()
{
    // Cleared first so that a success does not leave the reason of an earlier failure behind.
    reason.clear();
    // The lookup must come first because the builder reads mActive and mNetworkConfigMethod. When
    // it fails, nullopt also replaces the dictionary of an earlier call.
    mGotWiFiInfoDict = setEnableWiFiNetworkDeviceNameAndServiceName() ? getWiFiInfoDictonary() : std::nullopt;
    return mGotWiFiInfoDict;
}

bool QNWiFiInfoOfMac::setEnableWiFiNetworkDeviceNameAndServiceName()
{
    const auto active = wifi.activeWiFi();
    // Returning here leaves the members untouched, so after a failure they still describe the last
    // connection found.
    if (!active) {
        reason = active.reason();
        return false;
    }
    mActive = active.value();
    mNetworkDeviceName = mActive.interfaceName;
    mNetworkServiceID = mActive.connection.uuid;
    mNetworkServiceName = mActive.connection.id;
    mNetworkConfigMethod = mActive.connection.ipv4Method;
    return true;
}

std::optional<QString> QNWiFiInfoOfMac::validNetworkSSIDWithNetworkDeviceName(const ActiveWiFi &active)
{
    const quint32 mode = active.accessPoint.mode;
    if (active.connection.ssid.isEmpty() ||
        (mode != WiFiAccessPoint::modeInfrastructure && mode != WiFiAccessPoint::modeAccessPoint))
        return std::nullopt;
    return active.connection.ssid;
}

bool QNWiFiInfoOfMac::isIPConfigrationValidWithNetworkServiceName(const QString &ipv4Method)
{
    // Case is ignored, so "Auto" passes as well as "auto", while "manual" fails.
    return ipv4Method.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

std::optional<QVariantMap>
QNWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations(const QString &ssid, const QString &networkKey,
                                                      const QString &authenticationType,
                                                      const QString &encryptionType)
{
    // Tests for null, not empty: an empty key counts as given, which lets a network without a key
    // through.
    if (ssid.isNull() || networkKey.isNull() || authenticationType.isNull() || encryptionType.isNull())
        return std::nullopt;
    return QVariantMap{{SSIDKey, ssid},
                       {KeyMaterialKey, networkKey},
                       {AuthenticationKey, authenticationType},
                       {EncryptionKey, encryptionType}};
}

std::optional<QNWiFiInfoOfMac::Security> QNWiFiInfoOfMac::securityOf(const QString &keyManagement,
                                                                     const WiFiAccessPoint &ap)
{
    if (keyManagement.isEmpty())
        return Security{open, none, false};
    // Unlike an empty key management, "none" stands for WEP here. needsKey keeps its default of
    // true, so the stored key is still fetched.
    if (keyManagement == QLatin1String("none"))
        return Security{open, wep};
    if (keyManagement == QLatin1String("sae"))
        return Security{wpa3, aes};
    if (keyManagement != QLatin1String("wpa-psk"))
        return std::nullopt;
    // WPA alone: the pairwise cipher tells AES from TKIP; with RSN (WPA2 or mixed) both are offered.
    if (ap.wpaFlags != 0 && ap.rsnFlags == 0)
        return Security{wpaWpa2, (ap.wpaFlags & WiFiAccessPoint::PairCcmp) ? aes : tkipAes};
    // Reached with RSN flags set, whatever the WPA flags are: wpaFlags 0 and rsnFlags 0x100 give
    // WPAWPA2 with TKIP/AES.
    if (ap.rsnFlags != 0)
        return Security{wpaWpa2, tkipAes};
    // "wpa-psk" with both flag sets at 0 ends here, as the access point announces neither WPA nor
    // RSN.
    return std::nullopt;
}

std::optional<QVariantMap> QNWiFiInfoOfMac::getWiFiInfoDictonary()
{
    const auto ssid = validNetworkSSIDWithNetworkDeviceName(mActive);
    if (!ssid)
        return fail(QStringLiteral("the Wi-Fi is neither a station nor an access point"));
    if (!isIPConfigrationValidWithNetworkServiceName(mNetworkConfigMethod))
        return fail(
            QStringLiteral("the address is not from DHCP (IPv4 method \"%1\")").arg(mNetworkConfigMethod));
    // Settled before the key lookup, so an unsupported security fails without requesting a key,
    // and needsKey can tell whether one is wanted.
    const auto security = securityOf(mActive.connection.keyManagement, mActive.accessPoint);
    if (!security)
        return fail(QStringLiteral("a device cannot take the network's security (\"%1\")")
                        .arg(mActive.connection.keyManagement));
    QString key = QStringLiteral("");
    if (security->needsKey) {
        const auto stored = wifi.storedKey(mActive.connection);
        if (!stored)
            return fail(stored.reason());
        key = stored.value();
    }
    return getWiFiInfoDictonaryWithInformations(*ssid, key, security->authentication, security->encryption);
}

// Returns nullopt so that a caller can record the reason and leave in one statement.
std::optional<QVariantMap> QNWiFiInfoOfMac::fail(const QString &why)
{
    reason = why;
    return std::nullopt;
}
