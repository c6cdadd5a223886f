#pragma once
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class ZAVISettingInfo;

// The rules of the network list, apart from its window: taking over the computer's own network,
// the checks of names and keys, what a scan result tells about the device and which networks it
// lists, what choosing a network stores and which screen follows.
namespace ZAVINetworkChoice {

// Labels of a scan's network entries.
inline const QString kSSID = QStringLiteral("458848.*");
inline const QString kCommunicateMode = QStringLiteral("458850.*");
inline const QString kChannel = QStringLiteral("458851.*");
inline const QString kSignal = QStringLiteral("458852.*");
inline const QString kSecurityClass = QStringLiteral("458853.*");
inline const QString kEncrypted = QStringLiteral("458854.*");
inline const QString kBand = QStringLiteral("459884.*");
inline const QString kAuthentication = QStringLiteral("459713.*");
inline const QString kEncryption = QStringLiteral("459714.*");

bool isValidSSID(const QString &ssid);
bool isValidWepKey(const QString &key);
bool isValidPassphrase(const QString &key);
bool isValidWlanSetting(const ZAVISettingInfo &setting);

// Takes the computer's network (the four-entry dictionary) into the user settings; false, with
// the values set so far kept, when there is none or it is not one a device can be given.
bool readWiFiSetting(const std::optional<QVariantMap> &wifi, ZAVISettingInfo &setting);

// Takes the device's capabilities and client certificates of a scan result into the setting
// model and appends to `networks` every network not listed yet (never one named "SETUP").
void takeScanResult(const QVariantList &result, ZAVISettingInfo &setting, QVariantList &networks);

// Stores the chosen network into the user settings, keeping settings taken over from the
// computer when the same network is chosen.
void storeChoice(const QVariantMap &network, ZAVISettingInfo &setting);

// The screen after the list for the chosen network.
QString nextWinCode(const QVariantMap &network, const ZAVISettingInfo &setting);

// A network without encryption, which the user is warned about before it is chosen.
bool isOpenNetwork(const QVariantMap &network);

}   // namespace ZAVINetworkChoice
