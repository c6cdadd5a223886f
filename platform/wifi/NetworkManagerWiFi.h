#pragma once
#include "WiFiResult.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <chrono>

// An access point as NetworkManager reports it. The flags are NetworkManager's 802.11 AP flags
// (privacy) and security flags (pairwise/group ciphers, key management).
struct WiFiAccessPoint
{
    enum SecurityFlag : quint32
    {
        PairTkip = 0x4,
        PairCcmp = 0x8,
        KeyManagementPsk = 0x100,
        KeyManagement8021X = 0x200,
        KeyManagementSae = 0x400,
        KeyManagementOwe = 0x800,
    };
    static constexpr quint32 privacyFlag = 0x1;
    static constexpr quint32 modeInfrastructure = 2;
    static constexpr quint32 modeAccessPoint = 3;

    QString path;
    QString ssid;
    QString bssid;
    quint32 mode = 0;
    quint32 flags = 0;
    quint32 wpaFlags = 0;
    quint32 rsnFlags = 0;
    int strength = 0;
};

// A stored connection profile of a Wi-Fi network.
struct WiFiConnection
{
    QString path;   // the settings object, the identity used to re-activate it
    QString id;     // the user-visible name
    QString uuid;
    QString ssid;
    QString keyManagement;   // "" for an open network, else "none" (WEP), "wpa-psk", "sae", "wpa-eap", ...
    QString ipv4Method;      // "auto", "manual", "link-local", ...
};

// The Wi-Fi the computer is on: its device, active connection, profile and access point.
struct ActiveWiFi
{
    QString devicePath;
    QString interfaceName;
    QString activeConnectionPath;
    WiFiConnection connection;
    WiFiAccessPoint accessPoint;
};

// A network joined through an in-memory profile; leave() removes the profile again.
struct JoinedWiFi
{
    QString connectionPath;
    QString activeConnectionPath;
};

// The computer's Wi-Fi over NetworkManager's D-Bus API. Every call has a time-out and reports
// failures as values. Keys travel only inside D-Bus messages; none is read from a file or put on a
// command line. Safe to use from any one thread at a time.
class NetworkManagerWiFi
{
public:
    using Timeout = std::chrono::milliseconds;

    // The bus of the "networkManagerBusAddress" setting, else the system bus.
    NetworkManagerWiFi();
    explicit NetworkManagerWiFi(const QDBusConnection &bus);

    bool isConnected() const { return bus.isConnected(); }
    WiFiResult<bool> wirelessEnabled() const;

    // The first Wi-Fi device, in NetworkManager's device order, with an activated connection.
    WiFiResult<ActiveWiFi> activeWiFi() const;
    // The first Wi-Fi device, active or not.
    WiFiResult<QString> wifiDevice() const;
    WiFiResult<WiFiConnection> connection(const QString &connectionPath) const;
    WiFiResult<WiFiAccessPoint> accessPoint(const QString &accessPointPath) const;
    // The stored key of a connection, from the secret agent: the PSK, or the WEP key in use.
    WiFiResult<QString> storedKey(const WiFiConnection &connection) const;

    // The access points the device knows now.
    WiFiResult<QList<WiFiAccessPoint>> accessPoints(const QString &devicePath) const;
    // Requests a scan, waits until it has finished (or the time-out) and lists the access points.
    WiFiResult<QList<WiFiAccessPoint>> scan(const QString &devicePath, Timeout timeout) const;

    // Joins the network of `accessPoint` through an in-memory profile and waits until it is
    // activated; on failure the profile is already removed. An access point without a path is
    // looked for by its SSID alone, as a hidden network.
    WiFiResult<JoinedWiFi> join(const QString &devicePath, const WiFiAccessPoint &accessPoint,
                                const QString &key, Timeout timeout) const;
    // Removes the in-memory profile of a join; a profile NetworkManager dropped already counts as removed.
    WiFiStatus leave(const JoinedWiFi &joined) const;
    // Activates a stored connection again and waits until it is activated.
    WiFiStatus activate(const QString &connectionPath, const QString &devicePath, Timeout timeout) const;

    static constexpr Timeout callTimeout{5000};

private:
    WiFiStatus waitActivated(const QString &activeConnectionPath, Timeout timeout) const;

    QDBusConnection bus;
};
