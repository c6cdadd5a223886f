/*
 * Runs a real snmpd process that answers for the virtual device. start picks a port for each
 * address, lets startAgent write the configuration into a temporary folder and wait until the log
 * shows that the agent is up, and only then puts relays at the addresses that must answer late or
 * stay silent. The folder, the process and the relays belong together: stop takes them all down,
 * and start begins with it, so an agent can be started again.
 */
#include "VirtualSnmpAgent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QThread>
#include <QUdpSocket>
#include <csignal>

namespace {

const char *kActiveIF = "1.3.6.1.4.1.9417.2.4.4.1240.1.2.0";
const char *kFirmware = "1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.";
const char *kSerialNumber = "1.3.6.1.4.1.9417.2.3.9.4.2.1.5.5.1.0";
const char *kProductResearch = "1.3.6.1.4.1.9417.2.4.3.9417.5.44.3.1.5.1";
const char *kOperationHistory = "1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0";
const char *kCloudService = "1.3.6.1.4.1.9417.2.4.3.9417.5.36.32.0";
constexpr int kFirmwareStrings = 16;

// snmpd reads "0x..." as the bytes themselves, so no text needs quoting.
QString octets(const QString &text)
{
    // Hex of the UTF-8 bytes: "AB" becomes 0x4142. An empty text has no digits to follow the 0x
    // and is written as a pair of quotes.
    return text.isEmpty() ? QStringLiteral("\"\"")
                          : QStringLiteral("0x") + QString::fromLatin1(text.toUtf8().toHex());
}

// A port nobody uses on `address` right now, for the agent behind a relay.
quint16 freePort(const QHostAddress &address)
{
    QUdpSocket socket;
    // Port 0 makes the system choose one. The socket closes on return, so the port is free but not
    // reserved; a result of 0 means the bind failed.
    return socket.bind(address, 0) ? socket.localPort() : 0;
}

}   // namespace

VirtualSnmpAgent::VirtualSnmpAgent(const VirtualDeviceConfig &device) : device(device) {}

VirtualSnmpAgent::~VirtualSnmpAgent()
{
    stop();
}

QString VirtualSnmpAgent::configuration(const VirtualDeviceConfig &device)
{
    // `device.network` must be set before this is called.
    const VirtualNetworkConfig &network = *device.network;
    QString text;
    // Under this fault the device's own communities are left out altogether, so a request using
    // them gets no access.
    const QStringList communities = device.faults.wrongCommunity
                                        ? QStringList{VirtualDeviceFaults::wrongCommunityName}
                                        : network.communities;
    for (const QString &community : communities)
        text += QStringLiteral("rwcommunity %1 127.0.0.0/8\n").arg(community);
    text += QStringLiteral("override .%1 integer %2\n").arg(QLatin1String(kActiveIF)).arg(network.activeIF);
    // All sixteen exist, so one request for all of them never fails on a missing one.
    const QStringList lines = device.firmwareLines();
    // Parts count from 1 and lines from 0: with three lines, parts 1 to 3 carry text and 4 to 16
    // are empty. Lines past the sixteenth are not served.
    for (int part = 1; part <= kFirmwareStrings; ++part)
        text += QStringLiteral("override .%1%2 octet_str %3\n")
                    .arg(QLatin1String(kFirmware))
                    .arg(part)
                    .arg(octets(part <= lines.size() ? lines[part - 1] : QString()));
    text += QStringLiteral("override .%1 octet_str %2\n")
                .arg(QLatin1String(kSerialNumber), octets(device.serial));
    // With -rw an SNMP SET can change the value; the objects above, without it, can only be read.
    text += QStringLiteral("override -rw .%1 integer %2\n")
                .arg(QLatin1String(kProductResearch))
                .arg(network.productResearch);
    text += QStringLiteral("override -rw .%1 integer %2\n")
                .arg(QLatin1String(kOperationHistory))
                .arg(network.operationHistory);
    text += QStringLiteral("override -rw .%1 integer %2\n")
                .arg(QLatin1String(kCloudService))
                .arg(network.cloudService);
    return text;
}

QString VirtualSnmpAgent::start(quint16 port)
{
    stop();
    folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return QStringLiteral("no temporary folder");
    const QStringList addresses = device.allAddresses();
    const auto silent = [&](const QString &address) {
        return device.faults.noSnmpReply || device.faults.noSnmpReplyOn.contains(address);
    };
    const auto relayed = [&](const QString &address) {
        return silent(address) || device.faults.snmpDelayMs > 0;
    };
    const auto endpoint = [](const QString &address, quint16 at) {
        return QStringLiteral("udp:%1:%2").arg(address).arg(at);
    };
    // The agent's ports behind the relays may be taken between the look and snmpd's bind: try a few.
    QString failure;
    // One entry per address in the same order, because the relays below look up their agent's port
    // by that index.
    std::vector<quint16> agentPorts;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QStringList endpoints;
        agentPorts.clear();
        for (const QString &address : addresses) {
            // At a relayed address the relay takes the public `port`, so the agent has to listen
            // on another one; elsewhere the agent takes it itself.
            const quint16 agentPort = relayed(address) ? freePort(QHostAddress(address)) : port;
            if (agentPort == 0) {
                failure = QStringLiteral("no free port at %1").arg(address);
                break;
            }
            agentPorts.push_back(agentPort);
            endpoints.append(endpoint(address, agentPort));
        }
        // When an address got no port the list is short; snmpd is not started then, and `failure`
        // keeps the reason.
        if (agentPorts.size() == size_t(addresses.size()))
            failure = startAgent(endpoints);
        if (failure.isEmpty())
            break;
    }
    if (!failure.isEmpty())
        return failure;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (!relayed(addresses[i]))
            continue;
        // A delay of -1 means no answer at all, so silence wins over a configured delay.
        relays.push_back(
            std::make_unique<VirtualSnmpRelay>(QHostAddress(addresses[i]), agentPorts[size_t(i)],
                                               silent(addresses[i]) ? -1 : device.faults.snmpDelayMs));
        failure = relays.back()->listen(port);
        if (!failure.isEmpty()) {
            // snmpd is already running at this point and must not outlive a failed start.
            stop();
            return failure;
        }
    }
    return QString();
}

QString VirtualSnmpAgent::startAgent(const QStringList &endpoints)
{
    // snmpd lives in sbin, which an ordinary user's PATH often lacks.
    QString program = QStandardPaths::findExecutable(QStringLiteral("snmpd"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(
            QStringLiteral("snmpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (program.isEmpty())
        return QStringLiteral("snmpd is not installed");
    QFile file(folder->filePath(QStringLiteral("snmpd.conf")));
    const QByteArray text = configuration(device).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QStringLiteral("cannot write %1").arg(file.fileName());
    file.close();
    // A log left by an earlier attempt could already hold the version line awaited below and make
    // a failed start look like a good one.
    QFile::remove(folder->filePath(QStringLiteral("snmpd.log")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    // Keeps snmpd's persistent data in the temporary folder, so it needs no access to the system's
    // directory and the data goes when the folder does.
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), folder->filePath(QStringLiteral("persist")));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // This program reads its stop signals from a descriptor with them blocked; snmpd must not
    // inherit that mask, or it would not end at SIGTERM.
    process.setChildProcessModifier([] {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    });
    // -f keeps snmpd in the foreground, so the PID that QProcess knows is the agent's own; -C
    // together with -c makes it read this configuration only.
    process.start(program, {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-c"), file.fileName(),
                            QStringLiteral("-I"), QStringLiteral("-smux"), QStringLiteral("-Lf"),
                            folder->filePath(QStringLiteral("snmpd.log")), QStringLiteral("-p"),
                            folder->filePath(QStringLiteral("snmpd.pid")), endpoints.join(QLatin1Char(','))});
    if (!process.waitForStarted(5000))
        return QStringLiteral("cannot start snmpd: %1").arg(process.errorString());
    agentPid = process.processId();
    // snmpd logs its version once its address is open, and ends at once when it cannot open it.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (log().contains(QLatin1String("NET-SNMP version")))
            return QString();
        // waitForFinished doubles as the pause between two looks at the log, 20 ms at a time, and
        // ends the wait early if snmpd exits.
        if (process.state() == QProcess::NotRunning || process.waitForFinished(20))
            break;
    }
    const QString why = QStringLiteral("snmpd did not start at %1: %2")
                            .arg(endpoints.join(QLatin1Char(',')), log().trimmed());
    // The process object must be idle again before the next attempt can start it.
    stopAgent();
    return why;
}

void VirtualSnmpAgent::stopAgent()
{
    // The PID is signalled only while QProcess still has the child, since the system may give the
    // number of an ended one to another process. A kill with 0 would reach this program's whole
    // process group.
    if (agentPid > 0 && process.state() != QProcess::NotRunning) {
        ::kill(pid_t(agentPid), SIGTERM);
        if (!process.waitForFinished(3000)) {
            ::kill(pid_t(agentPid), SIGKILL);
            process.waitForFinished(3000);
        }
    }
    agentPid = 0;
}

void VirtualSnmpAgent::stop()
{
    relays.clear();
    // snmpd has to end before the folder with its log and persistent data is removed.
    stopAgent();
    folder.reset();
}

QString VirtualSnmpAgent::log() const
{
    QFile file(folder->filePath(QStringLiteral("snmpd.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
