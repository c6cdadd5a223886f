/*
 * Tests the virtual bus client, from listing and transfers to hotplug and a lost server, against a
 * device program started anew for each fixture test. The fixture starts the program, then makes a
 * backend on its socket; a test opens a printer by product ID and calls the handle. Changes on the
 * bus are asked for either as text lines to the program or as admin requests through the backend,
 * and arrivals and departures come back as signals that the test waits for while processing
 * events. The last test needs no program: it feeds bytes straight to the frame reader.
 */
#include "TestSupport.h"
#include "VirtualBusBackend.h"
#include "VirtualBusProtocol.h"
#include "VirtualDeviceProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The qn-virtual-device program serving the fixture's printers, driven through its standard input.
class VirtualBusClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = device.start(
            TestSupport::readFile(TestSupport::sourcePath("tests/platform-usb/fixtures/printers.json")),
            "2 device(s)", 1, {.withUsb = true});
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        backend = std::make_unique<VirtualBusBackend>(device.usbSocket());
    }

    // The client lets go of the socket before the program behind it is stopped.
    void TearDown() override
    {
        backend.reset();
        device.stop();
    }

    // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
    // goes on.
    void control(const QByteArray &line) { ASSERT_TRUE(device.control(line)) << device.output.constData(); }

    // Looks the identity up afresh, since a printer attached again has a new one. Null means not
    // listed or not opened; the status is dropped, so callers assert on the handle.
    std::unique_ptr<UsbDeviceHandle> open(uint16_t productID)
    {
        for (const UsbDeviceInfo &info : backend->devices())
            if (info.productID == productID) {
                IOReturn status = 0;
                return backend->open(info.identity, status);
            }
        return nullptr;
    }

    // The condition runs many times, and once more after it first holds, so it must be free of
    // side effects. Gives up after five seconds.
    static bool waitFor(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    VirtualDeviceProcess device;
    std::unique_ptr<VirtualBusBackend> backend;
};

TEST_F(VirtualBusClient, ListsTheConfiguredPrinters)
{
    const auto devices = backend->devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].vendorID, 0x0D2B);
    EXPECT_EQ(devices[0].locationID, 0x14100000u);
    EXPECT_EQ(devices[0].serialNumberStringIndex, 3);
    EXPECT_EQ(devices[1].serialNumberStringIndex, 0);   // no serial string
    EXPECT_NE(devices[0].identity, devices[1].identity);
}

TEST_F(VirtualBusClient, ServesLongAndBrokenDeviceIDs)
{
    auto handle = open(0x0101);
    ASSERT_TRUE(handle);
    std::vector<uint8_t> reply(256);
    uint32_t received = 0;
    ASSERT_EQ(handle->controlRequest({0xA1, 0, 0, 0}, reply, received, 1000), kIOReturnSuccess);
    EXPECT_EQ(received, 256u);
    // The first two bytes give the full length, high byte first. The reply is then resized to it,
    // since the buffer's size is the length asked for, and the whole ID is read again from the
    // start.
    const uint16_t length = qFromBigEndian<uint16_t>(reply.data());
    ASSERT_GT(length, 253);
    reply.resize(length);
    ASSERT_EQ(handle->controlRequest({0xA1, 0, 0, 0}, reply, received, 1000), kIOReturnSuccess);
    EXPECT_EQ(received, length);
    EXPECT_TRUE(QByteArray(reinterpret_cast<char *>(reply.data()), int(received)).endsWith("SN:SER-LONG;"));

    auto broken = open(0x0102);
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->controlRequest({0xA1, 0, 0, 0}, reply, received, 1000), kIOReturnSuccess);
    EXPECT_EQ(qFromBigEndian<uint16_t>(reply.data()), 1);
    EXPECT_EQ(received, 31u);   // the bytes are all there; only the length field lies
}

TEST_F(VirtualBusClient, ExchangesPJLOnTheBulkPipes)
{
    auto handle = open(0x0101);
    ASSERT_TRUE(handle);
    ASSERT_EQ(handle->claimInterface(0), kIOReturnSuccess);
    QByteArray command = "\x1B%-12345X@PJL\r\n@PJL INFO QNFIRMWARE\r\n\x1B%-12345X";
    uint32_t transferred = 0;
    ASSERT_EQ(handle->bulkTransfer(0x01,
                                   {reinterpret_cast<uint8_t *>(command.data()), size_t(command.size())},
                                   transferred, 1000),
              kIOReturnSuccess);
    EXPECT_EQ(transferred, uint32_t(command.size()));
    std::vector<uint8_t> reply(64);
    ASSERT_EQ(handle->bulkTransfer(0x82, reply, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.data()), int(transferred)),
              "@PJL INFO QNFIRMWARE\r\nMAIN=\"1.20\"\r\n\f");
    ASSERT_EQ(handle->bulkTransfer(0x82, reply, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(transferred, 0u);   // nothing more: an empty read, not a failure
    EXPECT_EQ(handle->bulkTransfer(0x83, reply, transferred, 1000), kIOReturnBadArgument);   // no such pipe
}

TEST_F(VirtualBusClient, ReportsAttachDetachAndHolding)
{
    std::vector<UsbDeviceInfo> arrived, left;
    QObject::connect(backend.get(), &UsbBackend::deviceArrived,
                     [&](const UsbDeviceInfo &d) { arrived.push_back(d); });
    QObject::connect(backend.get(), &UsbBackend::deviceLeft,
                     [&](const UsbDeviceInfo &d) { left.push_back(d); });
    // Printers already attached are announced as arrivals too, so both signals are connected
    // before this call.
    backend->startHotplug();
    ASSERT_TRUE(waitFor([&] { return arrived.size() == 2; }));

    // Opened before the detach, to show that a handle does not outlive its attachment.
    auto handle = open(0x0102);
    ASSERT_TRUE(handle);
    control("detach broken-length");
    ASSERT_TRUE(waitFor([&] { return left.size() == 1; }));
    EXPECT_EQ(left[0].identity, arrived[1].identity);
    uint8_t value = 0;
    EXPECT_EQ(handle->configurationValue(value), kIOReturnNoDevice);

    control("attach broken-length");
    ASSERT_TRUE(waitFor([&] { return arrived.size() == 3; }));
    EXPECT_NE(arrived[2].identity, arrived[1].identity);   // a new attachment, a new identity

    control("hold long-id");
    // A held device can still be listed and opened; it is the claim that is refused, and the same
    // handle can claim once the device is freed.
    auto held = open(0x0101);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->claimInterface(0), kIOReturnExclusiveAccess);
    control("free long-id");
    EXPECT_EQ(held->claimInterface(0), kIOReturnSuccess);
}

TEST_F(VirtualBusClient, TakesControlsOverTheProtocol)
{
    using VirtualBus::AdminAction;
    const auto admin = [&](AdminAction action, const char *name) {
        return backend->admin(action, QString::fromLatin1(name));
    };
    EXPECT_EQ(admin(AdminAction::Detach, "long-id"), kIOReturnSuccess);
    EXPECT_EQ(backend->devices().size(), 1u);
    EXPECT_EQ(admin(AdminAction::Detach, "long-id"), kIOReturnNotFound);   // already gone
    EXPECT_EQ(admin(AdminAction::Attach, "long-id"), kIOReturnSuccess);
    EXPECT_EQ(backend->devices().size(), 2u);
    EXPECT_EQ(admin(AdminAction::Attach, "no-such-printer"), kIOReturnNotFound);
}

TEST_F(VirtualBusClient, FailsCleanlyWhenTheServerIsGone)
{
    // TearDown stops the program a second time, so stop() has to bear that.
    device.stop();
    // devices() has no status to return, so a lost server looks like an empty bus; open() does
    // tell them apart.
    EXPECT_TRUE(backend->devices().empty());
    IOReturn status = 0;
    EXPECT_FALSE(backend->open(1, status));
    EXPECT_EQ(status, kIOReturnNotResponding);
}

TEST(VirtualBusFrames, AreReassembledAndBounded)
{
    const QByteArray frame =
        VirtualBus::encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("list")}});
    VirtualBus::FrameReader reader;
    // Three bytes are less than the four-byte length that heads a frame.
    reader.append(QByteArrayView(frame).first(3));
    EXPECT_FALSE(reader.next());
    reader.append(QByteArrayView(frame).sliced(3));
    const auto message = reader.next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->value(QStringLiteral("op")).toString(), "list");

    VirtualBus::FrameReader tooLong;
    // Announces 2,147,483,647 bytes and is refused on the length alone, with none of them sent.
    // next() gives nothing both here and for a part frame; broken() tells the two apart.
    tooLong.append(QByteArray("\x7F\xFF\xFF\xFF", 4));
    EXPECT_FALSE(tooLong.next());
    EXPECT_TRUE(tooLong.broken());

    VirtualBus::FrameReader notAMap;
    notAMap.append(QByteArray("\x00\x00\x00\x01\x05", 5));   // the CBOR integer 5
    EXPECT_FALSE(notAMap.next());
    EXPECT_TRUE(notAMap.broken());
}

}   // namespace
