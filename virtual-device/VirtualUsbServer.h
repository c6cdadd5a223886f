#pragma once
#include "VirtualUsbBus.h"

#include <QCborMap>
#include <QString>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

// Serves a VirtualUsbBus on a Unix socket, one thread per client connection, speaking the
// protocol of VirtualBusProtocol.h.
class VirtualUsbServer
{
public:
    explicit VirtualUsbServer(VirtualUsbBus &bus);
    ~VirtualUsbServer();

    // Listens at the path (an old socket file there is replaced); false with a message on failure.
    bool start(const QString &socketPath, QString &error);
    void stop();

private:
    struct Connection
    {
        int fd;
        quint64 session;
        std::mutex writeMutex;
        std::thread thread;
        int subscription = 0;
    };

    void acceptLoop();
    void serve(Connection &connection);
    QCborMap handle(Connection &connection, const QCborMap &request);
    bool send(Connection &connection, const QCborMap &message);

    VirtualUsbBus &bus;
    QString path;
    int listenFd = -1;
    std::atomic<bool> running{false};
    std::thread acceptThread;
    std::mutex connectionsMutex;
    std::list<Connection> connections;
    quint64 nextSession = 1;
};
