#pragma once
#include "VirtualDeviceConfig.h"
#include "VirtualSnmpRelay.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The device's SNMP agent: net-snmp's snmpd with a configuration written for this device, serving
// the maker's objects at the device's address. The late and silent faults put a relay at that
// address and the agent behind it on a free port. Main thread.
class VirtualSnmpAgent
{
public:
    explicit VirtualSnmpAgent(const VirtualDeviceConfig &device);
    ~VirtualSnmpAgent();
    VirtualSnmpAgent(const VirtualSnmpAgent &) = delete;
    VirtualSnmpAgent &operator=(const VirtualSnmpAgent &) = delete;

    // Starts serving at the device's address and `port`; empty on success, else why not.
    QString start(quint16 port);
    // Ends snmpd by its PID and removes its folder.
    void stop();
    qint64 pid() const { return agentPid; }

    // The snmpd configuration for `device`, listening on `listenPort`.
    static QString configuration(const VirtualDeviceConfig &device, quint16 listenPort);

private:
    QString startAgent(quint16 listenPort);
    void stopAgent();
    QString log() const;

    const VirtualDeviceConfig device;
    std::unique_ptr<QTemporaryDir> folder;
    QProcess process;
    qint64 agentPid = 0;
    std::unique_ptr<VirtualSnmpRelay> relay;
};
