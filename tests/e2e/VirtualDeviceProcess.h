#pragma once
#include "TestSupport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/prctl.h>

// qn-virtual-device as a child process on this machine's loopback, with its configuration written
// into a private folder. Ended by SIGTERM (its PID) when the object goes.
class VirtualDeviceProcess
{
public:
    ~VirtualDeviceProcess() { stop(); }

    // Starts the program and waits for `ready` to appear `count` times in its progress lines;
    // empty on success, else why not.
    QString start(const QByteArray &config, const QByteArray &ready, int count, bool withUsb = false)
    {
        const QString path = folder.filePath(QStringLiteral("devices.json"));
        TestSupport::writeFile(path, config);
        QStringList arguments{QStringLiteral("--config"), path};
        if (withUsb)
            arguments << QStringLiteral("--usb-socket") << usbSocket();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Should this test program crash, the device still gets SIGTERM and removes what it started.
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start(QStringLiteral(QN_VIRTUAL_DEVICE_PROGRAM), arguments);
        if (!process.waitForStarted(5000))
            return QStringLiteral("cannot start qn-virtual-device");
        if (!waitForOutput(ready, count))
            return QStringLiteral("the device did not come up: ") + QString::fromUtf8(output);
        return QString();
    }

    bool waitForOutput(const QByteArray &text, int count)
    {
        const QDeadlineTimer deadline(20000);
        while (output.count(text) < count) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
            output += process.readAll();
        }
        return true;
    }

    // A control line on the program's standard input ("attach NAME"); true once it reports it done.
    bool control(const QByteArray &line)
    {
        const QByteArray done = line + ": done";
        const int before = int(output.count(done));
        process.write(line + '\n');
        return waitForOutput(done, before + 1);
    }

    // The port of the first agent's progress line ("NAME: snmp ADDRESS:PORT pid PID").
    QString snmpPort() const
    {
        for (const QByteArray &line : output.split('\n'))
            if (const qsizetype at = line.indexOf(": snmp "); at >= 0) {
                const QByteArray endpoint = line.mid(at + 7, line.indexOf(' ', at + 7) - at - 7);
                return QString::fromLatin1(endpoint.mid(endpoint.lastIndexOf(':') + 1));
            }
        return QString();
    }

    // A value of the device's agent, read with net-snmp's own client; "! ..." on failure.
    QString get(const QString &address, const QString &oid, const QString &community) const
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MIBS"), QString());
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("snmpget"),
                  {QStringLiteral("-v1"), QStringLiteral("-Oqv"), QStringLiteral("-c"), community,
                   QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("0"),
                   QStringLiteral("%1:%2").arg(address, snmpPort()), oid});
        run.waitForFinished(10000);
        if (run.exitCode() != 0)
            return QStringLiteral("! ") + QString::fromUtf8(run.readAllStandardError()).trimmed();
        return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    }

    QString usbSocket() const { return folder.filePath(QStringLiteral("usb.sock")); }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    QByteArray output;

private:
    QTemporaryDir folder;
    QProcess process;
};
