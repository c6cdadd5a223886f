/*
 * Provides two kinds of SNMP peer, a real snmpd run as a child process and a UDP responder that
 * plays a script on its own thread. Reads and writes of the snmpd go through NetSnmp::run, which
 * reports failure within its result by a "! " prefix. The Ber functions build a reply from the
 * inside out, each wrapping finished content in a tag and length, and requestId() extracts the
 * number a script must echo for its reply to match.
 */
#include "SnmpPeers.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QString SnmpObjects::firmware(int part)
{
    return QStringLiteral("1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.%1").arg(part);
}

namespace {

// Port 0 lets the kernel choose; getsockname() then overwrites address with the real port. The
// host is given in host byte order. On failure the result is -1, no descriptor stays open and
// boundPort is untouched.
int boundSocket(quint16 port, quint16 *boundPort, in_addr_t host = INADDR_LOOPBACK)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) < 0) {
        ::close(fd);
        return -1;
    }
    if (boundPort)
        *boundPort = ntohs(address.sin_port);
    return fd;
}

}   // namespace

quint16 freeUdpPort()
{
    // Stays 0 when no socket could be bound.
    quint16 port = 0;
    const int fd = boundSocket(0, &port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

Snmpd::Snmpd() = default;

Snmpd::~Snmpd()
{
    // snmpd gets three seconds to exit on SIGTERM before it is killed. It must be gone before the
    // members are destroyed, as dir removes the folder it writes to.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

bool Snmpd::start()
{
    // Another program may take the free port before snmpd binds it: try a few ports.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (startOnce())
            return true;
    return false;
}

bool Snmpd::startOnce()
{
    // A log left by an earlier attempt could already hold the version line, and the wait below
    // would then succeed before the new snmpd is up.
    QFile::remove(dir.filePath(QStringLiteral("snmpd.log")));
    agentPort = freeUdpPort();
    QString config = QStringLiteral("agentaddress udp:127.0.0.1:%1\n"
                                    "rwcommunity moorland 127.0.0.1\n"
                                    "rwcommunity cobalty 127.0.0.1\n")
                         .arg(agentPort);
    config += QStringLiteral("override -rw .%1 integer 2\n").arg(SnmpObjects::activeIF);
    // Part 3, for example, is served as "FW-3-1.0".
    for (int part = 1; part <= 16; ++part)
        config += QStringLiteral("override -rw .%1 octet_str \"FW-%2-1.0\"\n")
                      .arg(SnmpObjects::firmware(part))
                      .arg(part);
    for (const QString &setting :
         {SnmpObjects::productResearch, SnmpObjects::operationHistory, SnmpObjects::cloudService})
        config += QStringLiteral("override -rw .%1 integer 0\n").arg(setting);
    config += QStringLiteral("override .%1 octet_str \"SERIAL-1\"\n").arg(SnmpObjects::serialNumber);
    config += QStringLiteral("override .%1 octet_str \"MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;\"\n")
                  .arg(SnmpObjects::deviceID);

    QFile file(dir.filePath(QStringLiteral("snmpd.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        return false;
    // Closing flushes the buffered text, so snmpd reads a complete file.
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty MIBS loads no MIB files, which suffices as the OIDs are numeric. The persistent
    // directory keeps snmpd's saved state out of the system's.
    environment.insert(QStringLiteral("MIBS"), QString());
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), dir.filePath(QStringLiteral("persist")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps snmpd in the foreground; if it forked away, process would report NotRunning and
    // could not end it. -C with -c makes this file the only configuration read.
    process.start(QStringLiteral(QN_SNMPD_PROGRAM),
                  {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-c"), file.fileName(),
                   QStringLiteral("-I"), QStringLiteral("-smux"), QStringLiteral("-Lf"),
                   dir.filePath(QStringLiteral("snmpd.log")), QStringLiteral("-p"),
                   dir.filePath(QStringLiteral("snmpd.pid"))});
    if (!process.waitForStarted(5000))
        return false;
    // snmpd logs its version once its agent address is open.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (log().contains(QLatin1String("NET-SNMP version")))
            return true;
        // An snmpd that could not bind its port exits, so the next attempt starts without waiting
        // out the deadline.
        if (process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(10);
    }
    // QProcess cannot start again while its program runs, so this one is ended before startOnce()
    // is retried.
    process.kill();
    process.waitForFinished(3000);
    return false;
}

QString NetSnmp::run(const QString &tool, const QStringList &arguments, const QStringList &launcher,
                     qint64 *elapsedMs)
{
    // The first word of the joined list becomes the program: the launcher's when there is one,
    // else the tool itself. With the launcher {"nsenter", "-n"}, nsenter runs with "-n",
    // "snmpget", "-v1" and so on.
    QStringList command =
        launcher + QStringList{tool, QStringLiteral("-v1"), QStringLiteral("-Oqv")} + arguments;
    const QString program = command.takeFirst();
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());   // no MIB files to look for
    run.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    run.start(program, command);
    const bool finished = run.waitForFinished(20000);
    // Taken before any cleanup, so it measures the tool alone, and it is set on failure too.
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    // waitForFinished() is false both on a timeout and when the program could not be started; the
    // error string tells which. It is read before kill(), which would replace it with a crash
    // error.
    if (!finished) {
        const QString why = run.errorString();
        run.kill();
        run.waitForFinished(3000);
        return QStringLiteral("! ") + program + QStringLiteral(": ") + why;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("! ") + QString::fromUtf8(run.readAllStandardError()).trimmed();
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

QString Snmpd::get(const QString &oid) const
{
    // One retry with a two-second timeout makes about four seconds at worst, well within the 20
    // seconds run() allows.
    return NetSnmp::run(QStringLiteral("snmpget"),
                        {QStringLiteral("-c"), QStringLiteral("moorland"), QStringLiteral("-r"),
                         QStringLiteral("1"), QStringLiteral("-t"), QStringLiteral("2"),
                         QStringLiteral("udp:127.0.0.1:%1").arg(agentPort), oid});
}

bool Snmpd::set(const QString &oid, int value) const
{
    // The printed value is ignored; only the failure prefix decides. "i" gives the value the type
    // INTEGER.
    return !NetSnmp::run(QStringLiteral("snmpset"),
                         {QStringLiteral("-c"), QStringLiteral("moorland"), QStringLiteral("-r"),
                          QStringLiteral("1"), QStringLiteral("-t"), QStringLiteral("2"),
                          QStringLiteral("udp:127.0.0.1:%1").arg(agentPort), oid, QStringLiteral("i"),
                          QString::number(value)})
                .startsWith(QStringLiteral("! "));
}

QString Snmpd::log() const
{
    return QString::fromUtf8(TestSupport::readFile(dir.filePath(QStringLiteral("snmpd.log"))));
}

ScriptedResponder::ScriptedResponder(Script script) : script(std::move(script))
{
    // Both sockets are opened before the thread starts, since serve() reads the descriptors
    // without a lock. If the second address cannot be bound, otherFd stays -1 and
    // hasOtherAddress() tells the test.
    fd = boundSocket(0, &ownPort);
    otherFd = boundSocket(0, nullptr, INADDR_LOOPBACK + 1);   // 127.0.0.2
    thread = std::thread([this] { serve(); });
}

ScriptedResponder::~ScriptedResponder()
{
    stopping = true;
    // serve() notices the flag within one 50 ms poll unless a script is still running. The sockets
    // are closed only after the join, so the thread never uses a closed or reused descriptor.
    thread.join();
    if (fd >= 0)
        ::close(fd);
    if (otherFd >= 0)
        ::close(otherFd);
}

QList<QByteArray> ScriptedResponder::requests() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return received;
}

QList<quint16> ScriptedResponder::senderPorts() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return senders;
}

void ScriptedResponder::serve()
{
    while (!stopping && fd >= 0) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        char buffer[2048];
        sockaddr_storage from{};
        socklen_t fromLength = sizeof from;
        const ssize_t size =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (size < 0)
            continue;
        const QByteArray request(buffer, qsizetype(size));
        {
            // Both lists grow under one lock, so the same index in requests() and senderPorts()
            // means the same datagram. Recording precedes the reply, so a client that has its
            // answer finds its request listed. The lock is released before the script runs, which
            // may therefore call requests().
            const std::lock_guard<std::mutex> guard(lock);
            received.append(request);
            senders.append(ntohs(reinterpret_cast<const sockaddr_in &>(from).sin_port));
        }
        // An empty list leaves the request unanswered, which lets a script play a silent device;
        // several replies go out in list order.
        for (const Reply &reply : script(request))
            ::sendto(reply.fromOtherAddress ? otherFd : fd, reply.bytes.constData(),
                     size_t(reply.bytes.size()), 0, reinterpret_cast<sockaddr *>(&from), fromLength);
    }
}

namespace Ber {

// Lengths below 128 take one byte; longer ones get a prefix that counts the length bytes. 200
// becomes 81 C8 and 300 becomes 82 01 2C. Two bytes are the longest form written, so content must
// stay within 65535 bytes.
QByteArray tlv(quint8 tag, const QByteArray &content)
{
    QByteArray out(1, char(tag));
    const qsizetype n = content.size();
    if (n < 0x80) {
        out += char(n);
    } else if (n < 0x100) {
        out += char(0x81);
        out += char(n);
    } else {
        out += char(0x82);
        out += char(n >> 8);
        out += char(n & 0xFF);
    }
    return out + content;
}

QByteArray integer(qint64 value, quint8 tag)
{
    QByteArray content;
    for (;;) {
        content.prepend(char(value & 0xFF));
        const qint64 rest = value >> 8;
        const bool signBit = content.front() & 0x80;
        // Stops once the remaining bits merely repeat the sign of the leading byte. 128 gives 80,
        // whose top bit would read as negative, so another round prepends 00; -1 stops at the
        // single byte FF.
        if ((rest == 0 && !signBit) || (rest == -1 && signBit))
            break;
        value = rest;
    }
    return tlv(tag, content);
}

QByteArray oid(const QString &dotted)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    // The first two numbers share one value, so 1.3 becomes 1 * 40 + 3 = 43. The text must have at
    // least two parts.
    QList<quint32> values{parts.at(0).toUInt() * 40 + parts.at(1).toUInt()};
    for (qsizetype i = 2; i < parts.size(); ++i)
        values.append(parts.at(i).toUInt());
    QByteArray content;
    for (quint32 v : values) {
        // Seven bits a byte, high group first, with the top bit set on all but the last. 9417 is
        // 73 * 128 + 73, so it becomes C9 49.
        QByteArray groups(1, char(v & 0x7F));
        while (v >>= 7)
            groups.prepend(char(0x80 | (v & 0x7F)));
        content += groups;
    }
    return tlv(0x06, content);
}

QByteArray octets(const QByteArray &bytes, quint8 tag)
{
    return tlv(tag, bytes);
}

QByteArray varBind(const QString &dotted, const QByteArray &value)
{
    return tlv(0x30, oid(dotted) + value);
}

QByteArray response(qint64 requestId, const QList<QByteArray> &varBinds, int errorStatus, int errorIndex,
                    const QByteArray &community)
{
    // The nesting is message, PDU, varbind list; 0xA2 is the GetResponse tag and the leading
    // integer 0 means SNMP version 1.
    const QByteArray list = tlv(0x30, varBinds.join());
    const QByteArray pdu = tlv(0xA2, integer(requestId) + integer(errorStatus) + integer(errorIndex) + list);
    return tlv(0x30, integer(0) + octets(community) + pdu);
}

qint64 requestId(const QByteArray &message)
{
    qsizetype pos = 0;
    // Steps into (enter) or over one element; false when the bytes run out.
    auto step = [&](bool enter) {
        if (pos + 2 > message.size())
            return false;
        qsizetype length = quint8(message[pos + 1]);
        qsizetype header = 2;
        // 0x81 and 0x82 announce one or two length bytes: 82 01 2C gives length 300 and a header
        // of 4 bytes.
        if (length == 0x81 || length == 0x82) {
            const qsizetype count = length - 0x80;
            if (pos + 2 + count > message.size())
                return false;
            length = 0;
            for (qsizetype i = 0; i < count; ++i)
                length = length << 8 | quint8(message[pos + 2 + i]);
            header += count;
        }
        pos += enter ? header : header + length;
        return pos <= message.size();
    };
    // Enters the message, skips the version and community, and enters the PDU, which leaves pos at
    // the request-id.
    if (!step(true) || !step(false) || !step(false) || !step(true))
        return -1;
    if (pos + 2 > message.size() || message[pos] != 0x02)
        return -1;
    const qsizetype length = quint8(message[pos + 1]);
    if (pos + 2 + length > message.size())
        return -1;
    qint64 id = 0;
    for (qsizetype i = 0; i < length; ++i)
        id = id << 8 | quint8(message[pos + 2 + i]);
    return id;
}

}   // namespace Ber
