/*
 * Implements the USB backend as a client of a server on a Unix socket. Requests from the backend
 * and from opened device handles are encoded to CBOR maps and pass one at a time through send(),
 * and the decoded reply carries any failure in its status. Hot-plug events use a second
 * connection: startHotplug() subscribes with blocking reads, then a socket notifier feeds later
 * bytes to a frame reader, and deliverEvents() turns complete frames into signals.
 */
#include "VirtualBusBackend.h"

#include "Log.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace VirtualBus;

namespace {

// Holds a reference to the bus and the server's number for the open device. The backend must
// outlive its handles, because even their destruction sends a request through it.
class VirtualDeviceHandle : public UsbDeviceHandle
{
public:
    VirtualDeviceHandle(VirtualBusBackend &bus, qint64 handle) : bus(bus), handle(handle) {}

    // A destructor cannot report a status, so the reply is dropped, but the call still waits for
    // it.
    ~VirtualDeviceHandle() override { bus.call<StatusReply>(HandleRequest{Op::Close, handle}); }

    IOReturn controlRequest(const UsbControlRequest &request, std::span<uint8_t> data, uint32_t &transferred,
                            uint32_t timeoutMs) override
    {
        // The data stage of a control transfer holds at most 0xFFFF bytes.
        return transfer(TransferRequest{handle, request, 0, 0, {}, timeoutMs},
                        data.first(std::min<size_t>(data.size(), 0xFFFF)), transferred);
    }

    IOReturn configurationValue(uint8_t &value) override
    {
        const auto reply = bus.call<ConfigurationReply>(HandleRequest{Op::Configuration, handle});
        if (reply.status == kIOReturnSuccess)
            value = reply.value;
        return reply.status;
    }

    std::vector<UsbInterfaceInfo> interfaces() override
    {
        // The status is not passed on: a failed call looks like a device with an empty interface
        // list.
        return bus.call<InterfacesReply>(HandleRequest{Op::Interfaces, handle}).interfaces;
    }

    IOReturn claimInterface(uint8_t interfaceNumber) override
    {
        return bus.call<StatusReply>(InterfaceRequest{Op::Claim, handle, interfaceNumber}).status;
    }

    IOReturn releaseInterface(uint8_t interfaceNumber) override
    {
        return bus.call<StatusReply>(InterfaceRequest{Op::Release, handle, interfaceNumber}).status;
    }

    IOReturn setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting) override
    {
        return bus.call<StatusReply>(AltSettingRequest{handle, interfaceNumber, alternateSetting}).status;
    }

    IOReturn bulkTransfer(uint8_t endpointAddress, std::span<uint8_t> data, uint32_t &transferred,
                          uint32_t timeoutMs) override
    {
        // A longer transfer moves its first part, as a short transfer does.
        return transfer(TransferRequest{handle, std::nullopt, endpointAddress, 0, {}, timeoutMs},
                        data.first(std::min<size_t>(data.size(), kMaxTransfer)), transferred);
    }

    IOReturn clearHalt(uint8_t endpointAddress) override
    {
        return bus.call<StatusReply>(ClearHaltRequest{handle, endpointAddress}).status;
    }

private:
    // Control and bulk alike: the request asks for the buffer's size or sends its bytes, and the
    // settled reply never reaches past the buffer, whatever the server sends.
    IOReturn transfer(TransferRequest request, std::span<uint8_t> data, uint32_t &transferred)
    {
        transferred = 0;
        if (request.in())
            request.length = uint32_t(data.size());
        else
            request.data = QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
        const TransferReply reply = bus.transfer(request);
        // The copy fits because settle() has cut the reply to request.length, which is the
        // buffer's size. With an empty buffer the reply is empty too, and memcpy never sees its
        // pointer.
        if (request.in() && !reply.data.isEmpty())
            std::memcpy(data.data(), reply.data.constData(), size_t(reply.data.size()));
        transferred = reply.transferred;
        return reply.status;
    }

    VirtualBusBackend &bus;
    qint64 handle;
};

}   // namespace

VirtualBusBackend::VirtualBusBackend(QString socketPath) : socketPath(std::move(socketPath)) {}

VirtualBusBackend::~VirtualBusBackend()
{
    // The notifier goes first, so that it never watches a descriptor that is already closed.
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
    // The path must leave room for a terminating zero, which the zeroed address supplies. On
    // Linux, where sun_path has 108 bytes, 107 is the longest path accepted.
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

std::optional<QCborMap> VirtualBusBackend::send(QCborMap message)
{
    // Held from the write to the end of the read, so that the next frame on the connection belongs
    // to this request. Other threads wait meanwhile, even through a long transfer.
    std::lock_guard lock(requestMutex);
    if (requestFd < 0)
        requestFd = connectSocket();
    if (requestFd < 0)
        return std::nullopt;
    const qint64 sequence = nextSequence++;
    setSequence(message, sequence);
    QCborMap reply;
    // A reply without a sequence number, or with another one, counts as a lost connection: once
    // requests and replies are out of step, later replies could not be matched either.
    if (!writeFrame(requestFd, message) || !readFrame(requestFd, reply) || sequenceOf(reply) != sequence) {
        // The next request reconnects; a server that restarted is picked up again.
        ::close(requestFd);
        requestFd = -1;
        return std::nullopt;
    }
    return reply;
}

TransferReply VirtualBusBackend::transfer(const TransferRequest &request)
{
    // The decoder needs the request as well, because its direction decides which reply fields are
    // read and its size bounds them. That is why this does not go through call().
    return exchange<TransferReply>(encode(request), [&](const QCborMap &message, TransferReply &reply) {
        return decode(message, request, reply);
    });
}

IOReturn VirtualBusBackend::admin(AdminAction action, const QString &device)
{
    return call<StatusReply>(AdminRequest{action, device}).status;
}

std::vector<UsbDeviceInfo> VirtualBusBackend::devices()
{
    return call<ListReply>(ListRequest{}).devices;
}

std::unique_ptr<UsbDeviceHandle> VirtualBusBackend::open(quint64 identity, IOReturn &status)
{
    const auto reply = call<OpenReply>(OpenRequest{identity});
    status = reply.status;
    if (status != kIOReturnSuccess)
        return nullptr;
    return std::make_unique<VirtualDeviceHandle>(*this, reply.handle);
}

void VirtualBusBackend::startHotplug()
{
    // A second call does nothing while the event connection exists. After a failed attempt eventFd
    // is -1 again, so a later call tries anew.
    if (eventFd >= 0)
        return;
    eventFd = connectSocket();
    if (eventFd < 0) {
        qnLog(QStringLiteral("! virtual USB bus not reachable at %1").arg(socketPath));
        return;
    }
    // The subscription is in force once the server confirms it; the arrivals of the devices
    // present come first and are delivered from the event loop like every later event.
    QCborMap subscribe = encode(SubscribeRequest{});
    setSequence(subscribe, 0);
    bool subscribed = writeFrame(eventFd, subscribe);
    QCborMap message;
    // Events that come before the confirmation are framed again and stored in eventReader, so they
    // take the same path as later ones. readFrame() takes exactly one frame at a time, which
    // leaves whatever follows the confirmation in the socket for the notifier.
    while (subscribed && readFrame(eventFd, message) && !isSubscribed(message))
        eventReader.append(encodeFrame(message));
    if (!subscribed || !isSubscribed(message)) {
        ::close(eventFd);
        eventFd = -1;
        return;
    }
    // The stored arrivals need this push, as the notifier fires for new socket data only. Queuing
    // it lets startHotplug() return before the first signal is emitted.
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
    // A read may end in the middle of a frame; the partial frame waits in eventReader for the next
    // activation.
    if (n > 0)
        eventReader.append(QByteArrayView(buffer, n));
    // Runs before the end of the stream is handled, so that events already received in full are
    // still reported.
    deliverEvents();
    if (n <= 0 || eventReader.broken()) {
        qnLog(QStringLiteral("! virtual USB bus closed the event stream"));
        eventNotifier.reset();
    }
}

void VirtualBusBackend::deliverEvents()
{
    while (const auto message = eventReader.next()) {
        Event event;
        // A valid map that is not a device event is skipped without ending the stream.
        if (!decode(*message, event))
            continue;
        if (event.arrived)
            emit deviceArrived(event.device);
        else
            emit deviceLeft(event.device);
    }
}
