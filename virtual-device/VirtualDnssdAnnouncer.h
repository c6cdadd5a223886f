#pragma once
#include "VirtualDeviceConfig.h"

#include <QList>
#include <QString>
#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <functional>

// Announces one device's services through an avahi entry group, under a host name of the
// device's own that resolves to each of the device's addresses, on the loopback interface only. Follows the
// daemon: the group is made again when the daemon comes back, and renamed on a name conflict.
// Main thread.
class VirtualDnssdAnnouncer
{
public:
    // Told once the daemon has established every record of the group (again after a restart).
    using Established = std::function<void(const QString &instanceName, const QString &hostName)>;

    VirtualDnssdAnnouncer(const VirtualDeviceConfig &device, Established established);
    ~VirtualDnssdAnnouncer();
    VirtualDnssdAnnouncer(const VirtualDnssdAnnouncer &) = delete;
    VirtualDnssdAnnouncer &operator=(const VirtualDnssdAnnouncer &) = delete;

    void start();
    // Withdraws the announcements.
    void stop();

    // The TXT entries announced for a service, broken on purpose with the malformed-TXT fault.
    static QList<QByteArray> txtEntries(const VirtualServiceConfig &service,
                                        const VirtualDeviceFaults &faults);

private:
    void stateChanged(AvahiClient *client, AvahiClientState state);
    void publish(AvahiClient *client);
    void addRecords();
    int addRecordsOnce(bool &hostTaken);
    void rename(bool host);
    void groupChanged(AvahiEntryGroup *changed, AvahiEntryGroupState state);
    void freeGroup();
    void reconnectLater();

    const VirtualDeviceConfig device;
    Established established;
    QString instanceName;
    QString hostName;
    AvahiEntryGroup *group = nullptr;
    int listener = 0;
};
