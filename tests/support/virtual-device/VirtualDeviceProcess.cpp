/*
 * Runs the virtual device program as a child process and learns its state from its standard
 * output. waitForOutput() gathers that text in output, which the readiness check, control(),
 * snmpPort() and agentPids() all search, so the last two have results only once the agents' lines
 * have been read. When the device has a network namespace of its own, the SNMP tools are launched
 * inside it through nsenter.
 */
#include "VirtualDeviceProcess.h"

#include "SnmpPeers.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

VirtualDeviceProcess::~VirtualDeviceProcess()
{
    stop();
}

QString VirtualDeviceProcess::start(const QByteArray &config, const QByteArray &ready, int count,
                                    const Options &options)
{
    const QString path = TestSupport::writeFile(folder.filePath(QStringLiteral("devices.json")), config);
    QStringList arguments{QStringLiteral(QN_VIRTUAL_DEVICE_PROGRAM), QStringLiteral("--config"), path};
    if (options.withUsb)
        arguments << QStringLiteral("--usb-socket") << usbSocket();
    QString program = arguments.takeFirst();
    ownNetwork = options.ownNetwork;
    if (ownNetwork) {
        // unshare and the shell exec into the device program, so its PID is the one started here.
        QStringList namespaced;
        if (geteuid() != 0)
            namespaced << QStringLiteral(
                "-r");   // an unprivileged user namespace, where the kernel allows it
        // Loopback starts out down in a new network namespace.
        QString prepare = QStringLiteral("ip link set lo up");
        for (const QString &address : options.extraAddresses)
            prepare += QStringLiteral(" && ip addr add %1/32 dev lo").arg(address);
        // After sh -c and its script, the next argument becomes $0 and the rest "$@". The program
        // and its arguments thus reach exec unchanged, with no quoting of paths.
        namespaced << QStringLiteral("-n") << QStringLiteral("sh") << QStringLiteral("-c")
                   << prepare + QStringLiteral(" && exec \"$0\" \"$@\"") << program;
        arguments = namespaced + arguments;
        program = QStringLiteral("unshare");
    }
    // Only stderr is forwarded; stdout stays a pipe for waitForOutput() to read.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should this test program crash, the device still gets SIGTERM and removes what it started.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return QStringLiteral("cannot start ") + program;
    if (!waitForOutput(ready, count))
        return QStringLiteral("the device did not come up: ") + QString::fromUtf8(output);
    return QString();
}

// Counts matches in everything read so far, so text that came earlier counts and a match split
// between two reads is still found. The wait grows with count: 100 keeps the minimum of 20
// seconds, 1000 allows 60.
bool VirtualDeviceProcess::waitForOutput(const QByteArray &text, int count)
{
    // A thousand devices take a while to announce on a busy machine.
    const QDeadlineTimer deadline(std::max(20000, count * 60));
    while (output.count(text) < count) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    return true;
}

bool VirtualDeviceProcess::control(const QByteArray &line)
{
    const QByteArray done = line + ": done";
    // The same line may be sent repeatedly, so this waits for one acknowledgement more than
    // before: with one already in output, it waits for the second.
    const int before = int(output.count(done));
    process.write(line + '\n');
    return waitForOutput(done, before + 1);
}

bool VirtualDeviceProcess::stop()
{
    // True means the device ended without being killed here, including when it was not running at
    // all.
    if (process.state() == QProcess::NotRunning)
        return true;
    process.terminate();
    if (process.waitForFinished(10000))
        return true;
    process.kill();
    process.waitForFinished(3000);
    return false;
}

QString VirtualDeviceProcess::usbSocket() const
{
    return folder.filePath(QStringLiteral("usb.sock"));
}

QString VirtualDeviceProcess::snmpPort() const
{
    for (const QByteArray &line : output.split('\n'))
        if (const qsizetype at = line.indexOf(": snmp "); at >= 0) {
            const QByteArray endpoint = line.mid(at + 7, line.indexOf(' ', at + 7) - at - 7);
            return QString::fromLatin1(endpoint.mid(endpoint.lastIndexOf(':') + 1));
        }
    return QString();
}

QList<qint64> VirtualDeviceProcess::agentPids() const
{
    QList<qint64> pids;
    for (const QByteArray &line : output.split('\n'))
        if (line.contains(": snmp "))
            pids.append(line.mid(line.lastIndexOf(' ') + 1).toLongLong());
    // One PID for each agent line, taken from its last word.
    return pids;
}

QStringList VirtualDeviceProcess::inNamespace() const
{
    QStringList launcher;
    if (ownNetwork) {
        // process.processId() identifies the namespace, as the device keeps the PID that unshare
        // was started with.
        launcher << QStringLiteral("nsenter") << QStringLiteral("-t") << QString::number(process.processId())
                 << QStringLiteral("-n");
        // Without root, the network namespace belongs to the user namespace made by unshare -r, so
        // that one has to be joined as well.
        if (geteuid() != 0)
            launcher << QStringLiteral("-U") << QStringLiteral("--preserve-credentials");
    }
    return launcher;
}

QString VirtualDeviceProcess::snmp(const QString &tool, const QStringList &arguments, qint64 *elapsedMs) const
{
    return NetSnmp::run(tool, arguments, inNamespace(), elapsedMs);
}

QString VirtualDeviceProcess::get(const QString &address, const QStringList &oids, const QString &community,
                                  const QString &timeoutSeconds, qint64 *elapsedMs) const
{
    // The first agent's port is used whatever the address. With no retries, elapsedMs reflects a
    // single timeout when nothing answers.
    const QString agent = QStringLiteral("%1:%2").arg(address, snmpPort());
    return snmp(QStringLiteral("snmpget"),
                QStringList{QStringLiteral("-c"), community, QStringLiteral("-t"), timeoutSeconds,
                            QStringLiteral("-r"), QStringLiteral("0"), agent} +
                    oids,
                elapsedMs);
}
