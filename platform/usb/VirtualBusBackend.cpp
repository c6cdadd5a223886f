#include "VirtualBusBackend.h"

#include "Log.h"

#include <QCborArray>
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

IOReturn statusOf(const std::optional<QCborMap> &reply)
{
    if (!reply)
        return kIOReturnNotResponding;
    return IOReturn(reply->value(key("status")).toInteger(kIOReturnError));
}

class VirtualDeviceHandle : public UsbDeviceHandle
{
public:
    VirtualDeviceHandle(VirtualBusBackend &bus, qint64 handle) : bus(bus), handle(handle) {}

    ~VirtualDeviceHandle() override
    {
        bus.request(QCborMap{{key("op"), key("close")}, {key("handle"), handle}});
    }

    IOReturn controlRequest(const UsbControlRequest &request, std::span<uint8_t> data, uint32_t &transferred,
                            uint32_t timeoutMs) override
    {
        transferred = 0;
        QCborMap message{{key("op"), key("control")},
                         {key("handle"), handle},
                         {key("requestType"), request.requestType},
                         {key("request"), request.request},
                         {key("value"), request.value},
                         {key("index"), request.index},
                         {key("timeout"), qint64(timeoutMs)}};
        const bool in = request.requestType & 0x80;
        if (in)
            message.insert(key("length"), qint64(data.size()));
        else
            message.insert(key("data"),
                           QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())));
        const auto reply = bus.request(message);
        if (in && reply)
            transferred = copyIn(reply->value(key("data")).toByteArray(), data);
        else if (reply)
            transferred = uint32_t(reply->value(key("transferred")).toInteger());
        return statusOf(reply);
    }

    IOReturn configurationValue(uint8_t &value) override
    {
        const auto reply = bus.request(QCborMap{{key("op"), key("configuration")}, {key("handle"), handle}});
        if (reply)
            value = uint8_t(reply->value(key("value")).toInteger());
        return statusOf(reply);
    }

    std::vector<UsbInterfaceInfo> interfaces() override
    {
        const auto reply = bus.request(QCborMap{{key("op"), key("interfaces")}, {key("handle"), handle}});
        if (statusOf(reply) != kIOReturnSuccess)
            return {};
        return VirtualBus::decodeInterfaces(reply->value(key("interfaces")).toArray());
    }

    IOReturn claimInterface(uint8_t interfaceNumber) override
    {
        return interfaceRequest("claim", interfaceNumber);
    }

    IOReturn releaseInterface(uint8_t interfaceNumber) override
    {
        return interfaceRequest("release", interfaceNumber);
    }

    IOReturn setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting) override
    {
        return statusOf(bus.request(QCborMap{{key("op"), key("altsetting")},
                                             {key("handle"), handle},
                                             {key("interface"), interfaceNumber},
                                             {key("alternate"), alternateSetting}}));
    }

    IOReturn bulkTransfer(uint8_t endpointAddress, std::span<uint8_t> data, uint32_t &transferred,
                          uint32_t timeoutMs) override
    {
        transferred = 0;
        QCborMap message{{key("op"), key("bulk")},
                         {key("handle"), handle},
                         {key("endpoint"), endpointAddress},
                         {key("timeout"), qint64(timeoutMs)}};
        const bool in = endpointAddress & 0x80;
        if (in)
            message.insert(key("length"), qint64(data.size()));
        else
            message.insert(key("data"),
                           QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())));
        const auto reply = bus.request(message);
        if (in && reply)
            transferred = copyIn(reply->value(key("data")).toByteArray(), data);
        else if (reply)
            transferred =
                uint32_t(std::min<qint64>(reply->value(key("transferred")).toInteger(), qint64(data.size())));
        return statusOf(reply);
    }

    IOReturn clearHalt(uint8_t endpointAddress) override
    {
        return statusOf(bus.request(QCborMap{
            {key("op"), key("clearhalt")}, {key("handle"), handle}, {key("endpoint"), endpointAddress}}));
    }

private:
    // The server never gets to write past the caller's buffer, whatever it sends.
    static uint32_t copyIn(const QByteArray &bytes, std::span<uint8_t> data)
    {
        const size_t count = std::min(size_t(bytes.size()), data.size());
        if (count > 0)
            std::memcpy(data.data(), bytes.constData(), count);
        return uint32_t(count);
    }

    IOReturn interfaceRequest(const char *op, uint8_t interfaceNumber)
    {
        return statusOf(bus.request(
            QCborMap{{key("op"), key(op)}, {key("handle"), handle}, {key("interface"), interfaceNumber}}));
    }

    VirtualBusBackend &bus;
    qint64 handle;
};

}   // namespace

VirtualBusBackend::VirtualBusBackend(QString socketPath) : socketPath(std::move(socketPath)) {}

VirtualBusBackend::~VirtualBusBackend()
{
    eventNotifier.reset();
    if (eventFd >= 0)
        ::close(eventFd);
    if (requestFd >= 0)
        ::close(requestFd);
}

int VirtualBusBackend::connectSocket() const
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QCborMap> VirtualBusBackend::request(QCborMap message)
{
    std::lock_guard lock(requestMutex);
    if (requestFd < 0)
        requestFd = connectSocket();
    if (requestFd < 0)
        return std::nullopt;
    const qint64 sequence = nextSequence++;
    message.insert(key("seq"), sequence);
    QCborMap reply;
    if (!VirtualBus::writeFrame(requestFd, message) || !VirtualBus::readFrame(requestFd, reply) ||
        reply.value(key("seq")).toInteger() != sequence) {
        // The next request reconnects; a server that restarted is picked up again.
        ::close(requestFd);
        requestFd = -1;
        return std::nullopt;
    }
    return reply;
}

std::vector<UsbDeviceInfo> VirtualBusBackend::devices()
{
    const auto reply = request(QCborMap{{key("op"), key("list")}});
    std::vector<UsbDeviceInfo> result;
    if (statusOf(reply) != kIOReturnSuccess)
        return result;
    for (const QCborValue &value : reply->value(key("devices")).toArray())
        result.push_back(VirtualBus::decodeDevice(value.toMap()));
    return result;
}

std::unique_ptr<UsbDeviceHandle> VirtualBusBackend::open(quint64 identity, IOReturn &status)
{
    const auto reply = request(QCborMap{{key("op"), key("open")}, {key("identity"), qint64(identity)}});
    status = statusOf(reply);
    if (status != kIOReturnSuccess)
        return nullptr;
    return std::make_unique<VirtualDeviceHandle>(*this, reply->value(key("handle")).toInteger());
}

void VirtualBusBackend::startHotplug()
{
    if (eventFd >= 0)
        return;
    eventFd = connectSocket();
    if (eventFd < 0) {
        qnLog(QStringLiteral("! virtual USB bus not reachable at %1").arg(socketPath));
        return;
    }
    // The subscription is in force once the server confirms it; the arrivals of the devices
    // present come first and are delivered from the event loop like every later event.
    bool subscribed =
        VirtualBus::writeFrame(eventFd, QCborMap{{key("op"), key("subscribe")}, {key("seq"), 0}});
    QCborMap message;
    while (subscribed && VirtualBus::readFrame(eventFd, message) &&
           message.value(key("op")).toString() != key("subscribed"))
        eventReader.append(VirtualBus::encodeFrame(message));
    subscribed = subscribed && message.value(key("op")).toString() == key("subscribed");
    if (!subscribed) {
        ::close(eventFd);
        eventFd = -1;
        return;
    }
    QMetaObject::invokeMethod(this, &VirtualBusBackend::deliverEvents, Qt::QueuedConnection);
    eventNotifier = std::make_unique<QSocketNotifier>(eventFd, QSocketNotifier::Read, this);
    connect(eventNotifier.get(), &QSocketNotifier::activated, this, &VirtualBusBackend::readEvents);
}

void VirtualBusBackend::readEvents()
{
    char buffer[4096];
    const ssize_t n = ::read(eventFd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n > 0)
        eventReader.append(QByteArrayView(buffer, n));
    deliverEvents();
    if (n <= 0 || eventReader.broken()) {
        qnLog(QStringLiteral("! virtual USB bus closed the event stream"));
        eventNotifier.reset();
    }
}

void VirtualBusBackend::deliverEvents()
{
    while (auto message = eventReader.next()) {
        const QString op = message->value(key("op")).toString();
        const UsbDeviceInfo device = VirtualBus::decodeDevice(message->value(key("device")).toMap());
        if (op == key("arrived"))
            emit deviceArrived(device);
        else if (op == key("left"))
            emit deviceLeft(device);
    }
}
