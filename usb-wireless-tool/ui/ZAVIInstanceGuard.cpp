#include "ZAVIInstanceGuard.h"

#include "Log.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kActivationWaitMs = 2000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

}   // namespace

ZAVIInstanceGuard::ZAVIInstanceGuard(const QString &name)
{
    // XDG_RUNTIME_DIR, or a private folder Qt makes for the user when the session has none.
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    lockPath = runtime.filePath(name + QStringLiteral(".lock"));
    socketPath = runtime.filePath(name + QStringLiteral(".socket"));
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains(kActivate))
                    emit activationRequested();
            });
        }
    });
}

ZAVIInstanceGuard::~ZAVIInstanceGuard()
{
    server.close();
}

bool ZAVIInstanceGuard::isAlreadyLaunched()
{
    auto candidate = std::make_unique<QLockFile>(lockPath);
    candidate->setStaleLockTime(0);   // a lock is stale only when its process is gone
    if (candidate->tryLock(0)) {
        lock = std::move(candidate);
        QLocalServer::removeServer(socketPath);   // left by an instance that ended abnormally
        server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server.listen(socketPath))
            qnLog(QStringLiteral("! Cannot listen for later starts at %1: %2")
                      .arg(socketPath, server.errorString()));
        return false;
    }
    QLocalSocket first;
    first.connectToServer(socketPath);
    if (first.waitForConnected(kActivationWaitMs)) {
        first.write(kActivate);
        first.waitForBytesWritten(kActivationWaitMs);
        first.disconnectFromServer();
    } else {
        qnLog(QStringLiteral("! The running instance did not answer at %1").arg(socketPath));
    }
    return true;
}
