/*
 * Accepts clients on a Unix stream socket and gives each its own thread, which reads a frame,
 * finds the handler for its operation, runs it against the bus and writes back a reply bearing the
 * request's sequence number. The handler table holds template instances that decode the request
 * and, for printer operations, resolve the handle, so the handlers themselves work on typed
 * values. Bus events go out on the same sockets as replies, which is why writes share a mutex per
 * connection. stop() ends the accept thread first, then the connections.
 */
#include "VirtualUsbServer.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <type_traits>
#include <unistd.h>

using namespace VirtualBus;

namespace {

QCborMap status(IOReturn value)
{
    return encode(StatusReply{value});
}

QCborMap configuration(VirtualPrinter &printer, const HandleRequest &)
{
    return encode(ConfigurationReply{kIOReturnSuccess, printer.config().configurationValue});
}

QCborMap interfaces(VirtualPrinter &printer, const HandleRequest &)
{
    return encode(InterfacesReply{kIOReturnSuccess, printer.interfaces()});
}

QCborMap altSetting(VirtualPrinter &printer, const AltSettingRequest &request)
{
    return status(printer.setAlternateSetting(request.interfaceNumber, request.alternateSetting));
}

QCborMap clearHalt(VirtualPrinter &printer, const ClearHaltRequest &request)
{
    return status(printer.clearHalt(request.endpoint));
}

// Control and bulk transfers, their reply settled against the request like the client does.
QCborMap transfer(VirtualPrinter &printer, const TransferRequest &request)
{
    TransferReply reply;
    // A setup packet marks a control transfer; without one the request is a bulk transfer and its
    // direction picks the call.
    if (request.setup) {
        // control() is handed a single buffer, so the request's data has to be in it before the
        // call.
        reply.data = request.data;
        reply.status = printer.control(*request.setup, uint16_t(request.length), reply.data);
        // A control transfer moves all of its OUT data or, when it fails, none.
        reply.transferred = reply.status == kIOReturnSuccess ? request.requested() : 0;
    } else if (request.in()) {
        reply.status = printer.bulkIn(request.endpoint, request.length, reply.data);
    } else {
        reply.status = printer.bulkOut(request.endpoint, request.data, reply.transferred);
    }
    return encode(settle(request, std::move(reply)));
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
    // The size counts encoded bytes, not characters, and one byte must remain for the terminating
    // zero that the cleared address supplies. With the 108 bytes Linux has here, a path of 107
    // bytes passes and one of 108 is refused.
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path) {
        error = QStringLiteral("socket path too long or empty: %1").arg(socketPath);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind() fails on a path that exists, even when no process listens there any more.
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
    // Set before the thread starts, or acceptLoop() could read false and return at once.
    running = true;
    acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void VirtualUsbServer::stop()
{
    // The exchange lets one caller through, so the destructor does nothing after an explicit
    // stop() or when start() never succeeded.
    if (!running.exchange(false))
        return;
    ::shutdown(listenFd, SHUT_RDWR);
    // The shutdown makes a blocked accept4() fail, so the loop returns and the join can finish.
    // The descriptor is closed only afterwards, as the thread may use it until then.
    acceptThread.join();
    ::close(listenFd);
    listenFd = -1;
    {
        std::lock_guard lock(connectionsMutex);
        for (Connection &connection : connections)
            ::shutdown(connection.fd, SHUT_RDWR);
    }
    // The accept thread was the only one to add connections and has ended, so the list can be
    // walked without the mutex. The shutdown above ends the reads these threads may be blocked in.
    for (Connection &connection : connections)
        connection.thread.join();
    // Closed only when all serving threads have ended, so none of them can use a descriptor number
    // the system has already given to something else.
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
            // A signal only interrupts the wait; any other error ends the loop, which is how
            // stop() gets it to return.
            if (errno == EINTR)
                continue;
            return;
        }
        std::lock_guard lock(connectionsMutex);
        // stop() may have cleared the flag while this client was being accepted; it is then
        // dropped instead of getting a thread.
        if (!running) {
            ::close(fd);
            return;
        }
        // The thread keeps a reference to this element, which holds because a std::list never
        // moves its elements. Descriptor and session are set before the thread that reads them
        // starts.
        Connection &connection = connections.emplace_back();
        connection.fd = fd;
        connection.session = nextSession++;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

bool VirtualUsbServer::send(Connection &connection, const QCborMap &message)
{
    // Keeps a reply and an event sent from another thread from mixing their bytes within a frame.
    std::lock_guard lock(connection.writeMutex);
    return writeFrame(connection.fd, message);
}

void VirtualUsbServer::serve(Connection &connection)
{
    QCborMap request;
    while (readFrame(connection.fd, request)) {
        QCborMap reply = dispatch(connection, request);
        // The client matches replies to requests by this number; a request without one is answered
        // with 0.
        setSequence(reply, sequenceOf(request).value_or(0));
        if (!send(connection, reply))
            break;
    }
    // The listener refers to this connection, so it is removed before the thread ends. Bus tokens
    // start at 1, which leaves 0 to mean not subscribed.
    if (connection.subscription)
        bus.unsubscribe(connection.subscription);
    bus.closeSession(connection.session);
    ::shutdown(connection.fd, SHUT_RDWR);
}

QCborMap VirtualUsbServer::dispatch(Connection &connection, const QCborMap &request)
{
    using Server = VirtualUsbServer;
    // clang-format off
    static const std::map<Op, Handler> handlers{
        {Op::List,          &Server::typed<ListRequest, &Server::listDevices>},
        {Op::Open,          &Server::typed<OpenRequest, &Server::openDevice>},
        {Op::Close,         &Server::typed<HandleRequest, &Server::closeHandle>},
        {Op::Claim,         &Server::typed<InterfaceRequest, &Server::claimOrRelease>},
        {Op::Release,       &Server::typed<InterfaceRequest, &Server::claimOrRelease>},
        {Op::Subscribe,     &Server::typed<SubscribeRequest, &Server::subscribe>},
        {Op::Admin,         &Server::typed<AdminRequest, &Server::admin>},
        {Op::Configuration, &Server::onPrinter<HandleRequest, &configuration>},
        {Op::Interfaces,    &Server::onPrinter<HandleRequest, &interfaces>},
        {Op::AltSetting,    &Server::onPrinter<AltSettingRequest, &altSetting>},
        {Op::ClearHalt,     &Server::onPrinter<ClearHaltRequest, &clearHalt>},
        {Op::Control,       &Server::onPrinter<TransferRequest, &transfer>},
        {Op::Bulk,          &Server::onPrinter<TransferRequest, &transfer>},
    };
    // clang-format on
    const std::optional<Op> op = opOf(request);
    // A request with no readable operation and one with an operation missing from the table are
    // answered alike, and the connection stays open.
    const auto found = op ? handlers.find(*op) : handlers.end();
    if (found == handlers.end())
        return status(kIOReturnUnsupported);
    return (this->*found->second)(connection, request);
}

template <class Request,
          QCborMap (VirtualUsbServer::*serveRequest)(VirtualUsbServer::Connection &, const Request &)>
QCborMap VirtualUsbServer::typed(Connection &connection, const QCborMap &request)
{
    Request decoded;
    // A request type without fields has nothing to decode, so decode() is not even instantiated
    // for it.
    if constexpr (!std::is_empty_v<Request>)
        if (!decode(request, decoded))
            return status(kIOReturnBadArgument);
    return (this->*serveRequest)(connection, decoded);
}

template <class Request, QCborMap (*serveRequest)(VirtualPrinter &, const Request &)>
QCborMap VirtualUsbServer::onPrinter(Connection &, const QCborMap &request)
{
    Request decoded;
    if (!decode(request, decoded))
        return status(kIOReturnBadArgument);
    // The shared pointer keeps the printer alive until the handler returns, even if another thread
    // detaches it meanwhile.
    const std::shared_ptr<VirtualPrinter> printer = bus.printerFor(decoded.handle);
    if (!printer)
        return status(kIOReturnNoDevice);
    return serveRequest(*printer, decoded);
}

QCborMap VirtualUsbServer::listDevices(Connection &, const ListRequest &)
{
    return encode(ListReply{kIOReturnSuccess, bus.devices()});
}

QCborMap VirtualUsbServer::openDevice(Connection &connection, const OpenRequest &request)
{
    OpenReply reply;
    reply.status = bus.open(connection.session, request.identity, reply.handle);
    return encode(reply);
}

QCborMap VirtualUsbServer::closeHandle(Connection &, const HandleRequest &request)
{
    // close() reports no result, so the reply is success whatever the handle was.
    bus.close(request.handle);
    return status(kIOReturnSuccess);
}

QCborMap VirtualUsbServer::claimOrRelease(Connection &, const InterfaceRequest &request)
{
    return status(request.op == Op::Claim ? bus.claim(request.handle, request.interfaceNumber)
                                          : bus.release(request.handle, request.interfaceNumber));
}

QCborMap VirtualUsbServer::subscribe(Connection &connection, const SubscribeRequest &)
{
    // A repeated request keeps the first subscription and gets the same reply, so no event is
    // delivered twice.
    if (connection.subscription == 0)
        connection.subscription =
            bus.subscribe([this, &connection](const UsbDeviceInfo &device, bool arrived) {
                send(connection, encode(Event{arrived, device}));
            });
    // From this reply on the client knows that no change can pass unreported.
    return encodeSubscribed();
}

QCborMap VirtualUsbServer::admin(Connection &, const AdminRequest &request)
{
    // Stays false for an action outside the switch too, which is then answered kIOReturnNotFound
    // like an unknown device.
    bool done = false;
    switch (request.action) {
    case AdminAction::Attach:
        done = bus.attach(request.device);
        break;
    case AdminAction::Detach:
        done = bus.detach(request.device);
        break;
    case AdminAction::Hold:
    case AdminAction::Free:
        done = bus.setHeld(request.device, request.action == AdminAction::Hold);
        break;
    }
    return status(done ? kIOReturnSuccess : kIOReturnNotFound);
}
