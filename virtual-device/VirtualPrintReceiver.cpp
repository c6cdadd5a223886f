/*
 * Takes print jobs on the ports of the device's raw and IPP services and reports a line per job
 * with its size and first bytes. Raw jobs are read straight from the connection. IPP connections
 * are relayed to an ippeveprinter child process on a private loopback port, and a timer then finds
 * the finished jobs as files in its spool folder. Everything runs on sockets and a timer of one
 * event loop, except that starting and stopping the child process block.
 */
#include "VirtualPrintReceiver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {

const QString rawType = QStringLiteral("_pdl-datastream._tcp");
const QString ippType = QStringLiteral("_ipp._tcp");
constexpr qsizetype shownBytes = 16;
constexpr int ippJobPollMs = 300;

// The bytes as text: printable ASCII as it is, everything else as \xNN.
QString visible(const QByteArray &bytes)
{
    // ESC followed by "%-1" becomes \x1b%-1. Quote and backslash are escaped too (\x22, \x5c), so
    // the text can stand between quotes and a shown backslash always begins an escape.
    QString text;
    for (const char c : bytes) {
        // Without the cast a byte such as 0xC3 could be negative and would not format as two hex
        // digits.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return text;
}

// A free port on loopback for ippeveprinter (it listens there on IPv4 and IPv6).
quint16 freeLoopbackPort()
{
    // The probe closes on return, which leaves the port for ippeveprinter to bind; 0 means that
    // none was found.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}   // namespace

VirtualPrintReceiver::VirtualPrintReceiver(const VirtualDeviceConfig &device, Report report)
    : device(device), report(std::move(report))
{
    // The timer is only set up here; startIppPrinter starts it once there is a spool folder to
    // look through.
    ippJobs.setInterval(ippJobPollMs);
    QObject::connect(&ippJobs, &QTimer::timeout, [this] { collectIppJobs(); });
}

VirtualPrintReceiver::~VirtualPrintReceiver()
{
    stop();
}

QString VirtualPrintReceiver::jobLine(const QString &device, const QString &via, qint64 size,
                                      const QByteArray &start)
{
    // The job's bytes are filled in last, so a percent sign in them, common at the start of PJL
    // jobs, is not taken for a placeholder.
    return QStringLiteral("%1: print job received (%2, %3 bytes, begins \"%4\")")
        .arg(device, via)
        .arg(size)
        .arg(visible(start.left(shownBytes)));
}

QString VirtualPrintReceiver::start()
{
    // Services of other types open no port. The first failure stops whatever the earlier services
    // had started, so a failed start leaves no port taken.
    for (const VirtualServiceConfig &service : device.network->services) {
        QString failure;
        if (service.type == rawType)
            failure = listen(service.port, [this](QTcpServer &server) { acceptRaw(server); });
        else if (service.type == ippType)
            failure = startIppPrinter(service.port);
        if (!failure.isEmpty()) {
            stop();
            return failure;
        }
    }
    return QString();
}

QString VirtualPrintReceiver::listen(quint16 port, const std::function<void(QTcpServer &)> &accept)
{
    const auto take = [&](const QString &address) -> QString {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(address), port))
            return server->errorString();
        QTcpServer *listening = server.get();
        // The accept function is copied into the connection, since it is called long after listen
        // has returned; the server stays alive in servers until stop.
        QObject::connect(listening, &QTcpServer::newConnection, [listening, accept] { accept(*listening); });
        servers.push_back(std::move(server));
        return QString();
    };
    // A device address that cannot be taken fails the start, while localhost below merely gives a
    // report line.
    for (const QString &address : device.network->addresses)
        if (const QString failure = take(address); !failure.isEmpty())
            return QStringLiteral("cannot take %1:%2 for print jobs: %3").arg(address).arg(port).arg(failure);
    // The print service takes a service announced on the loopback interface for a local one and
    // prints to localhost: the port there is the device's too, while no other program holds it.
    const QString localhost = QHostAddress(QHostAddress::LocalHost).toString();
    if (!device.network->addresses.contains(localhost))
        if (const QString failure = take(localhost); !failure.isEmpty())
            report(QStringLiteral("%1: print port %2:%3 not taken (%4)")
                       .arg(device.name, localhost)
                       .arg(port)
                       .arg(failure));
    return QString();
}

// A raw job is every byte of one connection.
void VirtualPrintReceiver::acceptRaw(QTcpServer &server)
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        // Shared between the two handlers below, and freed with them when the socket goes.
        auto received = std::make_shared<QByteArray>();
        auto size = std::make_shared<qint64>(0);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, size] {
            const QByteArray bytes = socket->readAll();
            *size += bytes.size();
            // Just the first 16 bytes are kept, however large the job: chunks of 10 and 100 bytes
            // leave 10 + 6 bytes here and a size of 110.
            if (received->size() < shownBytes)
                received->append(bytes.left(shownBytes - received->size()));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, received, size] {
            *size += socket->readAll().size();
            // A connection that sent nothing, such as a port check, is no job.
            if (*size > 0)
                report(jobLine(device.name, QStringLiteral("raw"), *size, *received));
            // Deleted later, because this handler runs inside the socket's own signal.
            socket->deleteLater();
        });
    }
}

// Each connection to the device's IPP port is passed on to ippeveprinter and back.
void VirtualPrintReceiver::acceptRelayed(QTcpServer &server)
{
    while (QTcpSocket *client = server.nextPendingConnection()) {
        // The client socket is the parent, so deleting it also deletes the printer side.
        auto *printer = new QTcpSocket(client);
        printer->connectToHost(QHostAddress::LocalHost, ippPort);
        const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
                // Bytes that arrive before the other side is connected stay in the source socket's
                // buffer; the connected handler below sends them on. Without that handler a
                // request sent at once would wait for the client's next bytes.
                if (to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            });
        };
        pass(client, printer);
        pass(printer, client);
        QObject::connect(printer, &QTcpSocket::connected, client,
                         [client, printer] { printer->write(client->readAll()); });
        QObject::connect(printer, &QTcpSocket::disconnected, client,
                         [client] { client->disconnectFromHost(); });
        // A refused connection gives an error without a disconnected signal, so the client has to
        // be let go here as well.
        QObject::connect(printer, &QTcpSocket::errorOccurred, client,
                         [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [client, printer] {
            printer->disconnectFromHost();
            client->deleteLater();
        });
    }
}

// The order matters: folder and private port first, then the process, then a wait until it accepts
// connections, and the announced port last, so that relayed clients meet a running printer. On
// failure the caller, start, does the cleaning up.
QString VirtualPrintReceiver::startIppPrinter(quint16 announcedPort)
{
    ippFolder = std::make_unique<QTemporaryDir>();
    ippPort = freeLoopbackPort();
    if (!ippFolder->isValid() || ippPort == 0)
        return QStringLiteral("%1: no folder or port for the IPP printer").arg(device.name);
    ippPrinter.setProcessChannelMode(QProcess::MergedChannels);
    // The log lies in the spool folder itself, which is why collectIppJobs skips it by name.
    ippPrinter.setStandardOutputFile(ippFolder->filePath(QStringLiteral("ippeveprinter.log")));
    // Runs in the child before ippeveprinter is executed: the kernel sends it SIGTERM when the
    // parent thread that started it ends, so a crash here leaves no printer behind.
    ippPrinter.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The device announces the service itself (-r off); the spool keeps every job's file (-k).
    ippPrinter.start(QStringLiteral("ippeveprinter"),
                     {QStringLiteral("-n"), QStringLiteral("localhost"), QStringLiteral("-p"),
                      QString::number(ippPort), QStringLiteral("-r"), QStringLiteral("off"),
                      QStringLiteral("-k"), QStringLiteral("-d"), ippFolder->path(), QStringLiteral("-M"),
                      device.make, QStringLiteral("-m"), device.model,
                      QStringLiteral("%1 %2").arg(device.make, device.model)});
    if (!ippPrinter.waitForStarted(5000))
        return QStringLiteral("%1: cannot run ippeveprinter").arg(device.name);
    const QDeadlineTimer deadline(10000);
    // A started process may not listen yet, so a connection is tried until one succeeds. The wait
    // ends early if the process has exited, else after about ten seconds.
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, ippPort);
        if (probe.waitForConnected(200))
            break;
        if (deadline.hasExpired() || ippPrinter.state() == QProcess::NotRunning)
            return QStringLiteral("%1: ippeveprinter did not start").arg(device.name);
        QThread::msleep(50);
    }
    if (const QString failure = listen(announcedPort, [this](QTcpServer &server) { acceptRelayed(server); });
        !failure.isEmpty())
        return failure;
    ippJobs.start();
    for (const QString &address : device.network->addresses)
        report(QStringLiteral("%1: ipp ipp://%2:%3/ipp/print pid %4")
                   .arg(device.name, address)
                   .arg(announcedPort)
                   .arg(ippPrinter.processId()));
    return QString();
}

// A job's file counts as received once its size has stayed the same for one look.
void VirtualPrintReceiver::collectIppJobs()
{
    // ippeveprinter keeps each job's file in its spool folder, or in a folder of the printer there.
    for (QDirIterator it(ippFolder->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        // The folder is read anew at each look, so files already reported turn up again and are
        // skipped by their full path.
        const QFileInfo file = it.nextFileInfo();
        const QString name = file.filePath();
        if (file.fileName() == QLatin1String("ippeveprinter.log") || ippReported.contains(name))
            continue;
        const auto seen = ippFileSizes.find(name);
        // A new, changed or empty file waits for another look. With sizes 1000, 4096 and 4096 at
        // three looks 300 ms apart, the job is reported at the third; an empty file is not
        // reported while it stays empty.
        if (seen == ippFileSizes.end() || seen->second != file.size() || file.size() == 0) {
            ippFileSizes[name] = file.size();
            continue;
        }
        QFile job(file.filePath());
        // If the file cannot be opened, the job is still reported, with an empty beginning.
        const QByteArray start = job.open(QIODevice::ReadOnly) ? job.read(shownBytes) : QByteArray();
        report(jobLine(device.name, QStringLiteral("ipp"), file.size(), start));
        ippReported.append(name);
    }
}

void VirtualPrintReceiver::stop()
{
    // The timer and the ports go first, so no new look or connection begins while the waits below
    // block. Calling this again is harmless, as happens when the destructor follows a failed
    // start.
    ippJobs.stop();
    servers.clear();
    if (ippPrinter.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(ippPrinter.processId()), SIGTERM);
        // SIGTERM gives ippeveprinter five seconds to end by itself; after that it is killed.
        if (!ippPrinter.waitForFinished(5000)) {
            ippPrinter.kill();
            ippPrinter.waitForFinished(1000);
        }
    }
}
