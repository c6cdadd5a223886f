#include "VirtualDnssdAnnouncer.h"

#include "DnssdClient.h"
#include "Log.h"

#include <QHostAddress>
#include <QTimer>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <net/if.h>

namespace {

QString avahiError(AvahiClient *client)
{
    return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
}

// The loopback interface: the device's address exists only there, so nothing is announced on a
// real network even when the desktop's own daemon is used.
AvahiIfIndex loopbackInterface()
{
    const unsigned int index = if_nametoindex("lo");
    return index ? AvahiIfIndex(index) : AVAHI_IF_UNSPEC;
}

QString alternative(const QString &name, char *(*next)(const char *))
{
    char *changed = next(name.toUtf8().constData());
    const QString result = QString::fromUtf8(changed);
    avahi_free(changed);
    return result;
}

}   // namespace

VirtualDnssdAnnouncer::VirtualDnssdAnnouncer(const VirtualDeviceConfig &device, Established established)
    : device(device), established(std::move(established)), instanceName(device.network->instanceName),
      hostName(device.network->hostName)
{}

VirtualDnssdAnnouncer::~VirtualDnssdAnnouncer()
{
    stop();
}

void VirtualDnssdAnnouncer::stop()
{
    if (listener)
        DnssdClient::instance().removeStateListener(listener);
    listener = 0;
    freeGroup();
}

QList<QByteArray> VirtualDnssdAnnouncer::txtEntries(const VirtualServiceConfig &service,
                                                    const VirtualDeviceFaults &faults)
{
    if (!faults.malformedTxt)
        return service.txt;
    // The make's value is no UTF-8, the model is a key without a value, and an entry lacks its key.
    QList<QByteArray> broken;
    for (const QByteArray &entry : service.txt) {
        if (entry.startsWith("usb_MFG=") || entry.startsWith("mfg="))
            broken.append(entry + "\xC3\x28");
        else if (entry.startsWith("usb_MDL=") || entry.startsWith("mdl="))
            broken.append(entry.left(entry.indexOf('=')));
        else
            broken.append(entry);
    }
    broken.append(QByteArrayLiteral("=orphan value"));
    return broken;
}

void VirtualDnssdAnnouncer::start()
{
    listener = DnssdClient::instance().addStateListener(
        [this](AvahiClient *client, AvahiClientState state) { stateChanged(client, state); });
    AvahiClient *client = DnssdClient::instance().client();
    if (client && avahi_client_get_state(client) == AVAHI_CLIENT_S_RUNNING && !group)
        publish(client);
}

void VirtualDnssdAnnouncer::stateChanged(AvahiClient *client, AvahiClientState state)
{
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        if (!group)
            publish(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The daemon's own host name is being settled; our records are added again once it runs.
        freeGroup();
        break;
    case AVAHI_CLIENT_FAILURE:
        freeGroup();
        reconnectLater();
        break;
    case AVAHI_CLIENT_CONNECTING:
        freeGroup();
        break;
    }
}

// A failed connection is replaced once nothing holds objects on it; never from inside its callback.
void VirtualDnssdAnnouncer::reconnectLater()
{
    QTimer::singleShot(500, [] { DnssdClient::instance().client(); });
}

void VirtualDnssdAnnouncer::publish(AvahiClient *client)
{
    group = avahi_entry_group_new(
        client,
        [](AvahiEntryGroup *changed, AvahiEntryGroupState state, void *self) {
            static_cast<VirtualDnssdAnnouncer *>(self)->groupChanged(changed, state);
        },
        this);
    if (!group) {
        qnLog(QStringLiteral("! %1: no entry group: %2").arg(device.name, avahiError(client)));
        return;
    }
    DnssdClient::instance().retain();
    addRecords();
}

void VirtualDnssdAnnouncer::addRecords()
{
    // A name already announced on this machine is refused at once: take the next free one, as a
    // device would, and try again.
    bool hostTaken = false;
    int result = addRecordsOnce(hostTaken);
    for (int attempt = 0; attempt < 20 && result == AVAHI_ERR_COLLISION; ++attempt) {
        rename(hostTaken);
        avahi_entry_group_reset(group);
        result = addRecordsOnce(hostTaken);
    }
    if (result >= 0)
        result = avahi_entry_group_commit(group);
    if (result < 0)
        qnLog(QStringLiteral("! %1: cannot announce: %2")
                  .arg(device.name, QString::fromUtf8(avahi_strerror(result))));
}

int VirtualDnssdAnnouncer::addRecordsOnce(bool &hostTaken)
{
    const AvahiIfIndex interface = loopbackInterface();
    const QByteArray host = (hostName + QStringLiteral(".local")).toUtf8();
    // One A record per address under the one host name. avahi hands out the records of a name
    // last added first, so the first address is added last and resolvers report it first.
    int result = 0;
    const QStringList &addresses = device.network->addresses;
    for (auto it = addresses.crbegin(); it != addresses.crend() && result >= 0; ++it) {
        AvahiAddress address{};
        avahi_address_parse(it->toLatin1().constData(), AVAHI_PROTO_INET, &address);
        result = avahi_entry_group_add_address(group, interface, AVAHI_PROTO_INET, AvahiPublishFlags(0),
                                               host.constData(), &address);
    }
    hostTaken = result == AVAHI_ERR_COLLISION;
    for (const VirtualServiceConfig &service : device.network->services) {
        if (result < 0)
            break;
        // avahi sends the entries in the order they were added.
        AvahiStringList *txt = nullptr;
        for (const QByteArray &entry : txtEntries(service, device.faults))
            txt = avahi_string_list_add_arbitrary(txt, reinterpret_cast<const uint8_t *>(entry.constData()),
                                                  size_t(entry.size()));
        result = avahi_entry_group_add_service_strlst(
            group, interface, AVAHI_PROTO_INET, AvahiPublishFlags(0), instanceName.toUtf8().constData(),
            service.type.toUtf8().constData(), nullptr, host.constData(), service.port, txt);
        avahi_string_list_free(txt);
    }
    return result;
}

void VirtualDnssdAnnouncer::rename(bool host)
{
    if (host)
        hostName = alternative(hostName, avahi_alternative_host_name);
    else
        instanceName = alternative(instanceName, avahi_alternative_service_name);
    qnLog(
        QStringLiteral("%1: name conflict, now \"%2\" on %3.local").arg(device.name, instanceName, hostName));
}

void VirtualDnssdAnnouncer::groupChanged(AvahiEntryGroup *changed, AvahiEntryGroupState state)
{
    if (changed != group)
        return;
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        if (established)
            established(instanceName, hostName);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION: {
        // Another host on the link has the instance name (host names are the devices' own).
        rename(false);
        avahi_entry_group_reset(group);
        addRecords();
        break;
    }
    case AVAHI_ENTRY_GROUP_FAILURE:
        qnLog(QStringLiteral("! %1: announcement failed: %2")
                  .arg(device.name, avahiError(avahi_entry_group_get_client(changed))));
        break;
    case AVAHI_ENTRY_GROUP_UNCOMMITED:
    case AVAHI_ENTRY_GROUP_REGISTERING:
        break;
    }
}

void VirtualDnssdAnnouncer::freeGroup()
{
    if (!group)
        return;
    avahi_entry_group_free(group);
    group = nullptr;
    DnssdClient::instance().release();
}
