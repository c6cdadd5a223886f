// The exchanges both USB backends share, run over libusb with the printer umockdev plays and over
// the virtual bus with the same printer served in this process. Runs under umockdev-wrapper.
#include "UmockdevPrinter.h"

#include "LibusbBackend.h"
#include "VirtualBusBackend.h"
#include "VirtualUsbBus.h"
#include "VirtualUsbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// libusb, finding the printer umockdev plays.
class LibusbPeer
{
public:
    // Known only once the test bed exists.
    static bool runnable() { return umockdev_in_mock_environment(); }
    bool ready() const { return printer.added; }
    UsbBackend &backend() { return libusb; }
    VirtualPrinter &model() { return printer.model; }
    void unplug() { printer.unplug(); }

private:
    UmockdevPrinter printer;   // first: libusb finds what is there when it starts
    // Members are destroyed in reverse order, so the backend is gone before the printer it found
    // is taken away.
    LibusbBackend libusb;
};

// The virtual bus client, talking to a server in this process that serves the same printer.
class VirtualBusPeer
{
public:
    static bool runnable() { return true; }

    // The server has to listen before the client is made on the same path. A constructor cannot
    // stop a test, so a failed start is only recorded here; ready() then hands it to the fatal
    // check in SetUp.
    VirtualBusPeer()
    {
        VirtualPrinterConfig config = UmockdevPrinter::config();
        // The key by which model() and unplug() find the printer on the bus; all three must use
        // the same name.
        config.name = QStringLiteral("printer");
        bus.add(config);
        const QString path = folder.filePath(QStringLiteral("usb.sock"));
        QString error;
        started = server.start(path, error);
        EXPECT_TRUE(started) << qPrintable(error);
        client = std::make_unique<VirtualBusBackend>(path);
    }

    bool ready() const { return started; }
    UsbBackend &backend() { return *client; }
    VirtualPrinter &model() { return *bus.printer(QStringLiteral("printer")); }
    void unplug() { bus.detach(QStringLiteral("printer")); }

private:
    // The order matters when the test ends: the client goes first, then the server, then the bus
    // the server was given, and last the folder with the socket in it.
    QTemporaryDir folder;
    VirtualUsbBus bus;
    VirtualUsbServer server{bus};
    bool started = false;
    std::unique_ptr<VirtualBusBackend> client;
};

constexpr uint16_t kVendor = 0x0D2B;
const QByteArray kDeviceID = QByteArrayLiteral("MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;");

// Copies the first count bytes. The caller keeps count within the buffer, as nothing here checks
// it.
QByteArray bytesOf(const std::vector<uint8_t> &buffer, uint32_t count)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(count));
}

template <class Peer>
class UsbBackendExchange : public ::testing::Test
{
protected:
    // A new peer is built for each test, so nothing a test unplugs or prints carries over.
    // Skipping or failing here keeps the test body from running, which is why the bodies use peer
    // unchecked.
    void SetUp() override
    {
        peer = std::make_unique<Peer>();
        if (!peer->runnable())
            GTEST_SKIP() << "needs umockdev-wrapper";
        ASSERT_TRUE(peer->ready());
    }

    // Asks the backend for a new list on each call, so it can be polled to watch the printer go.
    // Returns a copy of the first device with the vendor ID, or nothing.
    std::optional<UsbDeviceInfo> findPrinter()
    {
        for (const UsbDeviceInfo &device : peer->backend().devices())
            if (device.vendorID == kVendor)
                return device;
        return std::nullopt;
    }

    // A function that returns a value cannot use ASSERT, so a missing printer is recorded with
    // ADD_FAILURE and a null handle comes back; each caller asserts on the handle before using it.
    std::unique_ptr<UsbDeviceHandle> openPrinter()
    {
        const std::optional<UsbDeviceInfo> printer = findPrinter();
        if (!printer) {
            ADD_FAILURE() << "printer not listed";
            return nullptr;
        }
        // Begins as an error, so the check below passes only if open() writes success.
        IOReturn status = kIOReturnError;
        auto handle = peer->backend().open(printer->identity, status);
        EXPECT_EQ(status, kIOReturnSuccess);
        return handle;
    }

    std::unique_ptr<Peer> peer;
};

using Peers = ::testing::Types<LibusbPeer, VirtualBusPeer>;
// Runs each test below once per peer. The fixture is a template, so the bodies reach its members
// through this->.
TYPED_TEST_SUITE(UsbBackendExchange, Peers);

TYPED_TEST(UsbBackendExchange, ListsThePrinterWithItsDescriptorFields)
{
    const std::optional<UsbDeviceInfo> printer = this->findPrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->productID, 0x0101);
    EXPECT_EQ(printer->locationID, 0x01200000u);   // bus 1, port 2
    EXPECT_EQ(printer->manufacturerStringIndex, 1);
    EXPECT_EQ(printer->productStringIndex, 2);
    EXPECT_EQ(printer->serialNumberStringIndex, 3);
    EXPECT_EQ(this->findPrinter()->identity, printer->identity);   // stable while attached
}

TYPED_TEST(UsbBackendExchange, ReadsInterfacesAndConfiguration)
{
    auto handle = this->openPrinter();
    ASSERT_TRUE(handle);
    const std::vector<UsbInterfaceInfo> interfaces = handle->interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0].interfaceClass, 7);
    EXPECT_EQ(interfaces[0].interfaceProtocol, 2);
    ASSERT_EQ(interfaces[0].endpoints.size(), 2u);
    // Bit 7 marks the IN direction, so 0x82 is endpoint 2 towards the host; transfer type 2 is
    // bulk.
    EXPECT_EQ(interfaces[0].endpoints[1].address, 0x82);
    EXPECT_EQ(interfaces[0].endpoints[1].transferType, 2);
    EXPECT_EQ(interfaces[0].endpoints[1].maxPacketSize, 512);
    EXPECT_EQ(interfaces[1].interfaceNumber, 1);
    EXPECT_EQ(interfaces[1].interfaceClass, 0xFF);
    uint8_t configuration = 0;
    EXPECT_EQ(handle->configurationValue(configuration), kIOReturnSuccess);
    EXPECT_EQ(configuration, 1);
}

struct ControlInCase
{
    const char *what;
    UsbControlRequest request;
    // The size of the buffer is also the length asked for, so the same request with 64 and with 8
    // bytes gives 18 and 8.
    size_t buffer;
    IOReturn status;
    uint32_t transferred;
    QByteArray start;   // the first bytes received
};

TYPED_TEST(UsbBackendExchange, AnswersControlRequestsWithNoMoreThanAskedFor)
{
    // The length counts its own two bytes and comes high byte first: 37 characters and 2 make 39,
    // or 0x27. The size is passed because the first byte is a NUL, which would end a plain
    // literal.
    const QByteArray idLength("\x00\x27", 2);
    // clang-format off
    const ControlInCase cases[] = {
        {"device descriptor",         {0x80, 6, 0x0100, 0},      64,  kIOReturnSuccess,  18, QByteArray("\x12\x01", 2)},
        {"device descriptor, short",  {0x80, 6, 0x0100, 0},      8,   kIOReturnSuccess,  8,  QByteArray("\x12\x01", 2)},
        {"serial string",             {0x80, 6, 0x0303, 0x0409}, 255, kIOReturnSuccess,  12, QByteArray("\x0C\x03S\0E\0R\0", 8)},
        {"device ID",                 {0xA1, 0, 0, 0},           256, kIOReturnSuccess,  uint32_t(kDeviceID.size() + 2), idLength + kDeviceID},
        {"device ID into 10 bytes",   {0xA1, 0, 0, 0},           10,  kIOReturnSuccess,  10, idLength + kDeviceID.left(8)},
        {"unknown vendor request",    {0xC0, 0x55, 0, 0},        16,  kIOUSBPipeStalled, 0,  QByteArray()},
    };
    // clang-format on
    auto handle = this->openPrinter();
    ASSERT_TRUE(handle);
    for (const ControlInCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> buffer(c.buffer);
        // No case expects 99, so the call has to set the count even when the request stalls.
        uint32_t transferred = 99;
        EXPECT_EQ(handle->controlRequest(c.request, buffer, transferred, 1000), c.status);
        EXPECT_EQ(transferred, c.transferred);
        EXPECT_TRUE(bytesOf(buffer, transferred).startsWith(c.start));
    }
}

TYPED_TEST(UsbBackendExchange, CountsTheWholeDataStageOfAControlWrite)
{
    auto handle = this->openPrinter();
    ASSERT_TRUE(handle);
    std::vector<uint8_t> data{1, 2, 3, 4};
    uint32_t transferred = 0;
    ASSERT_EQ(handle->controlRequest({0x00, 0x07, 0x0100, 0}, data, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(transferred, 4u);
    // No data stage at all: the count left at 4 by the request before must be set back to 0.
    ASSERT_EQ(handle->controlRequest({0x00, 0x09, 1, 0}, {}, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(transferred, 0u);
}

TYPED_TEST(UsbBackendExchange, ClaimsAndReleasesThePrinterInterface)
{
    auto handle = this->openPrinter();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->claimInterface(0), kIOReturnSuccess);
    EXPECT_EQ(handle->releaseInterface(0), kIOReturnSuccess);
    EXPECT_EQ(handle->claimInterface(0), kIOReturnSuccess);   // and again once given back
}

TYPED_TEST(UsbBackendExchange, ExchangesPJLOnTheBulkPipesInPieces)
{
    auto handle = this->openPrinter();
    ASSERT_TRUE(handle);
    ASSERT_EQ(handle->claimInterface(0), kIOReturnSuccess);
    QByteArray command = "\x1B%-12345X@PJL\r\n@PJL INFO QNFIRMWARE\r\n\x1B%-12345X";
    uint32_t transferred = 0;
    ASSERT_EQ(handle->bulkTransfer(0x01,
                                   {reinterpret_cast<uint8_t *>(command.data()), size_t(command.size())},
                                   transferred, 1000),
              kIOReturnSuccess);
    EXPECT_EQ(transferred, uint32_t(command.size()));
    EXPECT_EQ(this->peer->model().receivedOutput(), command);

    // A buffer shorter than the reply takes its start; the next read takes the rest.
    std::vector<uint8_t> part(8);
    ASSERT_EQ(handle->bulkTransfer(0x82, part, transferred, 1000), kIOReturnSuccess);
    ASSERT_EQ(transferred, 8u);
    std::vector<uint8_t> rest(512);
    QByteArray reply = bytesOf(part, 8);
    // The reply is 36 bytes: 8 went into the first buffer, so 28 are left for this read.
    ASSERT_EQ(handle->bulkTransfer(0x82, rest, transferred, 1000), kIOReturnSuccess);
    reply += bytesOf(rest, transferred);
    EXPECT_EQ(reply, "@PJL INFO QNFIRMWARE\r\nMAIN=\"1.20\"\r\n\f");
    ASSERT_EQ(handle->bulkTransfer(0x82, rest, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(transferred, 0u);   // nothing more: an empty read, not a failure
}

TYPED_TEST(UsbBackendExchange, RefusesToOpenADeviceThatIsNotThere)
{
    const std::optional<UsbDeviceInfo> printer = this->findPrinter();
    ASSERT_TRUE(printer);
    // Begins as success, so the refusal has to overwrite it.
    IOReturn status = kIOReturnSuccess;
    EXPECT_FALSE(this->peer->backend().open(printer->identity + 1000, status));
    EXPECT_EQ(status, kIOReturnNoDevice);

    this->peer->unplug();
    QElapsedTimer timer;
    timer.start();
    // The removal may show up late, so the list is polled for up to three seconds while events are
    // processed.
    while (this->findPrinter() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(this->findPrinter());
    status = kIOReturnSuccess;
    // The identity kept from before the unplugging must now be refused like one that never
    // existed.
    EXPECT_FALSE(this->peer->backend().open(printer->identity, status));
    EXPECT_EQ(status, kIOReturnNoDevice);
}

}   // namespace
