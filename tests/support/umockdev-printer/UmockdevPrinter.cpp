/*
 * Fakes a USB printer for Linux code through umockdev: sysfs entries for a root hub and a device
 * behind it, and a handler for the usbdevfs ioctls on the device's node. Transfers run against the
 * printer model as soon as they are submitted; their results wait in a queue until the client
 * reaps them, oldest first. One mutex is held for the whole of each ioctl and guards both that
 * queue and the set of detached interfaces.
 */
#include "UmockdevPrinter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <linux/usbdevice_fs.h>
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

}   // namespace

UmockdevPrinter::UmockdevPrinter() : model(config())
{
    testbed = umockdev_testbed_new();
    handler = umockdev_ioctl_base_new();
    g_signal_connect_after(handler, "handle-ioctl", G_CALLBACK(&UmockdevPrinter::handleIoctl), this);
    // Attached before the device is added, so its ioctls have an answer from the moment the device
    // can be seen.
    umockdev_testbed_attach_ioctl(testbed, "/dev/bus/usb/001/002", handler, nullptr);
    // The doubled backslash leaves a literal \n in the text, which umockdev turns into the newline
    // at the end of a sysfs attribute; the plain \n ends the line of the description.
    const QByteArray description =
        QByteArray("P: /devices/usb1\nN: bus/usb/001/001\nE: SUBSYSTEM=usb\nE: DRIVER=usb\n"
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
    // A bad description fails the running test, but construction still finishes, so the destructor
    // has valid objects to release.
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
}

// Each URB still queued holds a reference taken in submit(), which reap() would otherwise have
// released.
UmockdevPrinter::~UmockdevPrinter()
{
    for (const PendingUrb &pending : urbs)
        umockdev_ioctl_data_unref(pending.urb);
    g_object_unref(handler);
    g_object_unref(testbed);
}

VirtualPrinterConfig UmockdevPrinter::config()
{
    VirtualPrinterConfig config;
    config.vendorID = 0x0D2B;
    config.productID = 0x0101;
    config.locationID = 0x01200000;
    config.manufacturer = QStringLiteral("Fabrikam");
    config.product = QStringLiteral("Inkwell 200");
    config.serial = QStringLiteral("SER-1");
    config.deviceID = QByteArrayLiteral("MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;");
    // The interfaces and endpoints repeat those in the descriptors above: 0x01 and 0x82 on
    // interface 0, 0x83 on interface 1. Change both together, or the model and the enumerated
    // device disagree.
    config.interfaces = {UsbInterfaceInfo{0, 0, 7, 1, 2, {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}}},
                         UsbInterfaceInfo{1, 0, 0xFF, 0, 0, {{0x83, 2, 512, 0}}}};
    config.pjl.firmware = QStringList{QStringLiteral("MAIN=\"1.20\"")};
    return config;
}

void UmockdevPrinter::unplug()
{
    // The event is sent while the sysfs entry still exists, since umockdev looks the device up by
    // this path.
    umockdev_testbed_uevent(testbed, "/sys/devices/usb1/1-2", "remove");
    umockdev_testbed_remove_device(testbed, "/sys/devices/usb1/1-2");
}

// Returns a copy made under the lock, because handle() may change the set meanwhile.
std::set<int> UmockdevPrinter::detachedInterfaces() const
{
    std::lock_guard lock(mutex);
    return detached;
}

gboolean UmockdevPrinter::handleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, UmockdevPrinter *self)
{
    return self->handle(client);
}

// TRUE means the request was answered here, after completing it with a result and an errno. The
// argument carries the client's pointer; resolving it gives access to the memory behind it, and
// each resolved block must be released again.
gboolean UmockdevPrinter::handle(UMockdevIoctlClient *client)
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
    // These succeed without reaching the model, so claims and halts leave no trace in it.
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
    // This ioctl wraps another one aimed at a single interface. Disconnecting the kernel driver
    // adds the interface number to the set and connecting removes it; repeating either changes
    // nothing, and other wrapped codes simply succeed.
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), nullptr);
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

// The ioctl itself succeeds even when the transfer fails: the outcome travels in the queued entry
// and reaches the client through reap(). The reference to the URB moves into the queue, while the
// one to its buffer is released here.
gboolean UmockdevPrinter::submit(UMockdevIoctlClient *client, UMockdevIoctlData *argument)
{
    UMockdevIoctlData *urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr);
    auto *urb = reinterpret_cast<usbdevfs_urb *>(urbData->data);
    UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer),
                                                            urb->buffer_length, nullptr);
    PendingUrb pending{urbData, {}, 0};
    const QByteArrayView bytes(reinterpret_cast<const char *>(buffer->data), urb->buffer_length);
    // A control buffer starts with the 8-byte setup packet, whose 16-bit fields are little-endian:
    // the bytes 00 01 at offset 2 make the value 0x0100. The data stage follows from offset 8.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && bytes.size() >= 8) {
        const auto *setup = reinterpret_cast<const uint8_t *>(bytes.data());
        const UsbControlRequest control{setup[0], setup[1], uint16_t(setup[2] | setup[3] << 8),
                                        uint16_t(setup[4] | setup[5] << 8)};
        const uint16_t length = uint16_t(setup[6] | setup[7] << 8);
        QByteArray data = bytes.sliced(8).toByteArray();
        const bool done = model.control(control, length, data) == kIOReturnSuccess;
        // -EPIPE is how usbdevfs reports a stalled endpoint, the usual answer to a refused control
        // request.
        pending.status = done ? 0 : -EPIPE;
        // A device that takes an OUT request takes its whole data stage.
        pending.data = (setup[0] & 0x80) ? data : QByteArray(done ? length : 0, '\0');
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80)) {
        model.bulkIn(urb->endpoint, uint32_t(urb->buffer_length), pending.data);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK) {
        uint32_t accepted = 0;
        model.bulkOut(urb->endpoint, bytes, accepted);
        // Only the size counts for OUT data: if the model accepts 512 of 600 bytes, reap() reports
        // an actual length of 512, and the zeros are not copied anywhere.
        pending.data = QByteArray(int(accepted), '\0');
    }
    umockdev_ioctl_data_unref(buffer);
    urbs.push_back(pending);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

// Serves the blocking and the non-blocking request alike: with nothing queued, both get EAGAIN at
// once, so this handler never waits while it holds the mutex.
gboolean UmockdevPrinter::reap(UMockdevIoctlClient *client, UMockdevIoctlData *argument)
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
    // Counts the data stage without the setup packet. An 18-byte control reply is reported as 18
    // and copied to offset 8 of the buffer.
    urb->actual_length = pending.data.size();
    // The client's buffer lies in this process: the reply goes straight into it.
    if ((control && (static_cast<const uint8_t *>(urb->buffer)[0] & 0x80)) ||
        (!control && (urb->endpoint & 0x80)))
        std::memcpy(static_cast<uint8_t *>(urb->buffer) + (control ? 8 : 0), pending.data.constData(),
                    size_t(pending.data.size()));
    UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(gpointer), nullptr);
    // The client learns which URB is done by getting its pointer back, so this has to happen
    // before the queue's reference is released.
    umockdev_ioctl_data_set_ptr(pointer, 0, pending.urb);
    umockdev_ioctl_data_unref(pointer);
    umockdev_ioctl_data_unref(pending.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}
