/*
 * Runs a shell script under unshare that brings up a private D-Bus and avahi-daemon, and learns
 * their PIDs from files the script writes to the temporary folder. start() writes the
 * configuration, launches the script, waits for the daemon's log line and then sets
 * DBUS_SYSTEM_BUS_ADDRESS, so avahi clients in this process must connect after it. A PID field of
 * 0 means there is nothing to signal, which lets stop() run twice or after a partial start.
 * Publishers are separate avahi-publish processes on the same bus, owned by whoever asked for
 * them.
 */
#include "AvahiFixture.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs inside the new namespaces: loopback up, a private /run, then bus and daemon. Their PIDs
// go to files; the script waits for them so the launcher lives as long as the daemon.
const char *launchScript = R"SH(set -e
D="$1"
# SIGTERM comes only when the test program died without stopping the fixture (the launcher's
# parent-death signal): end what was started here, so no daemon outlives the test.
trap 'for f in "$D/avahi.pid" "$D/peer.pid" "$D/bus.pid"; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done; exit 1' TERM
ip link set lo up
if [ "$2" = 1 ]; then
    ip link add vA type veth peer name vB
    ip addr add 10.77.0.1/24 brd + dev vA
    unshare -n sleep 100000 &
    echo $! > "$D/peer.pid"
    sleep 0.1
    ip link set vB netns "$(cat "$D/peer.pid")"
    nsenter -t "$(cat "$D/peer.pid")" -n ip addr add 10.77.0.2/24 brd + dev vB
    nsenter -t "$(cat "$D/peer.pid")" -n ip link set vB up
    ip link set vA up
fi
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon /run/dbus
dbus-daemon --config-file="$D/bus.conf" --nofork --nopidfile &
echo $! > "$D/bus.pid"
for i in $(seq 100); do [ -S "$D/bus.sock" ] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$D/bus.sock"
avahi-daemon -f "$D/avahi.conf" --no-drop-root --no-chroot --no-rlimits >"$D/avahi.log" 2>&1 </dev/null &
echo $! > "$D/avahi.pid"
wait
)SH";

// A missing or empty file gives 0, which endProcess() takes as nothing to end.
qint64 readPid(const QString &path)
{
    return TestSupport::readFile(path).trimmed().toLongLong();
}

// Zeroes the PID so that a second call cannot signal a number the system has since reused. The
// check also keeps 0 away from kill(), where it would address the whole process group. It does not
// wait for the process to exit.
void endProcess(qint64 &pid)
{
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        pid = 0;
    }
}

}   // namespace

// The QProcess destructor alone would kill the script's shell outright, skipping its trap and
// leaving bus and daemon running.
AvahiFixture::~AvahiFixture()
{
    stop();
}

// Needs the folder that start() creates, so it must not be called earlier.
QString AvahiFixture::busAddress() const
{
    return QStringLiteral("unix:path=") + dir->path() + QStringLiteral("/bus.sock");
}

QString AvahiFixture::start(const Options &options)
{
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return QStringLiteral("no temporary folder");
    const QString path = dir->path();
    // Empty text counts as a failure, because readFile() returns that for a resource it cannot
    // read.
    auto write = [&](const QString &name, QByteArray text) {
        text.replace("@DIR@", path.toUtf8());
        text.replace("@INTERFACES@", options.secondInterface ? "lo,vA" : "lo");
        QFile file(path + QLatin1Char('/') + name);
        return !text.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    if (!write(QStringLiteral("bus.conf"),
               TestSupport::readFile(QStringLiteral(":/avahi/private-bus.conf"))) ||
        !write(QStringLiteral("avahi.conf"),
               TestSupport::readFile(QStringLiteral(":/avahi/avahi-daemon.conf"))) ||
        !write(QStringLiteral("launch.sh"), launchScript))
        return QStringLiteral("cannot write the configuration");

    QStringList arguments;
    if (geteuid() != 0)
        arguments << QStringLiteral("-r");   // an unprivileged user namespace, where the kernel allows it
    // Private propagation keeps the tmpfs that the script mounts on /run from showing up outside
    // the new mount namespace. The script receives the folder as $1 and 0 or 1 as $2.
    arguments << QStringLiteral("-n") << QStringLiteral("-m") << QStringLiteral("--propagation")
              << QStringLiteral("private") << QStringLiteral("sh") << path + QStringLiteral("/launch.sh")
              << path << QString::number(options.secondInterface ? 1 : 0);
    launcher = std::make_unique<QProcess>();
    launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child between fork and exec. unshare then becomes the shell without forking
    // again, so the SIGTERM reaches the script's trap, and the launcher's PID is that of the shell
    // inside the namespaces.
    launcher->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    launcher->start(QStringLiteral("unshare"), arguments);
    if (!launcher->waitForStarted(5000))
        return QStringLiteral("cannot run unshare");

    // The PIDs are read even when startup failed, since the script may already have started the
    // bus or the peer and stop() can only end what it has a PID for.
    const QString started = waitForStartup();
    busPid = readPid(path + QStringLiteral("/bus.pid"));
    peerPid = readPid(path + QStringLiteral("/peer.pid"));
    if (!started.isEmpty()) {
        stop();
        return started;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress().toUtf8());
    return QString();
}

// Waits for the daemon's "startup complete" in its log; empty on success.
QString AvahiFixture::waitForStartup()
{
    const QString path = dir->path();
    const QDeadlineTimer deadline(15000);
    QByteArray log;
    while (!deadline.hasExpired()) {
        log = TestSupport::readFile(path + QStringLiteral("/avahi.log"));
        if (log.contains("Server startup complete"))
            break;
        // The script runs with "set -e", so a failing setup command ends it early; without this
        // check the loop would sit out its full 15 seconds.
        if (launcher->state() == QProcess::NotRunning)
            return QStringLiteral("the namespace launcher ended: ") + QString::fromLocal8Bit(log);
        QThread::msleep(50);
    }
    // Read after a timeout too, so that stop() can end a daemon that runs but never reported.
    // During a restart the file has been removed, this yields 0, and restartDaemon() sets the PID
    // itself.
    daemonPid = readPid(path + QStringLiteral("/avahi.pid"));
    if (!log.contains("Server startup complete"))
        return QStringLiteral("avahi-daemon did not start: ") + QString::fromLocal8Bit(log);
    return QString();
}

// Replaces only the daemon. The launcher stays alive meanwhile, because its script still waits for
// the bus, and so keeps the namespaces available to enter.
QString AvahiFixture::restartDaemon()
{
    if (!launcher || daemonPid <= 0)
        return QStringLiteral("no daemon");
    const qint64 old = daemonPid;
    endProcess(daemonPid);
    // Gone once the launcher has reaped it (or it is a zombie): its pid file is then removed.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // The state letter follows the command name in parentheses, as in "1234 (avahi-daemon) Z
        // 1". The zombie case matters on a second restart, where the old daemon is a child of this
        // process and can stay unreaped during the loop.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(old));
        if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
            break;
        QThread::msleep(20);
    }
    const QString path = dir->path();
    // The old log still holds "Server startup complete", which waitForStartup() could mistake for
    // the new daemon's message.
    QFile::remove(path + QStringLiteral("/avahi.log"));
    QFile::remove(path + QStringLiteral("/avahi.pid"));
    // nsenter enters the namespaces and becomes the daemon, so the daemon is our child.
    restarted = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress());
    restarted->setProcessEnvironment(environment);
    restarted->setStandardInputFile(QProcess::nullDevice());
    restarted->setStandardOutputFile(path + QStringLiteral("/avahi.log"));
    restarted->setProcessChannelMode(QProcess::MergedChannels);
    restarted->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Joining the launcher's network and mount namespaces gives the new daemon the same interfaces
    // and the same private /run as the old one.
    restarted->start(QStringLiteral("nsenter"),
                     {QStringLiteral("-t"), QString::number(launcher->processId()), QStringLiteral("-n"),
                      QStringLiteral("-m"), QStringLiteral("avahi-daemon"), QStringLiteral("-f"),
                      path + QStringLiteral("/avahi.conf"), QStringLiteral("--no-drop-root"),
                      QStringLiteral("--no-chroot"), QStringLiteral("--no-rlimits")});
    if (!restarted->waitForStarted(5000))
        return QStringLiteral("cannot start the new daemon");
    const QString started = waitForStartup();
    daemonPid = restarted->processId();
    return started;
}

void AvahiFixture::stop()
{
    endProcess(daemonPid);
    // A restarted daemon is a child of this process rather than of the script, so waiting for the
    // launcher would not cover it.
    if (restarted) {
        restarted->waitForFinished(5000);
        restarted.reset();
    }
    // The script's final "wait" also covers this sleeping process, so the launcher could not end
    // while it lives.
    endProcess(peerPid);
    if (launcher) {
        // The launcher ends once its children are gone; the bus goes last so the daemon can leave cleanly.
        QThread::msleep(100);
        endProcess(busPid);
        // With daemon, peer and bus gone, the script's "wait" returns and the shell exits by
        // itself; the kill is for a shell that has not done so within five seconds.
        if (!launcher->waitForFinished(5000)) {
            launcher->kill();
            launcher->waitForFinished(1000);
        }
        launcher.reset();
    }
    endProcess(busPid);
}

// Returns without waiting for avahi; pass the result to waitRegistered() before relying on the
// service. The extra arguments stand before the name, where avahi-publish expects its options.
Publisher AvahiFixture::startPublisher(const QString &name, const QString &type, int port,
                                       const QStringList &txt, const QStringList &extraArguments)
{
    Publisher publisher(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress());
    publisher->setProcessEnvironment(environment);
    // Merged so that waitRegistered() finds the message whichever stream it is printed on.
    publisher->setProcessChannelMode(QProcess::MergedChannels);
    publisher->start(QStringLiteral("avahi-publish"), QStringList{QStringLiteral("-s")} + extraArguments +
                                                          QStringList{name, type, QString::number(port)} +
                                                          txt);
    return publisher;
}

bool AvahiFixture::waitRegistered(QProcess &publisher, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // readAll() consumes what it returns, so the text so far is kept as a property of the process.
    // A call after a timeout resumes from there, and one after a success returns true at once.
    QByteArray output = publisher.property("qnOutput").toByteArray();
    while (!output.contains("Established under name")) {
        // A publisher that has ended is given up only when no output is left unread, so its last
        // message still counts.
        if (deadline.hasExpired() ||
            (publisher.state() == QProcess::NotRunning && !publisher.bytesAvailable())) {
            fprintf(stderr, "avahi-publish: %s\n", output.constData());
            return false;
        }
        publisher.waitForReadyRead(50);
        output += publisher.readAll();
        publisher.setProperty("qnOutput", output);
    }
    return true;
}

Publisher AvahiFixture::publish(const QString &name, const QString &type, int port, const QStringList &txt,
                                const QStringList &extraArguments)
{
    Publisher publisher = startPublisher(name, type, port, txt, extraArguments);
    // Returning nullptr destroys the local publisher, whose deleter ends the process, so a failed
    // announcement leaves nothing running.
    if (!waitRegistered(*publisher))
        return nullptr;
    return publisher;
}

// Blocks until the process has ended: up to five seconds after SIGTERM, then up to one more after
// SIGKILL. unique_ptr does not call its deleter for a null pointer, so none is checked for here.
void PublisherEnd::operator()(QProcess *publisher) const
{
    if (publisher->state() != QProcess::NotRunning) {
        publisher->terminate();
        if (!publisher->waitForFinished(5000)) {
            publisher->kill();
            publisher->waitForFinished(1000);
        }
    }
    delete publisher;
}

// Enters only the network namespace, so the command still sees the files of the calling process,
// not the private /run. False covers a missing daemon, a command that cannot start, a crash, a
// nonzero exit and a run beyond five seconds.
bool AvahiFixture::runInNamespace(const QStringList &command)
{
    if (daemonPid <= 0 || command.isEmpty())
        return false;
    QProcess process;
    process.start(QStringLiteral("nsenter"),
                  QStringList{QStringLiteral("-t"), QString::number(daemonPid), QStringLiteral("-n")} +
                      command);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
