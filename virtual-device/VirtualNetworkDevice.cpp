/*
 * Brings a device or a group up in a fixed order: the SNMP agent, then the print ports, then the
 * DNS-SD announcements. A client that finds a service by its announcement thus meets an agent and
 * ports that were started before it. A failure of the agent or the print side ends the start with
 * its text.
 */
#include "VirtualNetworkDevice.h"

VirtualNetworkDevice::VirtualNetworkDevice(const VirtualDeviceConfig &device, Report report)
    : device(device), report(std::move(report)), agent(device)
{
    for (const VirtualDeviceConfig &member : device.members()) {
        const QString name = member.name;
        // The network side must be present. The callback holds copies of name and addresses, as it
        // runs after the loop's member is gone.
        const QString addresses = member.network->addresses.join(QStringLiteral(", "));
        announcers.push_back(std::make_unique<VirtualDnssdAnnouncer>(
            member, [this, name, addresses](const QString &instanceName, const QString &hostName) {
                this->report(QStringLiteral("%1: dnssd \"%2\" on %3.local (%4)")
                                 .arg(name, instanceName, hostName, addresses));
            }));
    }
    // The member report is meant: the parameter of that name has been moved from.
    if (device.repeat == 1)
        printing = std::make_unique<VirtualPrintReceiver>(device, this->report);
}

QString VirtualNetworkDevice::start(quint16 snmpPort)
{
    const QString failure = agent.start(snmpPort);
    if (!failure.isEmpty())
        return QStringLiteral("%1: %2").arg(device.name, failure);
    QStringList endpoints;
    for (const QString &address : device.allAddresses())
        endpoints.append(QStringLiteral("%1:%2").arg(address).arg(snmpPort));
    report(QStringLiteral("%1: snmp %2 pid %3")
               .arg(device.name, endpoints.join(QLatin1Char(',')))
               .arg(agent.pid()));
    if (printing) {
        if (const QString failed = printing->start(); !failed.isEmpty()) {
            // The print side has already cleaned up its own failed start, so the agent is what
            // remains to be stopped.
            agent.stop();
            return failed;
        }
    }
    if (!device.network->services.empty())
        for (auto &announcer : announcers)
            announcer->start();
    return QString();
}

void VirtualNetworkDevice::stop()
{
    if (printing)
        printing->stop();
    for (auto &announcer : announcers)
        announcer->stop();
    agent.stop();
}
