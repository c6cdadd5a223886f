#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

// Keeps the tool to one instance per user session. The first instance holds a lock file and a
// local socket in the user's private runtime folder; a later start finds the lock held, asks the
// first one through the socket to come to the front and is told to end.
class ZAVIInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit ZAVIInstanceGuard(const QString &name);
    ~ZAVIInstanceGuard() override;

    // True when another instance runs (it has been asked to come forward); false when this one is
    // the first and now listens for later starts.
    bool isAlreadyLaunched();

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    QString lockPath;
    QString socketPath;
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
};
