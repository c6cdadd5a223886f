#include "ZAVINetworkChoice.h"

#include "ZAVISettingInfo.h"

#include <algorithm>

namespace ZAVINetworkChoice {

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isHexadecimal(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

int integerOf(const QVariantMap &map, const QString &key)
{
    return map.value(key).toString().toInt();
}

}   // namespace

bool isValidSSID(const QString &ssid)
{
    return !ssid.isEmpty() && ssid.size() <= 64 && isAscii(ssid);
}

bool isValidWepKey(const QString &key)
{
    switch (key.size()) {
    case 5:
    case 13:
        return isAscii(key);
    case 10:
    case 26:
        return isHexadecimal(key);
    default:
        return false;
    }
}

bool isValidPassphrase(const QString &key)
{
    if (key.size() == 64)
        return isHexadecimal(key);
    return key.size() >= 8 && key.size() <= 63 && isAscii(key);
}

bool isValidWlanSetting(const ZAVISettingInfo &setting)
{
    const ZAVIUserSettings &u = setting.userSettings();
    if (!isValidSSID(u.ssid()))
        return false;
    const int enc = u.encryption();
    const int auth = u.authentication();
    if (enc == 1 && auth == 1)
        return true;
    if (enc == 2 && (auth == 1 || auth == 2))
        return isValidWepKey(u.networkKey());
    if ((enc == 3 || enc == 4) && auth == 3)
        return isValidPassphrase(u.networkKey());
    return true;
}

bool readWiFiSetting(const std::optional<QVariantMap> &wifi, ZAVISettingInfo &setting)
{
    if (!wifi)
        return false;
    ZAVIUserSettings &u = setting.userSettings();
    const QString encryption = wifi->value(QStringLiteral("Encryption")).toString();
    if (encryption == QLatin1String("none"))
        u.setEncryption(1);
    else if (encryption == QLatin1String("WEP"))
        u.setEncryption(2);
    else if (encryption == QLatin1String("TKIP"))
        u.setEncryption(3);
    else if (encryption == QLatin1String("AES"))
        u.setEncryption(4);
    else if (encryption == QLatin1String("TKIP/AES")) {
        u.setEncryption(4);
        u.setIsEncMixedMode(true);
    } else
        return false;
    const QString authentication = wifi->value(QStringLiteral("Authentication")).toString();
    if (authentication == QLatin1String("open"))
        u.setAuthentication(1);
    else if (authentication == QLatin1String("shared"))
        u.setAuthentication(2);
    else if (authentication == QLatin1String("WPAWPA2") || authentication == QLatin1String("WPA3"))
        u.setAuthentication(19);
    else
        return false;
    u.setNetworkKey(wifi->value(QStringLiteral("KeyMaterial")).toString());
    u.setSsid(wifi->value(QStringLiteral("SSID")).toString());
    if (!isValidWlanSetting(setting))
        return false;
    if (u.encryption() == 2)
        u.setWepKeySizeAndTypeFromKey();
    return true;
}

void takeScanResult(const QVariantList &result, ZAVISettingInfo &setting, QVariantList &networks)
{
    if (result.isEmpty())
        return;
    const QVariantMap device = result[0].toMap();
    ZAVIDeviceInfo &d = setting.deviceInfo();
    d.setSupportChannel(device.value(QStringLiteral("458843")).toString());
    d.setMacAddress(device.value(QStringLiteral("458971.2")).toString());
    d.setSupportAuth(device.value(QStringLiteral("Auth")).toString());
    d.setSupportWLanMode(device.value(QStringLiteral("458842")).toString());
    d.setCACerNum(device.value(QStringLiteral("459333")).toString().toLongLong());
    d.setDeviceCerNum(device.value(QStringLiteral("459329")).toString().toLongLong());

    QStringList names, indexes;
    for (const QVariant &entry : result) {
        const QVariantMap map = entry.toMap();
        if (map.contains(QStringLiteral("LCE"))) {
            names.append(map.value(QStringLiteral("459332.*")).toString());
            indexes.append(map.value(QStringLiteral("459331.*")).toString());
        }
    }
    d.setClientNames(names);
    d.setClientIndexs(indexes);

    for (const QVariant &entry : result) {
        const QVariantMap map = entry.toMap();
        if (map.contains(QStringLiteral("LAP")) && map.value(kSSID).toString() != QLatin1String("SETUP") &&
            !networks.contains(entry))
            networks.append(entry);
    }
}

void storeChoice(const QVariantMap &network, ZAVISettingInfo &setting)
{
    ZAVIUserSettings &u = setting.userSettings();
    const QString ssid = network.value(kSSID).toString();
    const bool keep = (ssid.isEmpty() || ssid == u.ssid()) && !setting.isAdvanced();
    if (!keep) {
        setting.cleanUserSettingsWithFlag(15);
        u.setSsid(ssid);
        u.setWlanMode(1);
        u.setWlanCommMode(integerOf(network, kCommunicateMode));
        u.setChannel(integerOf(network, kChannel));
        u.setEncryption(integerOf(network, kEncryption));
        if (integerOf(network, kSecurityClass) > 2) {
            setting.setIsSimpleWiz(!setting.deviceInfo().supportsEnterpriseAuthentication());
        } else {
            setting.setIsSimpleWiz(true);
            u.setAuthentication(integerOf(network, kAuthentication));
        }
    }
    setting.setIsFrom202(false);
    setting.setIsAdvanced(false);
}

QString nextWinCode(const QVariantMap &network, const ZAVISettingInfo &setting)
{
    const int securityClass = integerOf(network, kSecurityClass);
    const int encrypted = integerOf(network, kEncrypted);
    if (securityClass == 1 && encrypted == 1)
        return QStringLiteral("ZAVI401");
    if (securityClass == 3 && setting.deviceInfo().supportsEnterpriseAuthentication())
        return QStringLiteral("ZAVI303");
    return QStringLiteral("ZAVI302");
}

bool isOpenNetwork(const QVariantMap &network)
{
    return integerOf(network, kEncrypted) == 1;
}

}   // namespace ZAVINetworkChoice
