// The libusb backend against the printer umockdev plays. Runs under umockdev-wrapper.
#include "UmockdevPrinter.h"

#include "LibusbBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class LibusbUnderUmockdev : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the wrapper the mocked devices are not visible to libusb. Skipping in SetUp()
        // also keeps the test body from running.
        if (!umockdev_in_mock_environment())
            GTEST_SKIP() << "needs umockdev-wrapper";
        ASSERT_TRUE(printer.added);
    }

    // Opens the first device with the printer's vendor number, or records a failure and returns
    // null, so callers assert on the result. Callers declare the backend before the handle, which
    // closes the handle first.
    std::unique_ptr<UsbDeviceHandle> openPrinter(LibusbBackend &backend)
    {
        for (const UsbDeviceInfo &device : backend.devices())
            if (device.vendorID == 0x0D2B) {
                IOReturn status = 0;
                auto handle = backend.open(device.identity, status);
                // ASSERT macros need a function returning void, so this records the failure and
                // leaves the null check to the caller.
                EXPECT_EQ(status, kIOReturnSuccess);
                return handle;
            }
        ADD_FAILURE() << "printer not enumerated";
        return nullptr;
    }

    UmockdevPrinter printer;
};

TEST_F(LibusbUnderUmockdev, EnumeratesThePrinterWithItsLocation)
{
    LibusbBackend backend;
    const auto devices = backend.devices();
    const auto found =
        std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.vendorID == 0x0D2B; });
    ASSERT_NE(found, devices.end());
    EXPECT_EQ(found->productID, 0x0101);
    // The top byte 0x01 is the bus and the next hex digit, 2, is the port.
    EXPECT_EQ(found->locationID, 0x01200000u);   // bus 1, port 2
    EXPECT_EQ(found->manufacturerStringIndex, 1);
    EXPECT_EQ(found->productStringIndex, 2);
    EXPECT_EQ(found->serialNumberStringIndex, 3);
    // Lists the devices a second time: an identity must not depend on the listing it came from,
    // since open() is given one from an earlier listing.
    EXPECT_EQ(backend.devices().front().identity, devices.front().identity);   // stable while attached
}

TEST_F(LibusbUnderUmockdev, ReadsInterfacesFromTheDescriptors)
{
    LibusbBackend backend;
    auto handle = openPrinter(backend);
    ASSERT_TRUE(handle);
    const auto interfaces = handle->interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    // Class 7 is the USB printer class; 0xFF below marks a vendor-specific interface.
    EXPECT_EQ(interfaces[0].interfaceClass, 7);
    ASSERT_EQ(interfaces[0].endpoints.size(), 2u);
    // The high bit of an endpoint address means device to host, so 0x82 is input endpoint 2.
    EXPECT_EQ(interfaces[0].endpoints[1].address, 0x82);
    EXPECT_EQ(interfaces[0].endpoints[1].maxPacketSize, 512);
    EXPECT_EQ(interfaces[1].interfaceClass, 0xFF);
    uint8_t configuration = 0;
    EXPECT_EQ(handle->configurationValue(configuration), kIOReturnSuccess);
    EXPECT_EQ(configuration, 1);
}

TEST_F(LibusbUnderUmockdev, SendsGetDeviceIDAndStringDescriptors)
{
    LibusbBackend backend;
    auto handle = openPrinter(backend);
    ASSERT_TRUE(handle);
    // Larger than the replies expected here; the count received tells how much of it is valid.
    std::vector<uint8_t> reply(256);
    uint32_t received = 0;
    // 0xA1 is a class request to an interface, answered by the device, and request 0 asks a
    // printer for its device ID.
    ASSERT_EQ(handle->controlRequest({0xA1, 0, 0, 0}, reply, received, 1000), kIOReturnSuccess);
    const QByteArray id = "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;";
    // The ID follows a two-byte length, high byte first, that counts itself. The text has 37
    // characters, so 39 bytes arrive and the low byte, reply[1], is 39.
    ASSERT_EQ(received, uint32_t(id.size() + 2));
    EXPECT_EQ(reply[1], id.size() + 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.data()) + 2, id.size()), id);

    // A standard descriptor request: 0x0303 is type 3, a string, at index 3, the serial number's
    // index, and 0x0409 is US English.
    ASSERT_EQ(handle->controlRequest({0x80, 6, 0x0303, 0x0409}, reply, received, 1000), kIOReturnSuccess);
    // Two header bytes, then five UTF-16 units of two bytes each: 2 + 5 * 2 = 12. The text
    // therefore starts at offset 2.
    EXPECT_EQ(received, 12u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(reply.data() + 2), 5), "SER-1");

    // A request the printer does not know stalls.
    EXPECT_EQ(handle->controlRequest({0xC0, 0x55, 0, 0}, reply, received, 1000), kIOUSBPipeStalled);
}

TEST_F(LibusbUnderUmockdev, TakesOnlyThePrinterInterfaceFromItsDriver)
{
    LibusbBackend backend;
    auto handle = openPrinter(backend);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->claimInterface(0), kIOReturnSuccess);
    EXPECT_EQ(handle->claimInterface(1), kIOReturnSuccess);
    // Both claims succeed, but just interface 0 had to be taken from a kernel driver.
    EXPECT_EQ(printer.detachedInterfaces(), std::set<int>({0}));
    EXPECT_EQ(handle->releaseInterface(0), kIOReturnSuccess);
    EXPECT_TRUE(printer.detachedInterfaces().empty());   // given back to the driver
}

TEST_F(LibusbUnderUmockdev, ReportsPresentDevicesAndDepartures)
{
    LibusbBackend backend;
    std::vector<UsbDeviceInfo> arrived;
    // Connected before hotplug starts, because devices already present are reported as arrivals
    // too.
    QObject::connect(&backend, &UsbBackend::deviceArrived,
                     [&](const UsbDeviceInfo &d) { arrived.push_back(d); });
    backend.startHotplug();
    QElapsedTimer timer;
    timer.start();
    // Arrivals are delivered while events are processed, so the loop turns in steps of up to 20 ms
    // and gives up after 3 seconds.
    while (arrived.size() < 2 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(arrived.size(), 2u);   // the root hub and the printer
    const auto printerArrival =
        std::find_if(arrived.begin(), arrived.end(), [](const auto &d) { return d.vendorID == 0x0D2B; });
    ASSERT_NE(printerArrival, arrived.end());
    const auto listed = backend.devices();
    // Arrivals and listings must name a device alike, or a caller could not open what was
    // announced.
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const auto &d) { return d.identity == printerArrival->identity; }));

    std::vector<UsbDeviceInfo> left;
    QObject::connect(&backend, &UsbBackend::deviceLeft, [&](const UsbDeviceInfo &d) { left.push_back(d); });
    printer.unplug();
    // Gives the departure its own 3 seconds, whatever the arrivals took.
    timer.restart();
    while (left.empty() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Just the printer leaves; the root hub stays. The identity must equal the one from its
    // arrival, so that a listener can match the two.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].identity, printerArrival->identity);
}

}   // namespace
