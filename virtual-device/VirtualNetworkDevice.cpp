#include "VirtualNetworkDevice.h"

VirtualNetworkDevice::VirtualNetworkDevice(const VirtualDeviceConfig &device, Report report)
    : device(device), report(std::move(report)), agent(device),
      announcer(device, [this](const QString &instanceName, const QString &hostName) {
          this->report(QStringLiteral("%1: dnssd \"%2\" on %3.local (%4)")
                           .arg(this->device.name, instanceName, hostName, this->device.network->address));
      })
{}

QString VirtualNetworkDevice::start(quint16 snmpPort)
{
    const QString failure = agent.start(snmpPort);
    if (!failure.isEmpty())
        return QStringLiteral("%1: %2").arg(device.name, failure);
    report(QStringLiteral("%1: snmp %2:%3 pid %4")
               .arg(device.name, device.network->address)
               .arg(snmpPort)
               .arg(agent.pid()));
    if (!device.network->services.empty())
        announcer.start();
    return QString();
}

void VirtualNetworkDevice::stop()
{
    announcer.stop();
    agent.stop();
}
