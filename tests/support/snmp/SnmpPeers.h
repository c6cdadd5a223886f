#pragma once
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The device identifiers the assistant reads and writes, as served by the test agent.
namespace SnmpObjects {
inline const QString activeIF = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1.2.0");
inline const QString serialNumber = QStringLiteral("1.3.6.1.4.1.9417.2.3.9.4.2.1.5.5.1.0");
inline const QString productResearch = QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.44.3.1.5.1");
inline const QString operationHistory = QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0");
inline const QString cloudService = QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.36.32.0");
QString firmware(int part);   // 1..16
// The printer port monitor MIB's IEEE 1284 device ID of the first printer.
inline const QString deviceID = QStringLiteral("1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1");
inline const QString unknown = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.9999.0");
}   // namespace SnmpObjects

// A free UDP port on 127.0.0.1 (nothing listens there right after the call).
quint16 freeUdpPort();

// net-snmp's own tools (snmpget, snmpset), independent of the engine.
namespace NetSnmp {
// Runs `tool` as version 1 with values-only output, after `launcher` when one is given (a command
// that runs the tool elsewhere, such as nsenter into a network namespace). Its output, or "! " and
// why when it fails.
QString run(const QString &tool, const QStringList &arguments, const QStringList &launcher = {},
            qint64 *elapsedMs = nullptr);
}   // namespace NetSnmp

// net-snmp's snmpd on 127.0.0.1 at a free high port, with a private configuration and state folder:
// ActiveIF 2, firmware strings "FW-<n>-1.0" (writable), the three settings 0 (writable), the
// serial number "SERIAL-1" and the device ID of a Norvale NV-2450DW (read-only). Communities "moorland" and
// "cobalty" may read and write.
class Snmpd
{
public:
    Snmpd();
    ~Snmpd();
    bool start();   // false when it does not come up (see log())
    quint16 port() const { return agentPort; }
    QString log() const;
    // A value, and a write of an integer, through net-snmp's tools with the community "moorland".
    QString get(const QString &oid) const;
    bool set(const QString &oid, int value) const;

private:
    bool startOnce();

    QTemporaryDir dir;
    QProcess process;
    quint16 agentPort = 0;
};

// A UDP peer on 127.0.0.1 that answers each request through a script. A reply may come from a
// second socket on 127.0.0.2, so it reaches the client from another address than the one asked.
class ScriptedResponder
{
public:
    struct Reply
    {
        QByteArray bytes;
        bool fromOtherAddress = false;
    };
    using Script = std::function<QList<Reply>(const QByteArray &request)>;

    explicit ScriptedResponder(Script script);
    ~ScriptedResponder();
    quint16 port() const { return ownPort; }
    bool hasOtherAddress() const { return otherFd >= 0; }
    QList<QByteArray> requests() const;
    // The client's port of each request, in the order received.
    QList<quint16> senderPorts() const;

private:
    void serve();

    Script script;
    int fd = -1;
    int otherFd = -1;
    quint16 ownPort = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    QList<QByteArray> received;
    QList<quint16> senders;
    std::thread thread;
};

// Small BER writer for scripted replies, independent of the engine.
namespace Ber {
QByteArray tlv(quint8 tag, const QByteArray &content);
QByteArray integer(qint64 value, quint8 tag = 0x02);   // shortest two's complement
QByteArray oid(const QString &dotted);
QByteArray octets(const QByteArray &bytes, quint8 tag = 0x04);
// A GetResponse carrying the varbinds (each the TLV of a SEQUENCE of name and value).
QByteArray response(qint64 requestId, const QList<QByteArray> &varBinds, int errorStatus = 0,
                    int errorIndex = 0, const QByteArray &community = "moorland");
QByteArray varBind(const QString &dotted, const QByteArray &value);
// The request-id of a request (the third INTEGER of the message); -1 when it cannot be read.
qint64 requestId(const QByteArray &message);
}   // namespace Ber
