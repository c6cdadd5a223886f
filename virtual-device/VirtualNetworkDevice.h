#pragma once
#include "VirtualDeviceConfig.h"
#include "VirtualDnssdAnnouncer.h"
#include "VirtualPrintReceiver.h"
#include "VirtualSnmpAgent.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The network presence of one device, or of every member of a device group: one SNMP agent at all
// their loopback addresses and each member's DNS-SD announcements, and for a single device its
// print side (raw and IPP jobs). Main thread; stopping (or destroying) removes them.
class VirtualNetworkDevice
{
public:
    // A line for the operator and for tests waiting on the device ("NAME: ...").
    using Report = std::function<void(const QString &line)>;

    VirtualNetworkDevice(const VirtualDeviceConfig &device, Report report);

    // Starts the agent on `snmpPort` and the announcements; empty on success, else why not.
    QString start(quint16 snmpPort);
    void stop();

    const VirtualDeviceConfig &config() const { return device; }

private:
    const VirtualDeviceConfig device;
    Report report;
    VirtualSnmpAgent agent;
    std::vector<std::unique_ptr<VirtualDnssdAnnouncer>> announcers;   // one per member
    std::unique_ptr<VirtualPrintReceiver> printing;                   // a single device only
};
