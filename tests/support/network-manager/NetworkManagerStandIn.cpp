/*
 * Runs a private D-Bus daemon in a temporary folder and a Python script that answers as
 * NetworkManager on it, then points an environment variable of this process at that bus. start()
 * brings them up in this order and waits at each step for a file that shows the program is ready.
 * The other calls are D-Bus messages to the script over one named connection, so they need a
 * successful start() first.
 */
#include "NetworkManagerStandIn.h"

#include "TestSupport.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace {

const char settingVariable[] = "QN_NETWORK_MANAGER_BUS_ADDRESS";
const QString connectionName = QStringLiteral("qn-network-manager-stand-in");

// Looks every 20 ms. It gives up at the deadline, or once QProcess no longer reports the process
// as running.
bool waitForFile(const QString &path, const QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired() || process.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Asks politely first and kills after 5 seconds. The pointer ends up null, so a second call does
// nothing.
void end(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

}   // namespace

NetworkManagerStandIn::~NetworkManagerStandIn()
{
    stop();
}

QString NetworkManagerStandIn::start(const QJsonObject &scenario)
{
    stop();
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return QStringLiteral("no temporary folder");
    const QString socket = dir->filePath(QStringLiteral("bus"));
    address = QStringLiteral("unix:path=") + socket;

    busDaemon = std::make_unique<QProcess>();
    busDaemon->setStandardOutputFile(QProcess::nullDevice());
    busDaemon->setStandardErrorFile(QProcess::nullDevice());
    // With --nofork the daemon stays the direct child, so terminate() in end() reaches the daemon
    // itself.
    busDaemon->start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                      QStringLiteral("--address=") + address});
    // waitForStarted() only tells that the program was launched; the socket file shows that
    // clients can find the bus.
    if (!busDaemon->waitForStarted(5000) || !waitForFile(socket, *busDaemon, 5000))
        return QStringLiteral("dbus-daemon did not start");

    const QString scenarioPath = TestSupport::writeFile(dir->filePath(QStringLiteral("scenario.json")),
                                                        QJsonDocument(scenario).toJson());
    const QString ready = dir->filePath(QStringLiteral("ready"));
    standIn = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child only: when the script asks for the system bus, it gets the private one.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    standIn->setProcessEnvironment(environment);
    standIn->setStandardOutputFile(dir->filePath(QStringLiteral("stand-in.log")));
    standIn->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn->start(
        QStringLiteral("/usr/bin/python3"),
        {TestSupport::sourcePath(QStringLiteral("tests/support/network-manager/network-manager-stand-in.py")),
         QStringLiteral("--scenario"), scenarioPath, QStringLiteral("--ready"), ready});
    if (!standIn->waitForStarted(5000) || !waitForFile(ready, *standIn, 15000))
        return QStringLiteral("the NetworkManager stand-in did not start");

    // qgetenv() returns an empty value for an unset variable as well as for an empty one, so the
    // flag keeps the two apart for stop().
    hadPreviousSetting = qEnvironmentVariableIsSet(settingVariable);
    previousSetting = qgetenv(settingVariable);
    qputenv(settingVariable, address.toUtf8());
    return QString();
}

// The order matters: the connection is dropped while its bus still runs, the script ends before
// the daemon it talks to, and the folder goes last because it holds the socket and the log.
void NetworkManagerStandIn::stop()
{
    if (!address.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName);
        if (hadPreviousSetting)
            qputenv(settingVariable, previousSetting);
        else
            qunsetenv(settingVariable);
    }
    end(standIn);
    end(busDaemon);
    dir.reset();
    address.clear();
}

// Qt keeps connections by name, so repeated calls share one connection until stop() disconnects
// that name.
QDBusConnection NetworkManagerStandIn::bus() const
{
    return QDBusConnection::connectToBus(address, connectionName);
}

bool NetworkManagerStandIn::callStandIn(const QString &method, const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.NetworkManager.StandIn"), method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

bool NetworkManagerStandIn::showNetwork(const QString &ssid) const
{
    return callStandIn(QStringLiteral("ShowNetwork"), {ssid});
}

bool NetworkManagerStandIn::hideNetwork(const QString &ssid) const
{
    return callStandIn(QStringLiteral("HideNetwork"), {ssid});
}

bool NetworkManagerStandIn::setWirelessEnabled(bool enabled) const
{
    return callStandIn(QStringLiteral("SetWirelessEnabled"), {enabled});
}

// A failed call gives a single entry starting with "no answer: ", so a test that compares the list
// shows the D-Bus error.
QStringList NetworkManagerStandIn::events() const
{
    const QDBusReply<QStringList> reply = bus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.NetworkManager.StandIn"), QStringLiteral("Events")));
    return reply.isValid() ? reply.value()
                           : QStringList{QStringLiteral("no answer: ") + reply.error().message()};
}
