#pragma once
#include "VirtualBusProtocol.h"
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

    // Answers one request; an operation's handler takes the request's map and returns the reply.
    using Handler = QCborMap (VirtualUsbServer::*)(Connection &connection, const QCborMap &request);

    void acceptLoop();
    void serve(Connection &connection);
    QCborMap dispatch(Connection &connection, const QCborMap &request);
    bool send(Connection &connection, const QCborMap &message);

    // A handler that decodes its request first; a malformed one is answered kIOReturnBadArgument.
    template <class Request, QCborMap (VirtualUsbServer::*serveRequest)(Connection &, const Request &)>
    QCborMap typed(Connection &connection, const QCborMap &request);
    // Also finds the printer behind the request's handle; kIOReturnNoDevice once it has gone.
    template <class Request, QCborMap (*serveRequest)(VirtualPrinter &, const Request &)>
    QCborMap onPrinter(Connection &connection, const QCborMap &request);

    QCborMap listDevices(Connection &connection, const VirtualBus::ListRequest &request);
    QCborMap openDevice(Connection &connection, const VirtualBus::OpenRequest &request);
    QCborMap closeHandle(Connection &connection, const VirtualBus::HandleRequest &request);
    QCborMap claimOrRelease(Connection &connection, const VirtualBus::InterfaceRequest &request);
    QCborMap subscribe(Connection &connection, const VirtualBus::SubscribeRequest &request);
    QCborMap admin(Connection &connection, const VirtualBus::AdminRequest &request);

    VirtualUsbBus &bus;
    QString path;
    int listenFd = -1;
    std::atomic<bool> running{false};
    std::thread acceptThread;
    std::mutex connectionsMutex;
    std::list<Connection> connections;
    quint64 nextSession = 1;
};
