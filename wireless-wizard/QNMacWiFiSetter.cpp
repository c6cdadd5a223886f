#include "QNMacWiFiSetter.h"

#include "AbortableWait.h"
#include "Clock.h"
#include "Log.h"
#include "QNWiFiInfoOfMac.h"
#include "WirelessWizardSettings.h"

#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {
constexpr NetworkManagerWiFi::Timeout scanTimeout = 15s;
constexpr NetworkManagerWiFi::Timeout joinTimeout = 30s;
constexpr NetworkManagerWiFi::Timeout wakeUpTimeout = 5s;
}   // namespace

std::unique_ptr<QNMacWiFiSetter> QNMacWiFiSetter::create(NetworkManagerWiFi wifi)
{
    // The device is looked up before wifi is moved into the new object.
    const auto device = wifi.wifiDevice();
    if (!device) {
        qnLog(QStringLiteral("Machintosh is not supported Airport"));
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<QNMacWiFiSetter>(new QNMacWiFiSetter(std::move(wifi), device.value()));
}

QNMacWiFiSetter::QNMacWiFiSetter(NetworkManagerWiFi wifi, QString device)
    : wifi(std::move(wifi)), device(std::move(device))
{}

void QNMacWiFiSetter::resetWithMacWiFiSSID(const std::optional<QString> &ssid,
                                           const std::optional<QString> &networkKey,
                                           const QNWiFiInfoOfMac *networkServiceName)
{
    // With one argument missing nothing changes: a raised stop flag stays raised and the earlier
    // values remain.
    if (!ssid || !networkKey || !networkServiceName)
        return;
    stopSerchFlg.store(false);
    macWiFiSSID = *ssid;
    macWiFiNetworkKey = *networkKey;
    // Read now because a later join changes the active connection; revertConnection() activates
    // this path.
    previousConnection = networkServiceName->activeWiFi().connection.path;
}

QStringList QNMacWiFiSetter::serchMachineSSIDs(int seconds, const std::optional<QString> &targetSSIDPrefix,
                                               const std::optional<QString> &targetSSIDSuffix,
                                               int wlanAssistantVersion)
{
    return serchWLANAssistantSSIDs(seconds, targetSSIDPrefix, targetSSIDSuffix, wlanAssistantVersion);
}

QStringList QNMacWiFiSetter::serchWLANAssistantSSIDs(int seconds,
                                                     const std::optional<QString> &targetSSIDPrefix,
                                                     const std::optional<QString> &targetSSIDSuffix,
                                                     int wlanAssistantVersion)
{
    Clock &clock = Clock::current();
    auto start = clock.now();
    for (;;) {
        if (abortFlg.load())
            return {};
        if (stopSerchFlg.load()) {
            start = clock.now();
        } else {
            const QStringList found = serchSSIDsWithSSIDPrefix(targetSSIDPrefix, targetSSIDSuffix);
            if (!found.isEmpty() || clock.now() - start >= std::chrono::seconds(seconds))
                return found;
        }
        if (wlanAssistantVersion == 2)
            sendAssociateCommand(WirelessWizardSettings::wakeUpNetworkName(), wakeUpPlaceholderKey);
        if (!sleepUnlessAborted(pollPause, abortFlg))
            return {};
    }
}

QStringList QNMacWiFiSetter::serchSSIDsWithSSIDPrefix(const std::optional<QString> &pattern,
                                                      const std::optional<QString> &targetSSIDsuffix)
{
    // A missing argument, an invalid pattern and a failed scan all look like "nothing found" to
    // the search loop, which goes on until its time is up.
    if (!pattern || !targetSSIDsuffix)
        return {};
    const QRegularExpression expression(*pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return {};
    const auto scanned = wifi.scan(device, scanTimeout);
    if (!scanned) {
        qnLog(QStringLiteral("! Wi-Fi scan failed: ") + scanned.reason());
        return {};
    }
    QStringList names;
    // A stop raised during the scan discards its results.
    if (stopSerchFlg.load())
        return names;
    for (const WiFiAccessPoint &ap : scanned.value())
        if (expression.match(ap.ssid).hasMatch())
            names.append(ap.ssid);
    return names;
}

void QNMacWiFiSetter::sendAssociateCommand(const QString &ssid, const QString &targetNetworkKey)
{
    WiFiAccessPoint byName;
    byName.ssid = ssid;
    if (!targetNetworkKey.isEmpty())
        byName.rsnFlags = WiFiAccessPoint::KeyManagementPsk;
    if (const auto request = wifi.join(device, byName, targetNetworkKey, wakeUpTimeout))
        wifi.leave(request.value());
}

bool QNMacWiFiSetter::connectToAccessPointWithSSID(const std::optional<QString> &ssid,
                                                   const std::optional<QString> &networkKey)
{
    if (!ssid || !networkKey)
        return false;
    for (int round = 1; round <= joinRounds && !abortFlg.load(); ++round) {
        const auto scanned = wifi.scan(device, scanTimeout);
        for (const WiFiAccessPoint &ap : scanned ? scanned.value() : QList<WiFiAccessPoint>()) {
            if (ap.ssid != *ssid)
                continue;
            const auto attempt = wifi.join(device, ap, *networkKey, joinTimeout);
            if (attempt) {
                joined = attempt.value();
                return true;
            }
            qnLog(QStringLiteral("! Joining %1 failed: %2").arg(*ssid, attempt.reason()));
        }
        if (round < joinRounds && !sleepUnlessAborted(pollPause, abortFlg))
            break;
    }
    return false;
}

bool QNMacWiFiSetter::connectToAccessPointForWLANAssistantSetup(const std::optional<QString> &ssid,
                                                                const std::optional<QString> &networkKey)
{
    return connectToAccessPointWithSSID(ssid, networkKey);
}

bool QNMacWiFiSetter::connectToMachine(const std::optional<QString> &ssid,
                                       const std::optional<QString> &targetNetworkKey)
{
    const bool connected = connectToAccessPointForWLANAssistantSetup(ssid, targetNetworkKey);
    connectedSSID = ssid.value_or(QString());
    connectedNetworkKey = targetNetworkKey.value_or(QString());
    return connected;
}

void QNMacWiFiSetter::revertConnection()
{
    if (!previousConnection.isEmpty()) {
        const auto back = wifi.activate(previousConnection, device, joinTimeout);
        if (!back)
            qnLog(QStringLiteral("! Returning to %1 failed: %2").arg(macWiFiSSID, back.reason()));
    }
    // Runs even when the return above failed. The reset keeps a second call from leaving the same
    // network twice.
    if (joined) {
        wifi.leave(*joined);
        joined.reset();
    }
}
