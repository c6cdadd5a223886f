#pragma once
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// qn-virtual-device as a child process, its configuration written into a private folder: on this
// machine's loopback, or inside a network namespace of its own (only its loopback up) so its
// agents may take port 161. Ended by SIGTERM (its PID) when the object goes, and also when the
// test program dies first.
class VirtualDeviceProcess
{
public:
    struct Options
    {
        bool withUsb = false;      // serve the USB devices on a socket in the private folder
        bool ownNetwork = false;   // run in a new network namespace
        // With ownNetwork: further addresses of its loopback ("192.168.118.1").
        QStringList extraAddresses{};
    };

    VirtualDeviceProcess() = default;
    ~VirtualDeviceProcess();
    VirtualDeviceProcess(const VirtualDeviceProcess &) = delete;
    VirtualDeviceProcess &operator=(const VirtualDeviceProcess &) = delete;

    // Starts the program and waits for `ready` to appear `count` times in its progress lines;
    // empty on success, else why not.
    QString start(const QByteArray &config, const QByteArray &ready, int count, const Options &options);
    QString start(const QByteArray &config, const QByteArray &ready, int count)
    {
        return start(config, ready, count, Options{});
    }
    // Waits until the progress lines hold `text` `count` times; false when the program ended or
    // 20 seconds passed first.
    bool waitForOutput(const QByteArray &text, int count);
    // A control line on the program's standard input ("attach NAME"); true once it reports it done.
    bool control(const QByteArray &line);
    // SIGTERM; true when the program ended by itself.
    bool stop();

    // The command prefix that runs a program inside the device's namespace (empty without one).
    QStringList inNamespace() const;

    QString usbSocket() const;
    // The port of the first agent's progress line ("NAME: snmp ADDRESS:PORT pid PID").
    QString snmpPort() const;
    // The snmpd PIDs the program reported.
    QList<qint64> agentPids() const;

    // Runs a net-snmp tool (snmpget, snmpset) as version 1 with quiet value output, inside the
    // program's namespace when it has one; its output, or "! " and its error output on failure.
    QString snmp(const QString &tool, const QStringList &arguments, qint64 *elapsedMs = nullptr) const;
    // The values of the agent at `address` (on the agents' port) for these identifiers.
    QString get(const QString &address, const QStringList &oids,
                const QString &community = QStringLiteral("moorland"),
                const QString &timeoutSeconds = QStringLiteral("2"), qint64 *elapsedMs = nullptr) const;

    QByteArray output;   // every progress line so far

private:
    QTemporaryDir folder;
    QProcess process;
    bool ownNetwork = false;
};
