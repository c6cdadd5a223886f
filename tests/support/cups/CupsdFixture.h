#pragma once
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private cupsd for tests: its server root, data, spool, temporary, cache, state and log
// folders in a temporary folder of its own, /run hidden by a tmpfs in a mount namespace of its own,
// and no network listener: it answers on a Unix socket in that folder, which CUPS_SERVER names
// while it runs. Its backends reach this machine's loopback (the virtual device) and, through
// DBUS_SYSTEM_BUS_ADDRESS, the test's private avahi. Ended by its PID.
class CupsdFixture
{
public:
    struct Options
    {
        // The server refuses every change to its queues (403), as for a user who is no printer
        // administrator; printing stays allowed.
        bool refuseAdministration = false;
    };

    CupsdFixture() = default;
    ~CupsdFixture();
    CupsdFixture(const CupsdFixture &) = delete;
    CupsdFixture &operator=(const CupsdFixture &) = delete;

    // Empty on success, else why it could not start.
    QString start(const Options &options);
    QString start() { return start(Options{}); }
    void stop();

    // Lays a PPD into the server's model folder under `name` ("norvale/NV.ppd"), which is then the
    // queue model of that name.
    bool addModel(const QString &name, const QString &ppdPath);

    QString socketPath() const;
    QString folder() const { return dir ? dir->path() : QString(); }
    QByteArray errorLog() const;
    // What the server reports of a queue (lpoptions -p): "device-uri", "printer-info",
    // "printer-location", "printer-make-and-model", ...; empty when there is no such queue.
    QMap<QString, QString> queueOptions(const QString &name) const;

private:
    QString writeConfiguration(const Options &options);
    bool waitReady();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> daemon;
    QByteArray previousServer;
    bool hadPreviousServer = false;
};
