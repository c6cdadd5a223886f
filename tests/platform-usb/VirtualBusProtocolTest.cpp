/*
 * Checks how both ends of the virtual bus treat messages that are malformed or claim too much. The
 * first tests call the decoders, encoders and settle() directly. The client is then run against
 * ScriptedServer, which answers from a function the test supplies, and the real server against
 * frames written by hand on a raw socket. In both directions a message is a CBOR map in a frame,
 * and the answer carries the sequence number of its request. The map helpers build messages that
 * are right but for one field, so a refusal can be traced to it.
 */
#include "VirtualBusProtocol.h"
#include "VirtualBusBackend.h"
#include "VirtualUsbServer.h"

#include <QCborArray>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace VirtualBus;

// Builds a message field by field as it goes on the wire, so a test can give a field a type or
// value that the typed structs could not hold. A key given twice keeps its last value.
QCborMap map(std::initializer_list<std::pair<const char *, QCborValue>> fields)
{
    QCborMap result;
    for (const auto &[key, value] : fields)
        result.insert(QLatin1StringView(key), value);
    return result;
}

// Valid in all but perhaps the vendor ID, so 0x10000, one past 16 bits, is the one reason for a
// refusal.
QCborMap device(qint64 vendorID)
{
    return map({{"identity", 7},
                {"vendorID", vendorID},
                {"productID", 1},
                {"locationID", 0x01200000},
                {"manufacturerIndex", 1},
                {"productIndex", 2},
                {"serialIndex", 3}});
}

// Valid for a number of 0 and well-formed endpoints; each malformed case spoils one of the two.
QCborMap interfaceWith(QCborArray endpoints, qint64 number = 0)
{
    return map({{"number", number},
                {"alternate", 0},
                {"class", 7},
                {"subclass", 1},
                {"protocol", 2},
                {"endpoints", endpoints}});
}

// Endpoints go as plain arrays of four values in fixed order, so one with three is malformed. The
// copies here are alike, so only their count can be at fault.
QCborArray endpointList(qsizetype count)
{
    QCborArray endpoints;
    for (qsizetype i = 0; i < count; ++i)
        endpoints.append(QCborArray{0x81, 2, 512, 0});
    return endpoints;
}

// With no setup these are bulk transfers. The IN one asks for 16 bytes and carries none; the OUT
// one below carries four and asks for none. Replies are decoded and settled against them.
const TransferRequest kBulkIn{1, std::nullopt, 0x82, 16, {}, 0};
const TransferRequest kBulkOut{1, std::nullopt, 0x01, 0, QByteArray(4, 'x'), 0};

struct DecodeCase
{
    const char *what;
    // A closure, so cases that decode into different types fit in one table. Returns what decode()
    // returned: true means the bad message was taken.
    std::function<bool()> decodes;
};

// Every message here is malformed in one field; the decoder must refuse it whole.
TEST(VirtualBusDecoding, RefusesFieldsOfTheWrongTypeOrOutOfRange)
{
    // Shared by the cases and not read afterwards: only the result of decode() counts. Limits are
    // tried just past their edge, such as 256 for an interface number or kMaxTransfer + 1 for bulk
    // data.
    OpenRequest open;
    HandleRequest handle;
    InterfaceRequest interface;
    TransferRequest transfer;
    AdminRequest admin;
    ListReply list;
    InterfacesReply interfaces;
    TransferReply transferReply;
    Event event;
    // clang-format off
    const DecodeCase cases[] = {
        {"negative identity",          [&] { return decode(map({{"identity", -1}}), open); }},
        {"handle as text",             [&] { return decode(map({{"handle", "1"}}), handle); }},
        {"no handle",                  [&] { return decode(map({}), handle); }},
        {"interface number 256",       [&] { return decode(map({{"handle", 1}, {"interface", 256}}), interface); }},
        {"bulk data past the bound",   [&] { return decode(map({{"op", "bulk"}, {"handle", 1}, {"endpoint", 1}, {"timeout", 0}, {"data", QByteArray(kMaxTransfer + 1, 'x')}}), transfer); }},
        {"bulk length past the bound", [&] { return decode(map({{"op", "bulk"}, {"handle", 1}, {"endpoint", 0x81}, {"timeout", 0}, {"length", kMaxTransfer + 1}}), transfer); }},
        {"control length 0x10000",     [&] { return decode(map({{"op", "control"}, {"handle", 1}, {"requestType", 0x80}, {"request", 6}, {"value", 0x100}, {"index", 0}, {"timeout", 0}, {"length", 0x10000}}), transfer); }},
        {"control value 0x10000",      [&] { return decode(map({{"op", "control"}, {"handle", 1}, {"requestType", 0x80}, {"request", 6}, {"value", 0x10000}, {"index", 0}, {"timeout", 0}, {"length", 8}}), transfer); }},
        {"negative time-out",          [&] { return decode(map({{"op", "bulk"}, {"handle", 1}, {"endpoint", 0x81}, {"timeout", -1}, {"length", 8}}), transfer); }},
        {"unknown admin action",       [&] { return decode(map({{"action", "explode"}, {"device", "p"}}), admin); }},
        {"admin device name too long", [&] { return decode(map({{"action", "attach"}, {"device", QString(kMaxNameLength + 1, u'p')}}), admin); }},
        {"vendor ID 0x10000",          [&] { return decode(map({{"status", 0}, {"devices", QCborArray{device(0x10000)}}}), list); }},
        {"device not a map",           [&] { return decode(map({{"status", 0}, {"devices", QCborArray{5}}}), list); }},
        {"too many devices",           [&] { QCborArray all; for (qsizetype i = 0; i <= kMaxDevices; ++i) all.append(device(1)); return decode(map({{"status", 0}, {"devices", all}}), list); }},
        {"endpoint of three fields",   [&] { return decode(map({{"status", 0}, {"interfaces", QCborArray{interfaceWith(QCborArray{QCborArray{0x81, 2, 512}})}}}), interfaces); }},
        {"packet size 0x10000",        [&] { return decode(map({{"status", 0}, {"interfaces", QCborArray{interfaceWith(QCborArray{QCborArray{0x81, 2, 0x10000, 0}})}}}), interfaces); }},
        {"too many endpoints",         [&] { return decode(map({{"status", 0}, {"interfaces", QCborArray{interfaceWith(endpointList(kMaxEndpoints + 1))}}}), interfaces); }},
        {"interface number -1",        [&] { return decode(map({{"status", 0}, {"interfaces", QCborArray{interfaceWith({}, -1)}}}), interfaces); }},
        {"status as text",             [&] { return decode(map({{"status", "0"}, {"data", QByteArray()}}), kBulkIn, transferReply); }},
        {"status past 32 bits",        [&] { return decode(map({{"status", qint64(1) << 32}}), kBulkIn, transferReply); }},
        {"IN data past the bound",     [&] { return decode(map({{"status", 0}, {"data", QByteArray(kMaxTransfer + 1, 'x')}}), kBulkIn, transferReply); }},
        {"successful IN without data", [&] { return decode(map({{"status", 0}}), kBulkIn, transferReply); }},
        {"negative OUT count",         [&] { return decode(map({{"status", 0}, {"transferred", -1}}), kBulkOut, transferReply); }},
        {"event of no known kind",     [&] { return decode(map({{"op", "moved"}, {"device", device(1)}}), event); }},
        {"event without its device",   [&] { return decode(map({{"op", "arrived"}}), event); }},
    };
    // clang-format on
    for (const DecodeCase &c : cases)
        EXPECT_FALSE(c.decodes()) << c.what;
}

TEST(VirtualBusDecoding, TakesBackWhatWasEncoded)
{
    OpenRequest open;
    ASSERT_TRUE(decode(encode(OpenRequest{42}), open));
    EXPECT_EQ(open.identity, 42u);

    InterfaceRequest release;
    // The struct carries its own operation, so that has to come through along with the numbers.
    ASSERT_TRUE(decode(encode(InterfaceRequest{Op::Release, 3, 1}), release));
    EXPECT_EQ(release.op, Op::Release);
    EXPECT_EQ(release.handle, 3);
    EXPECT_EQ(release.interfaceNumber, 1);

    // 0xA1 has bit 7 set, so in() must be true from the setup, though the endpoint field is 0.
    const TransferRequest control{5, UsbControlRequest{0xA1, 0, 0, 0x0100}, 0, 300, {}, 1000};
    TransferRequest transfer;
    ASSERT_TRUE(decode(encode(control), transfer));
    ASSERT_TRUE(transfer.setup);
    EXPECT_EQ(transfer.setup->index, 0x0100);
    EXPECT_TRUE(transfer.in());
    EXPECT_EQ(transfer.length, 300u);
    EXPECT_EQ(transfer.timeoutMs, 1000u);

    AdminRequest admin;
    ASSERT_TRUE(decode(encode(AdminRequest{AdminAction::Hold, QStringLiteral("printer")}), admin));
    EXPECT_EQ(admin.action, AdminAction::Hold);
    EXPECT_EQ(admin.device, "printer");

    const UsbInterfaceInfo printer{0, 0, 7, 1, 2, {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}}};
    InterfacesReply interfaces;
    ASSERT_TRUE(decode(encode(InterfacesReply{kIOReturnSuccess, {printer}}), interfaces));
    ASSERT_EQ(interfaces.interfaces.size(), 1u);
    ASSERT_EQ(interfaces.interfaces[0].endpoints.size(), 2u);
    EXPECT_EQ(interfaces.interfaces[0].endpoints[1].address, 0x82);

    // A failed reply need not carry what only success gives.
    OpenReply refused;
    // The encoded reply has a status but no handle; decoding it as an OpenReply must still work,
    // or the reason for the refusal would be lost.
    EXPECT_TRUE(decode(encode(StatusReply{kIOReturnNoDevice}), refused));
    EXPECT_EQ(refused.status, kIOReturnNoDevice);
}

struct SettleCase
{
    const char *what;
    TransferRequest request;
    TransferReply reply;
    uint32_t transferred;
};

// For IN the data present counts, cut to the length asked for: 40 bytes against 16 give 16, and a
// claimed 16 with no data gives 0. For OUT the claimed count is held to the bytes sent: 1000
// against 4 gives 4. A failed transfer keeps its part count, here 2.
TEST(VirtualBusTransfers, NeverCountMoreThanAskedForNorMoreThanPresent)
{
    // clang-format off
    const SettleCase cases[] = {
        {"IN, less than asked for", kBulkIn,  {kIOReturnSuccess, QByteArray(4, 'd'), 0},   4},
        {"IN, more than asked for", kBulkIn,  {kIOReturnSuccess, QByteArray(40, 'd'), 0},  16},
        {"IN, a count but no data", kBulkIn,  {kIOReturnSuccess, QByteArray(), 16},        0},
        {"OUT, all taken",          kBulkOut, {kIOReturnSuccess, QByteArray(), 4},         4},
        {"OUT, more than sent",     kBulkOut, {kIOReturnSuccess, QByteArray(), 1000},      4},
        {"OUT, part before failing", kBulkOut, {kIOReturnTimeout, QByteArray(), 2},        2},
    };
    // clang-format on
    for (const SettleCase &c : cases) {
        const TransferReply settled = settle(c.request, c.reply);
        EXPECT_EQ(settled.transferred, c.transferred) << c.what;
        EXPECT_LE(settled.data.size(), qsizetype(c.request.in() ? c.request.length : 0)) << c.what;
    }
}

// A server that answers every request with what `answer` makes of it.
class ScriptedServer
{
public:
    // The socket listens before the thread starts, so a client can connect as soon as the
    // constructor returns, even if accept() has not been reached. Serves a single connection.
    explicit ScriptedServer(std::function<QCborMap(const QCborMap &)> answer) : answer(std::move(answer))
    {
        path = folder.filePath(QStringLiteral("usb.sock"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listenFd, 1), 0);
        thread = std::thread([this] { serve(); });
    }

    // Shutting the sockets down wakes the thread from accept() or a read, so join() can return.
    // The descriptors are closed only after that, so their numbers cannot be reused while the
    // thread still works with them.
    ~ScriptedServer()
    {
        ::shutdown(listenFd, SHUT_RDWR);
        if (clientFd >= 0)
            ::shutdown(clientFd, SHUT_RDWR);
        thread.join();
        ::close(listenFd);
        if (clientFd >= 0)
            ::close(clientFd);
    }

    QString path;

private:
    // Runs on the thread, one request at a time, until the client hangs up, a write fails or the
    // destructor shuts the socket down. A failed accept() gives -1 and skips the loop.
    void serve()
    {
        clientFd = ::accept(listenFd, nullptr, nullptr);
        QCborMap request;
        while (clientFd >= 0 && readFrame(clientFd, request)) {
            QCborMap reply = answer(request);
            // The answer function need not know about sequence numbers; the request's own is
            // copied in here, or 0 if it had none.
            setSequence(reply, sequenceOf(request).value_or(0));
            if (!writeFrame(clientFd, reply))
                return;
        }
    }

    std::function<QCborMap(const QCborMap &)> answer;
    QTemporaryDir folder;
    int listenFd = -1;
    // Set by the thread and read by the destructor, hence atomic; -1 means no client yet.
    std::atomic<int> clientFd{-1};
    std::thread thread;
};

TEST(VirtualBusClientTransfers, HoldAServersRepliesToTheCallersBuffer)
{
    ScriptedServer server([](const QCborMap &request) {
        switch (opOf(request).value_or(Op::List)) {
        case Op::Open:
            return encode(OpenReply{kIOReturnSuccess, 1});
        case Op::Control:
        case Op::Bulk:
            // Far more than any request asked for, both ways.
            return map({{"status", 0}, {"data", QByteArray(300, 'd')}, {"transferred", 1000}});
        default:
            return encode(StatusReply{kIOReturnSuccess});
        }
    });
    VirtualBusBackend backend(server.path);
    IOReturn status = kIOReturnError;
    auto handle = backend.open(1, status);
    ASSERT_TRUE(handle);

    // The server offers 300 bytes, but the buffer has room for 16, so both the count and the copy
    // have to stop there.
    std::vector<uint8_t> in(16);
    uint32_t transferred = 0;
    EXPECT_EQ(handle->controlRequest({0xA1, 0, 0, 0}, in, transferred, 0), kIOReturnSuccess);
    EXPECT_EQ(transferred, 16u);
    EXPECT_EQ(handle->bulkTransfer(0x82, in, transferred, 0), kIOReturnSuccess);
    EXPECT_EQ(transferred, 16u);
    std::vector<uint8_t> out(4, 'x');
    // Bit 7 of 0x21 is clear, so this goes out: four bytes are sent and the claimed 1000 must come
    // back as 4.
    EXPECT_EQ(handle->controlRequest({0x21, 0, 0, 0}, out, transferred, 0), kIOReturnSuccess);
    EXPECT_EQ(transferred, 4u);
    EXPECT_EQ(handle->bulkTransfer(0x01, out, transferred, 0), kIOReturnSuccess);
    EXPECT_EQ(transferred, 4u);
}

TEST(VirtualBusClientTransfers, ReportAMalformedReplyAsAnError)
{
    ScriptedServer server([](const QCborMap &request) {
        if (opOf(request) == Op::Open)
            return encode(OpenReply{kIOReturnSuccess, 1});
        // One map spoils two answers: 300 does not fit the one-byte configuration value, and 5 is
        // not a device map.
        return map({{"status", 0}, {"value", 300}, {"devices", QCborArray{5}}});
    });
    VirtualBusBackend backend(server.path);
    EXPECT_TRUE(backend.devices().empty());
    IOReturn status = kIOReturnError;
    auto handle = backend.open(1, status);
    ASSERT_TRUE(handle);
    // Set to 7 to show that a refused reply leaves the caller's variable as it was.
    uint8_t value = 7;
    EXPECT_EQ(handle->configurationValue(value), kIOReturnError);
    EXPECT_EQ(value, 7);
}

struct ServerCase
{
    const char *what;
    QCborMap request;
    IOReturn status;
};

TEST(VirtualBusServer, AnswersMalformedAndUnknownRequestsWithoutServingThem)
{
    VirtualUsbBus bus;
    VirtualPrinterConfig printer;
    printer.name = QStringLiteral("printer");
    printer.interfaces = {UsbInterfaceInfo{0, 0, 7, 1, 2, {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}}}};
    bus.add(printer);
    VirtualUsbServer server(bus);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("usb.sock"));
    QString error;
    ASSERT_TRUE(server.start(path, error)) << qPrintable(error);
    VirtualBusBackend client(path);
    IOReturn status = kIOReturnError;
    // Holds the printer open through a well-formed client while the bad requests come in beside it
    // on a second connection.
    auto handle = client.open(client.devices().at(0).identity, status);
    ASSERT_TRUE(handle);
    // clang-format off
    const ServerCase cases[] = {
        {"no operation",            map({{"handle", 1}}),                                 kIOReturnUnsupported},
        {"an unknown operation",    map({{"op", "teleport"}}),                            kIOReturnUnsupported},
        {"a negative identity",     map({{"op", "open"}, {"identity", -5}}),              kIOReturnBadArgument},
        {"a handle as text",        map({{"op", "claim"}, {"handle", "1"}, {"interface", 0}}), kIOReturnBadArgument},
        {"bulk data past the bound", map({{"op", "bulk"}, {"handle", 1}, {"endpoint", 1}, {"timeout", 0}, {"data", QByteArray(kMaxTransfer + 1, 'x')}}), kIOReturnBadArgument},
        {"a handle never opened",   map({{"op", "configuration"}, {"handle", 99}}),       kIOReturnNoDevice},
    };
    // clang-format on
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    for (const ServerCase &c : cases) {
        QCborMap request = c.request;
        setSequence(request, 1);
        QCborMap answer;
        StatusReply reply;
        // This thread blocks in the read and runs no event loop, so the server has to answer
        // without its help. A refusal must be a proper frame too, or the read fails here.
        ASSERT_TRUE(writeFrame(fd, request) && readFrame(fd, answer)) << c.what;
        ASSERT_TRUE(decode(answer, reply)) << c.what;
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(sequenceOf(answer), 1) << c.what;
    }
    ::close(fd);
    // The oversized bulk write named endpoint 1; none of it may have reached the printer.
    EXPECT_TRUE(bus.printer(QStringLiteral("printer"))->receivedOutput().isEmpty());
    EXPECT_EQ(client.devices().size(), 1u);   // the connection still serves
}

}   // namespace
