// The libusb backend against a printer that umockdev plays: sysfs and descriptors from a
// description, the usbfs ioctls answered by a handler that hands control and bulk requests to the
// virtual device's printer model. Runs under umockdev-wrapper.
// GLib's headers come before Qt's, whose "signals" macro they would trip over.
#include <umockdev.h>

#include "LibusbBackend.h"
#include "VirtualPrinter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <linux/usbdevice_fs.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>

namespace {

// Device descriptor, then a configuration with a printer interface 0 (bulk OUT 0x01, bulk IN
// 0x82) and a vendor interface 1 (bulk IN 0x83).
const char *const descriptors = "12010002000000402B0D0101000101020301"
                                "09023000020100C001"
                                "090400000207010200"
                                "07050102000200"
                                "07058202000200"
                                "0904010001FF000000"
                                "07058302000200";

struct PendingUrb
{
    UMockdevIoctlData *urb;
    QByteArray data;   // what an IN transfer returns
    int status;
};

class MockPrinter
{
public:
    MockPrinter() : model(makeConfig())
    {
        testbed = umockdev_testbed_new();
        handler = umockdev_ioctl_base_new();
        g_signal_connect_after(handler, "handle-ioctl", G_CALLBACK(&MockPrinter::handleIoctl), this);
        umockdev_testbed_attach_ioctl(testbed, "/dev/bus/usb/001/002", handler, nullptr);
        const QByteArray description =
            QByteArray(
                "P: /devices/usb1\nN: bus/usb/001/001\nE: SUBSYSTEM=usb\nE: DRIVER=usb\n"
                "E: DEVNAME=/dev/bus/usb/001/001\n"
                "E: DEVTYPE=usb_device\nE: BUSNUM=001\nE: DEVNUM=001\n"
                "A: busnum=1\\n\nA: devnum=1\\n\nA: bConfigurationValue=1\\n\n"
                "A: speed=480\\n\n"
                "H: "
                "descriptors="
                "12010002090000400000000000000000000109021900010100E0000904000001090000000705810301000C\n"
                "\n"
                "P: /devices/usb1/1-2\nN: bus/usb/001/002\nE: SUBSYSTEM=usb\nE: DRIVER=usb\n"
                "E: DEVNAME=/dev/bus/usb/001/002\n"
                "E: DEVTYPE=usb_device\nE: BUSNUM=001\nE: DEVNUM=002\n"
                "A: busnum=1\\n\nA: devnum=2\\n\nA: bConfigurationValue=1\\n\n"
                "A: speed=480\\n\nH: descriptors=") +
            descriptors + "\n";
        GError *error = nullptr;
        added = umockdev_testbed_add_from_string(testbed, description.constData(), &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
    }

    ~MockPrinter()
    {
        for (const PendingUrb &pending : urbs)
            umockdev_ioctl_data_unref(pending.urb);
        g_object_unref(handler);
        g_object_unref(testbed);
    }

    static VirtualPrinterConfig makeConfig()
    {
        VirtualPrinterConfig config;
        config.vendorID = 0x0D2B;
        config.productID = 0x0101;
        config.manufacturer = QStringLiteral("Fabrikam");
        config.product = QStringLiteral("Inkwell 200");
        config.serial = QStringLiteral("SER-1");
        config.deviceID = QByteArrayLiteral("MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;");
        config.interfaces = {UsbInterfaceInfo{0, 0, 7, 1, 2, {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}}}};
        config.pjl.firmware = QStringList{QStringLiteral("MAIN=\"1.20\"")};
        return config;
    }

    // Unplugs the printer: the kernel's remove event, then its sysfs entry goes.
    void unplug()
    {
        umockdev_testbed_uevent(testbed, "/sys/devices/usb1/1-2", "remove");
        umockdev_testbed_remove_device(testbed, "/sys/devices/usb1/1-2");
    }

    std::set<int> detachedInterfaces() const
    {
        std::lock_guard lock(mutex);
        return detached;
    }

    bool added = false;
    VirtualPrinter model;

private:
    static gboolean handleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, MockPrinter *self)
    {
        return self->handle(client);
    }

    gboolean handle(UMockdevIoctlClient *client)
    {
        std::lock_guard lock(mutex);
        const gulong request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData *argument = umockdev_ioctl_client_get_arg(client);
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData *caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(guint32), nullptr);
            *reinterpret_cast<guint32 *>(caps->data) =
                USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
            umockdev_ioctl_data_unref(caps);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESETEP:
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        case USBDEVFS_GETDRIVER: {
            // A kernel printer driver holds every interface.
            UMockdevIoctlData *data =
                umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), nullptr);
            auto *driver = reinterpret_cast<usbdevfs_getdriver *>(data->data);
            std::strcpy(driver->driver, "usblp");
            umockdev_ioctl_data_unref(data);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_IOCTL: {
            UMockdevIoctlData *data =
                umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), nullptr);
            const auto *command = reinterpret_cast<usbdevfs_ioctl *>(data->data);
            if (command->ioctl_code == int(USBDEVFS_DISCONNECT))
                detached.insert(command->ifno);
            else if (command->ioctl_code == int(USBDEVFS_CONNECT))
                detached.erase(command->ifno);
            umockdev_ioctl_data_unref(data);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_SUBMITURB:
            return submit(client, argument);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            return reap(client, argument);
        default:
            return FALSE;
        }
    }

    gboolean submit(UMockdevIoctlClient *client, UMockdevIoctlData *argument)
    {
        UMockdevIoctlData *urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr);
        auto *urb = reinterpret_cast<usbdevfs_urb *>(urbData->data);
        UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(
            urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer), urb->buffer_length, nullptr);
        PendingUrb pending{urbData, {}, 0};
        const QByteArrayView bytes(reinterpret_cast<const char *>(buffer->data), urb->buffer_length);
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL && bytes.size() >= 8) {
            const auto *setup = reinterpret_cast<const uint8_t *>(bytes.data());
            const UsbControlRequest control{setup[0], setup[1], uint16_t(setup[2] | setup[3] << 8),
                                            uint16_t(setup[4] | setup[5] << 8)};
            const uint16_t length = uint16_t(setup[6] | setup[7] << 8);
            QByteArray data = bytes.sliced(8).toByteArray();
            pending.status = model.control(control, length, data) == kIOReturnSuccess ? 0 : -EPIPE;
            pending.data = data;
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80)) {
            model.bulkIn(urb->endpoint, uint32_t(urb->buffer_length), pending.data);
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK) {
            uint32_t accepted = 0;
            model.bulkOut(urb->endpoint, bytes, accepted);
            pending.data = QByteArray(int(accepted), '\0');
        }
        umockdev_ioctl_data_unref(buffer);
        urbs.push_back(pending);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }

    gboolean reap(UMockdevIoctlClient *client, UMockdevIoctlData *argument)
    {
        if (urbs.empty()) {
            umockdev_ioctl_client_complete(client, -1, EAGAIN);
            return TRUE;
        }
        const PendingUrb pending = urbs.front();
        urbs.pop_front();
        auto *urb = reinterpret_cast<usbdevfs_urb *>(pending.urb->data);
        const bool control = urb->type == USBDEVFS_URB_TYPE_CONTROL;
        urb->status = pending.status;
        urb->actual_length = pending.data.size();
        // The client's buffer lies in this process: the reply goes straight into it.
        if ((control && (static_cast<const uint8_t *>(urb->buffer)[0] & 0x80)) ||
            (!control && (urb->endpoint & 0x80)))
            std::memcpy(static_cast<uint8_t *>(urb->buffer) + (control ? 8 : 0), pending.data.constData(),
                        size_t(pending.data.size()));
        UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(gpointer), nullptr);
        umockdev_ioctl_data_set_ptr(pointer, 0, pending.urb);
        umockdev_ioctl_data_unref(pointer);
        umockdev_ioctl_data_unref(pending.urb);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }

    UMockdevTestbed *testbed = nullptr;
    UMockdevIoctlBase *handler = nullptr;
    mutable std::mutex mutex;
    std::deque<PendingUrb> urbs;
    std::set<int> detached;
};

class LibusbUnderUmockdev : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!umockdev_in_mock_environment())
            GTEST_SKIP() << "needs umockdev-wrapper";
        ASSERT_TRUE(printer.added);
    }

    std::unique_ptr<UsbDeviceHandle> openPrinter(LibusbBackend &backend)
    {
        for (const UsbDeviceInfo &device : backend.devices())
            if (device.vendorID == 0x0D2B) {
                IOReturn status = 0;
                auto handle = backend.open(device.identity, status);
                EXPECT_EQ(status, kIOReturnSuccess);
                return handle;
            }
        ADD_FAILURE() << "printer not enumerated";
        return nullptr;
    }

    MockPrinter printer;
};

TEST_F(LibusbUnderUmockdev, EnumeratesThePrinterWithItsLocation)
{
    LibusbBackend backend;
    const auto devices = backend.devices();
    const auto found =
        std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.vendorID == 0x0D2B; });
    ASSERT_NE(found, devices.end());
    EXPECT_EQ(found->productID, 0x0101);
    EXPECT_EQ(found->locationID, 0x01200000u);   // bus 1, port 2
    EXPECT_EQ(found->manufacturerStringIndex, 1);
    EXPECT_EQ(found->productStringIndex, 2);
    EXPECT_EQ(found->serialNumberStringIndex, 3);
    EXPECT_EQ(backend.devices().front().identity, devices.front().identity);   // stable while attached
}

TEST_F(LibusbUnderUmockdev, ReadsInterfacesFromTheDescriptors)
{
    LibusbBackend backend;
    auto handle = openPrinter(backend);
    ASSERT_TRUE(handle);
    const auto interfaces = handle->interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0].interfaceClass, 7);
    ASSERT_EQ(interfaces[0].endpoints.size(), 2u);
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
    std::vector<uint8_t> reply(256);
    uint32_t received = 0;
    ASSERT_EQ(handle->controlRequest({0xA1, 0, 0, 0}, reply, received, 1000), kIOReturnSuccess);
    const QByteArray id = "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;";
    ASSERT_EQ(received, uint32_t(id.size() + 2));
    EXPECT_EQ(reply[1], id.size() + 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.data()) + 2, id.size()), id);

    ASSERT_EQ(handle->controlRequest({0x80, 6, 0x0303, 0x0409}, reply, received, 1000), kIOReturnSuccess);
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
    EXPECT_EQ(printer.detachedInterfaces(), std::set<int>({0}));
    EXPECT_EQ(handle->releaseInterface(0), kIOReturnSuccess);
    EXPECT_TRUE(printer.detachedInterfaces().empty());   // given back to the driver
}

TEST_F(LibusbUnderUmockdev, RunsAPJLExchangeOnTheBulkPipes)
{
    LibusbBackend backend;
    auto handle = openPrinter(backend);
    ASSERT_TRUE(handle);
    ASSERT_EQ(handle->claimInterface(0), kIOReturnSuccess);
    QByteArray command = "\x1B%-12345X@PJL\r\n@PJL INFO QNFIRMWARE\r\n\x1B%-12345X";
    uint32_t transferred = 0;
    ASSERT_EQ(handle->bulkTransfer(0x01,
                                   {reinterpret_cast<uint8_t *>(command.data()), size_t(command.size())},
                                   transferred, 1000),
              kIOReturnSuccess);
    EXPECT_EQ(transferred, uint32_t(command.size()));
    std::vector<uint8_t> reply(512);
    ASSERT_EQ(handle->bulkTransfer(0x82, reply, transferred, 1000), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.data()), int(transferred)),
              "@PJL INFO QNFIRMWARE\r\nMAIN=\"1.20\"\r\n\f");
}

TEST_F(LibusbUnderUmockdev, ReportsPresentDevicesAndDepartures)
{
    LibusbBackend backend;
    std::vector<UsbDeviceInfo> arrived;
    QObject::connect(&backend, &UsbBackend::deviceArrived,
                     [&](const UsbDeviceInfo &d) { arrived.push_back(d); });
    backend.startHotplug();
    QElapsedTimer timer;
    timer.start();
    while (arrived.size() < 2 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(arrived.size(), 2u);   // the root hub and the printer
    const auto printerArrival =
        std::find_if(arrived.begin(), arrived.end(), [](const auto &d) { return d.vendorID == 0x0D2B; });
    ASSERT_NE(printerArrival, arrived.end());
    const auto listed = backend.devices();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const auto &d) { return d.identity == printerArrival->identity; }));

    std::vector<UsbDeviceInfo> left;
    QObject::connect(&backend, &UsbBackend::deviceLeft, [&](const UsbDeviceInfo &d) { left.push_back(d); });
    printer.unplug();
    timer.restart();
    while (left.empty() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].identity, printerArrival->identity);
}

}   // namespace
