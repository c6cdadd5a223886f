#include "VirtualUsbServer.h"

#include "VirtualBusProtocol.h"

#include <QCborArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

}   // namespace

VirtualUsbServer::VirtualUsbServer(VirtualUsbBus &bus) : bus(bus) {}

VirtualUsbServer::~VirtualUsbServer()
{
    stop();
}

bool VirtualUsbServer::start(const QString &socketPath, QString &error)
{
    const QByteArray encoded = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path) {
        error = QStringLiteral("socket path too long or empty: %1").arg(socketPath);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QFile::remove(socketPath);
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 16) != 0) {
        error = QStringLiteral("cannot listen at %1: %2")
                    .arg(socketPath, QString::fromLocal8Bit(std::strerror(errno)));
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
        return false;
    }
    path = socketPath;
    running = true;
    acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void VirtualUsbServer::stop()
{
    if (!running.exchange(false))
        return;
    ::shutdown(listenFd, SHUT_RDWR);
    acceptThread.join();
    ::close(listenFd);
    listenFd = -1;
    {
        std::lock_guard lock(connectionsMutex);
        for (Connection &connection : connections)
            ::shutdown(connection.fd, SHUT_RDWR);
    }
    for (Connection &connection : connections)
        connection.thread.join();
    for (Connection &connection : connections)
        ::close(connection.fd);
    connections.clear();
    QFile::remove(path);
}

void VirtualUsbServer::acceptLoop()
{
    while (running) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        std::lock_guard lock(connectionsMutex);
        if (!running) {
            ::close(fd);
            return;
        }
        Connection &connection = connections.emplace_back();
        connection.fd = fd;
        connection.session = nextSession++;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

bool VirtualUsbServer::send(Connection &connection, const QCborMap &message)
{
    std::lock_guard lock(connection.writeMutex);
    return VirtualBus::writeFrame(connection.fd, message);
}

void VirtualUsbServer::serve(Connection &connection)
{
    QCborMap request;
    while (VirtualBus::readFrame(connection.fd, request)) {
        if (request.value(key("op")).toString() == key("subscribe")) {
            if (connection.subscription == 0)
                connection.subscription =
                    bus.subscribe([this, &connection](const UsbDeviceInfo &device, bool arrived) {
                        send(connection, QCborMap{{key("op"), key(arrived ? "arrived" : "left")},
                                                  {key("device"), VirtualBus::encodeDevice(device)}});
                    });
            // From this reply on the client knows that no change can pass unreported.
            if (!send(connection,
                      QCborMap{{key("op"), key("subscribed")}, {key("seq"), request.value(key("seq"))}}))
                break;
            continue;
        }
        QCborMap reply = handle(connection, request);
        reply.insert(key("seq"), request.value(key("seq")));
        if (!send(connection, reply))
            break;
    }
    if (connection.subscription)
        bus.unsubscribe(connection.subscription);
    bus.closeSession(connection.session);
    ::shutdown(connection.fd, SHUT_RDWR);
}

QCborMap VirtualUsbServer::handle(Connection &connection, const QCborMap &request)
{
    const QString op = request.value(key("op")).toString();
    const qint64 handleID = request.value(key("handle")).toInteger();
    const auto status = [](IOReturn value) { return QCborMap{{key("status"), value}}; };

    if (op == key("list")) {
        QCborArray devices;
        for (const UsbDeviceInfo &device : bus.devices())
            devices.append(VirtualBus::encodeDevice(device));
        QCborMap reply = status(kIOReturnSuccess);
        reply.insert(key("devices"), devices);
        return reply;
    }
    if (op == key("open")) {
        qint64 opened = 0;
        const IOReturn result =
            bus.open(connection.session, quint64(request.value(key("identity")).toInteger()), opened);
        QCborMap reply = status(result);
        reply.insert(key("handle"), opened);
        return reply;
    }
    if (op == key("close")) {
        bus.close(handleID);
        return status(kIOReturnSuccess);
    }
    if (op == key("admin")) {
        const QString action = request.value(key("action")).toString();
        const QString device = request.value(key("device")).toString();
        bool done = false;
        if (action == key("attach"))
            done = bus.attach(device);
        else if (action == key("detach"))
            done = bus.detach(device);
        else if (action == key("hold") || action == key("free"))
            done = bus.setHeld(device, action == key("hold"));
        return status(done ? kIOReturnSuccess : kIOReturnNotFound);
    }
    if (op == key("claim"))
        return status(bus.claim(handleID, uint8_t(request.value(key("interface")).toInteger())));
    if (op == key("release"))
        return status(bus.release(handleID, uint8_t(request.value(key("interface")).toInteger())));

    const std::shared_ptr<VirtualPrinter> printer = bus.printerFor(handleID);
    if (!printer)
        return status(kIOReturnNoDevice);
    if (op == key("configuration")) {
        QCborMap reply = status(kIOReturnSuccess);
        reply.insert(key("value"), printer->config().configurationValue);
        return reply;
    }
    if (op == key("interfaces")) {
        QCborMap reply = status(kIOReturnSuccess);
        reply.insert(key("interfaces"), VirtualBus::encodeInterfaces(printer->interfaces()));
        return reply;
    }
    if (op == key("control")) {
        const UsbControlRequest control{uint8_t(request.value(key("requestType")).toInteger()),
                                        uint8_t(request.value(key("request")).toInteger()),
                                        uint16_t(request.value(key("value")).toInteger()),
                                        uint16_t(request.value(key("index")).toInteger())};
        const bool in = control.requestType & 0x80;
        QByteArray data = in ? QByteArray() : request.value(key("data")).toByteArray();
        const qint64 sent = data.size();
        const uint16_t length =
            uint16_t(std::clamp<qint64>(request.value(key("length")).toInteger(), 0, 0xFFFF));
        QCborMap reply = status(printer->control(control, length, data));
        if (in)
            reply.insert(key("data"), data);
        else
            reply.insert(key("transferred"), reply.value(key("status")).toInteger() == 0 ? sent : 0);
        return reply;
    }
    if (op == key("altsetting"))
        return status(printer->setAlternateSetting(uint8_t(request.value(key("interface")).toInteger()),
                                                   uint8_t(request.value(key("alternate")).toInteger())));
    if (op == key("bulk")) {
        const uint8_t endpoint = uint8_t(request.value(key("endpoint")).toInteger());
        if (endpoint & 0x80) {
            QByteArray data;
            const uint32_t length = uint32_t(std::clamp<qint64>(request.value(key("length")).toInteger(), 0,
                                                                VirtualBus::kMaxFrameBody / 2));
            QCborMap reply = status(printer->bulkIn(endpoint, length, data));
            reply.insert(key("data"), data);
            return reply;
        }
        uint32_t accepted = 0;
        QCborMap reply =
            status(printer->bulkOut(endpoint, request.value(key("data")).toByteArray(), accepted));
        reply.insert(key("transferred"), qint64(accepted));
        return reply;
    }
    if (op == key("clearhalt"))
        return status(printer->clearHalt(uint8_t(request.value(key("endpoint")).toInteger())));
    return status(kIOReturnUnsupported);
}
