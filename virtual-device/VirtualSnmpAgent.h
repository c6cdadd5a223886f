#pragma once
#include "VirtualDeviceConfig.h"
#include "VirtualSnmpRelay.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// The device's SNMP agent: one net-snmp snmpd with a configuration written for this device, serving
// the maker's objects at every address of the device (of every member of a group). The late and
// silent faults put a relay at the addresses concerned and the agent behind each on a free port.
// Main thread.
class VirtualSnmpAgent
{
public:
    explicit VirtualSnmpAgent(const VirtualDeviceConfig &device);
    ~VirtualSnmpAgent();
    VirtualSnmpAgent(const VirtualSnmpAgent &) = delete;
    VirtualSnmpAgent &operator=(const VirtualSnmpAgent &) = delete;

    // Starts serving at the device's addresses and `port`; empty on success, else why not.
    QString start(quint16 port);
    // Ends snmpd by its PID and removes its folder.
    void stop();
    qint64 pid() const { return agentPid; }

    // The snmpd configuration for `device`: communities and objects. The addresses go on snmpd's
    // command line, which takes any number of them (its agentaddress setting is cut at about 2500
    // characters).
    static QString configuration(const VirtualDeviceConfig &device);

private:
    // Starts snmpd listening at `endpoints` ("udp:ADDRESS:PORT").
    QString startAgent(const QStringList &endpoints);
    void stopAgent();
    QString log() const;

    const VirtualDeviceConfig device;
    std::unique_ptr<QTemporaryDir> folder;
    QProcess process;
    qint64 agentPid = 0;
    std::vector<std::unique_ptr<VirtualSnmpRelay>> relays;
};
