#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A private avahi-daemon for tests: its own system-type D-Bus on a socket in a temporary folder
// and the daemon inside a new network and mount namespace (loopback only, IPv4, no wide-area),
// so it never reaches a real network and never meets another avahi. Clients in this process and
// the avahi-publish children reach it through DBUS_SYSTEM_BUS_ADDRESS.
// Ends an avahi-publish child (by its PID), which withdraws its service.
struct PublisherEnd
{
    void operator()(QProcess *publisher) const;
};
using Publisher = std::unique_ptr<QProcess, PublisherEnd>;

class AvahiFixture
{
public:
    struct Options
    {
        // Adds a second interface: one end of a veth pair whose other end lies in a further
        // namespace, so local services are announced on two interfaces.
        bool secondInterface = false;
    };

    AvahiFixture() = default;
    ~AvahiFixture();
    AvahiFixture(const AvahiFixture &) = delete;
    AvahiFixture &operator=(const AvahiFixture &) = delete;

    // Starts bus and daemon and points this process at them. Empty on success, else why not.
    QString start(const Options &options);
    QString start() { return start(Options{}); }
    void stop();
    // Ends the daemon and starts a new one on the same bus, as a daemon restart would.
    QString restartDaemon();

    // Announces a service until the returned process ends; waits until avahi has registered it.
    // nullptr when avahi-publish did not get the name.
    Publisher publish(const QString &name, const QString &type, int port, const QStringList &txt = {},
                      const QStringList &extraArguments = {});
    // The same in two steps, so many services can be announced at once.
    Publisher startPublisher(const QString &name, const QString &type, int port, const QStringList &txt = {},
                             const QStringList &extraArguments = {});
    static bool waitRegistered(QProcess &publisher, int timeoutMs = 10000);
    static void withdraw(Publisher &publisher) { publisher.reset(); }

    // Runs a command inside the daemon's network namespace (e.g. "ip link set vA down").
    bool runInNamespace(const QStringList &command);

    QString busAddress() const;
    QString folder() const { return dir ? dir->path() : QString(); }

private:
    QString waitForStartup();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> launcher;
    std::unique_ptr<QProcess> restarted;   // a daemon started by restartDaemon()
    qint64 daemonPid = 0;
    qint64 busPid = 0;
    qint64 peerPid = 0;
};
