/*
 * Plays the printer helper's D-Bus service with a python3-dbusmock child process. start launches
 * the child, waits until its name is on the system bus, and only then adds the three methods,
 * since AddMethod is a call to the child itself. Received calls land in a log file in the object's
 * own folder, which calls reads back, also after stop. Qt opens the system bus connection once per
 * process, so DBUS_SYSTEM_BUS_ADDRESS must be set before its first use.
 */
#include "PkHelperStandIn.h"

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {

const QString service = QStringLiteral("org.opensuse.CupsPkHelper.Mechanism");

// Asks the mock to offer one more method. `code` is Python that the mock runs on each call, and
// what it assigns to `ret` is the answer, here a string ("s").
bool addMethod(const QString &name, const QString &inSignature, const QString &code)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("AddMethod"));
    call.setArguments({service, name, inSignature, QStringLiteral("s"), code});
    return QDBusConnection::systemBus().call(call).type() == QDBusMessage::ReplyMessage;
}

// A Python string literal of the text.
QString pythonString(QString text)
{
    // Backslashes go first; the other way round, those added before quotes would be doubled. The
    // text can't becomes 'can\'t'.
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

}   // namespace

PkHelperStandIn::~PkHelperStandIn()
{
    stop();
}

QString PkHelperStandIn::start(const QString &refusal)
{
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    mock.setProcessChannelMode(QProcess::ForwardedChannels);
    // Ends the mock even if the test program dies without reaching stop.
    mock.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Debian's own python has python3-dbusmock; a python earlier on PATH may not.
    mock.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                QStringLiteral("-l"), dir.path() + QStringLiteral("/calls.log"), service, QStringLiteral("/"),
                service});
    if (!mock.waitForStarted(5000))
        return QStringLiteral("cannot run python3 -m dbusmock");
    QDBusConnectionInterface *bus = QDBusConnection::systemBus().interface();
    if (!bus)
        return QStringLiteral("no system bus");
    const QDeadlineTimer deadline(15000);
    while (!bus->isServiceRegistered(service)) {
        if (deadline.hasExpired() || mock.state() == QProcess::NotRunning)
            return QStringLiteral("the stand-in did not appear on the bus");
        QThread::msleep(50);
    }
    // Only PrinterAdd can carry the refusal; the other two methods answer with an empty string in
    // either case.
    const QString addAnswer = refusal.isEmpty() ? QStringLiteral("ret = ''")
                                                : QStringLiteral("ret = %1").arg(pythonString(refusal));
    // The signatures give the argument types: "sssss" is five strings, "sb" a string and a
    // boolean, "sbs" a string, a boolean and a string.
    if (!addMethod(QStringLiteral("PrinterAdd"), QStringLiteral("sssss"), addAnswer) ||
        !addMethod(QStringLiteral("PrinterSetEnabled"), QStringLiteral("sb"), QStringLiteral("ret = ''")) ||
        !addMethod(QStringLiteral("PrinterSetAcceptJobs"), QStringLiteral("sbs"), QStringLiteral("ret = ''")))
        return QStringLiteral("cannot give the stand-in its methods");
    return QString();
}

void PkHelperStandIn::stop()
{
    // Makes a repeated stop harmless, and keeps kill from getting the process ID 0, which means
    // the caller's whole process group.
    if (mock.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(mock.processId()), SIGTERM);
    if (!mock.waitForFinished(5000)) {
        mock.kill();
        mock.waitForFinished(1000);
    }
}

QStringList PkHelperStandIn::calls() const
{
    QStringList lines;
    for (const QByteArray &line :
         TestSupport::readFile(dir.path() + QStringLiteral("/calls.log")).split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(QString::fromUtf8(line));
    return lines;
}
