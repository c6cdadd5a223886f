#pragma once
#include "NetworkManagerWiFi.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QNWiFiInfoOfMac;

// Moves the computer's Wi-Fi between networks during a set-up: searches for the device's set-up
// network by name pattern, sends the association request that wakes a device in computer-only
// mode, joins the set-up network through an in-memory profile and puts the computer back on the
// connection it was using. All calls come from one configuration thread, except the stop and
// abort flags, which any thread may set. Every pause goes through the clock.
class QNMacWiFiSetter
{
public:
    static constexpr int joinRounds = 5;
    static constexpr std::chrono::seconds pollPause{5};
    // The key sent with the search's wake-up request; the device only needs the request. A WPA
    // passphrase has at least 8 characters: NetworkManager refuses a shorter one without sending
    // any request.
    static inline const QString wakeUpPlaceholderKey = QStringLiteral("00000000");

    // nullptr, logged as "Machintosh is not supported Airport", when the computer has no Wi-Fi device.
    static std::unique_ptr<QNMacWiFiSetter> create(NetworkManagerWiFi wifi = NetworkManagerWiFi());

    // Stores the computer's network and its active connection when all three are given, and clears
    // the stop flag.
    void resetWithMacWiFiSSID(const std::optional<QString> &ssid, const std::optional<QString> &networkKey,
                              const QNWiFiInfoOfMac *networkServiceName);

    // Searches for `seconds` (a paused search gets its full time again once resumed) for networks
    // whose name the pattern matches; version 2 sends the wake-up request before each pause.
    QStringList serchMachineSSIDs(int seconds, const std::optional<QString> &targetSSIDPrefix,
                                  const std::optional<QString> &targetSSIDSuffix, int wlanAssistantVersion);
    QStringList serchWLANAssistantSSIDs(int seconds, const std::optional<QString> &targetSSIDPrefix,
                                        const std::optional<QString> &targetSSIDSuffix,
                                        int wlanAssistantVersion);
    // One scan: every network name in which the pattern (case ignored) matches anywhere, once per
    // access point. The suffix must be given but takes no part in the match.
    QStringList serchSSIDsWithSSIDPrefix(const std::optional<QString> &pattern,
                                         const std::optional<QString> &targetSSIDsuffix);

    // An association request for the network; its outcome is not looked at and no profile stays.
    void sendAssociateCommand(const QString &ssid, const QString &targetNetworkKey);
    // Up to five rounds of scanning for the network and joining each of its access points.
    bool connectToAccessPointWithSSID(const std::optional<QString> &ssid,
                                      const std::optional<QString> &networkKey);
    bool connectToAccessPointForWLANAssistantSetup(const std::optional<QString> &ssid,
                                                   const std::optional<QString> &networkKey);
    // Joins the set-up network and remembers it as the connected one (also when joining failed).
    bool connectToMachine(const std::optional<QString> &ssid, const std::optional<QString> &targetNetworkKey);
    // Re-activates the connection that was active before the set-up, and removes the set-up
    // network's profile. Does nothing when neither is known.
    void revertConnection();

    void setStopSerchFlg(bool stop) { stopSerchFlg.store(stop); }
    bool isStopSerchFlg() const { return stopSerchFlg.load(); }
    // While set, a search ends at once without a result and no further join round starts, also
    // in a paused search.
    void setAbortFlg(bool abort) { abortFlg.store(abort); }
    bool isAbortFlg() const { return abortFlg.load(); }
    const QString &MacWiFiSSID() const { return macWiFiSSID; }
    const QString &connectedMachineWiFiSSID() const { return connectedSSID; }
    const QString &myCWInterface() const { return device; }

private:
    QNMacWiFiSetter(NetworkManagerWiFi wifi, QString device);

    NetworkManagerWiFi wifi;
    const QString device;
    std::atomic<bool> stopSerchFlg{false};
    std::atomic<bool> abortFlg{false};
    QString macWiFiSSID;
    QString macWiFiNetworkKey;
    QString previousConnection;   // the settings object that was active before the set-up
    QString connectedSSID;
    QString connectedNetworkKey;
    std::optional<JoinedWiFi> joined;
};
