#pragma once
#include <QDBusConnection>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The NetworkManager stand-in (network-manager-stand-in.py) on a private bus of its own, built from
// a scenario (see README.md beside the script). While it runs, the "networkManagerBusAddress"
// setting of this process points at its bus. Both processes are ended by their PIDs.
class NetworkManagerStandIn
{
public:
    NetworkManagerStandIn() = default;
    ~NetworkManagerStandIn();
    NetworkManagerStandIn(const NetworkManagerStandIn &) = delete;
    NetworkManagerStandIn &operator=(const NetworkManagerStandIn &) = delete;

    // Empty on success, else why it could not start.
    QString start(const QJsonObject &scenario);
    void stop();

    QString busAddress() const { return address; }
    QDBusConnection bus() const;

    // A network of the scenario with "visible": false shows up at the next scan, and back.
    bool showNetwork(const QString &ssid) const;
    bool hideNetwork(const QString &ssid) const;
    bool setWirelessEnabled(bool enabled) const;
    // What happened, in order: "join SSID key-length N", "join failed", "activate ID", "delete ID".
    QStringList events() const;

private:
    bool callStandIn(const QString &method, const QVariantList &arguments) const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> busDaemon;
    std::unique_ptr<QProcess> standIn;
    QString address;
    QByteArray previousSetting;
    bool hadPreviousSetting = false;
};
