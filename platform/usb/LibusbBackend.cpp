/*
 * Runs libusb on a Qt event loop and offers its devices under identities of its own. Notifiers on
 * libusb's descriptors, or a timer, call handleEvents(), in which libusb may call the hot-plug
 * callback. That callback queues the device, and processHotplugEvents() later updates the known
 * list on this object's thread and emits the signals. The mutex guards the known and pending
 * lists, and each entry in them holds one libusb reference that is given back when the entry goes.
 */
#include "LibusbBackend.h"

#include "LibusbStatus.h"
#include "Log.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <libusb.h>
#include <poll.h>
#include <set>
#include <sys/time.h>

namespace {

constexpr uint8_t kPrinterClass = 7;

// Collects what can be read without opening the device, so the strings are given as indexes only.
// If the descriptor cannot be read, the identity and the location are still filled in.
UsbDeviceInfo describe(libusb_device *device, quint64 identity)
{
    UsbDeviceInfo info;
    info.identity = identity;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS) {
        info.vendorID = descriptor.idVendor;
        info.productID = descriptor.idProduct;
        info.manufacturerStringIndex = descriptor.iManufacturer;
        info.productStringIndex = descriptor.iProduct;
        info.serialNumberStringIndex = descriptor.iSerialNumber;
    }
    // Seven entries hold the deepest port path USB allows. A negative depth is an error and is
    // treated as an empty path.
    uint8_t ports[7];
    const int depth = libusb_get_port_numbers(device, ports, int(sizeof ports));
    info.locationID = locationIDFromPortPath(libusb_get_bus_number(device), ports, std::max(depth, 0));
    return info;
}

// An open device. The libusb handle is owned here and closed at the end; the device pointer has no
// reference of its own, as the open handle keeps the device alive.
class LibusbDeviceHandle : public UsbDeviceHandle
{
public:
    LibusbDeviceHandle(libusb_device *device, libusb_device_handle *handle) : device(device), handle(handle)
    {}

    ~LibusbDeviceHandle() override
    {
        // The loop runs over a copy because releaseInterface() erases from claimed. It comes
        // before the close because giving an interface back to its kernel driver needs the open
        // handle.
        for (const uint8_t number : std::set<uint8_t>(claimed))
            releaseInterface(number);
        libusb_close(handle);
    }

    IOReturn controlRequest(const UsbControlRequest &request, std::span<uint8_t> data, uint32_t &transferred,
                            uint32_t timeoutMs) override
    {
        transferred = 0;
        // The length field of a control request has 16 bits, so a buffer of 70000 bytes is cut to
        // 65535.
        const uint16_t length = uint16_t(std::min<size_t>(data.size(), 0xFFFF));
        const int result =
            libusb_control_transfer(handle, request.requestType, request.request, request.value,
                                    request.index, data.data(), length, timeoutMs);
        // A result of zero or more is the number of bytes moved, a negative one an error code.
        if (result >= 0) {
            transferred = uint32_t(result);
            return kIOReturnSuccess;
        }
        return ioReturnFromLibusb(result);
    }

    IOReturn configurationValue(uint8_t &value) override
    {
        int configuration = 0;
        const int result = libusb_get_configuration(handle, &configuration);
        // On failure the caller's value stays as it was.
        if (result == LIBUSB_SUCCESS)
            value = uint8_t(configuration);
        return ioReturnFromLibusb(result);
    }

    // Gives one entry per alternate setting of the active configuration, so an interface with
    // three settings appears three times under the same number. The list is empty when the active
    // configuration cannot be read.
    std::vector<UsbInterfaceInfo> interfaces() override
    {
        std::vector<UsbInterfaceInfo> result;
        libusb_config_descriptor *config = nullptr;
        if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
            return result;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface &interface = config->interface[i];
            for (int a = 0; a < interface.num_altsetting; ++a) {
                const libusb_interface_descriptor &setting = interface.altsetting[a];
                UsbInterfaceInfo info;
                info.interfaceNumber = setting.bInterfaceNumber;
                info.alternateSetting = setting.bAlternateSetting;
                info.interfaceClass = setting.bInterfaceClass;
                info.interfaceSubClass = setting.bInterfaceSubClass;
                info.interfaceProtocol = setting.bInterfaceProtocol;
                for (int e = 0; e < setting.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor &endpoint = setting.endpoint[e];
                    // The low two bits of the attributes are the transfer type, for example 2 for
                    // bulk; the bits above them are dropped.
                    info.endpoints.push_back({endpoint.bEndpointAddress,
                                              uint8_t(endpoint.bmAttributes & 0x03), endpoint.wMaxPacketSize,
                                              endpoint.bInterval});
                }
                result.push_back(std::move(info));
            }
        }
        libusb_free_config_descriptor(config);
        return result;
    }

    // Only a printer interface is taken from its kernel driver (and given back on release); any
    // other interface a driver holds stays with it and reports busy.
    IOReturn claimInterface(uint8_t interfaceNumber) override
    {
        bool detached = false;
        // Only an answer of 1 means that a driver is attached. After 0, an error or a failed
        // detach, the claim is still tried and its result decides.
        if (isPrinterInterface(interfaceNumber) && libusb_kernel_driver_active(handle, interfaceNumber) == 1)
            detached = libusb_detach_kernel_driver(handle, interfaceNumber) == LIBUSB_SUCCESS;
        const int result = libusb_claim_interface(handle, interfaceNumber);
        if (result != LIBUSB_SUCCESS) {
            // The claim failed, so the driver taken off above gets its interface back.
            if (detached)
                libusb_attach_kernel_driver(handle, interfaceNumber);
            return ioReturnFromLibusb(result);
        }
        claimed.insert(interfaceNumber);
        // Noted so that a release gives back only the drivers this handle took off.
        if (detached)
            driverDetached.insert(interfaceNumber);
        return kIOReturnSuccess;
    }

    IOReturn releaseInterface(uint8_t interfaceNumber) override
    {
        const int result = libusb_release_interface(handle, interfaceNumber);
        // The bookkeeping is cleared even when the release fails, so the destructor does not try
        // again. The status returned is that of the release, not of attaching the driver.
        claimed.erase(interfaceNumber);
        if (driverDetached.erase(interfaceNumber) > 0)
            libusb_attach_kernel_driver(handle, interfaceNumber);
        return ioReturnFromLibusb(result);
    }

    IOReturn setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting) override
    {
        return ioReturnFromLibusb(
            libusb_set_interface_alt_setting(handle, interfaceNumber, alternateSetting));
    }

    IOReturn bulkTransfer(uint8_t endpointAddress, std::span<uint8_t> data, uint32_t &transferred,
                          uint32_t timeoutMs) override
    {
        int count = 0;
        // libusb takes the length as an int, so a larger buffer is cut and the caller learns from
        // the transferred count how far it got.
        const int length = int(std::min<size_t>(data.size(), size_t(INT32_MAX)));
        const int result =
            libusb_bulk_transfer(handle, endpointAddress, data.data(), length, &count, timeoutMs);
        // Set before the result is judged, since a transfer that timed out may have moved part of
        // the data.
        transferred = uint32_t(std::max(count, 0));
        // A read that times out has read what it got, possibly nothing: that is not a failure.
        if (result == LIBUSB_ERROR_TIMEOUT && (endpointAddress & LIBUSB_ENDPOINT_IN))
            return kIOReturnSuccess;
        return ioReturnFromLibusb(result);
    }

    IOReturn clearHalt(uint8_t endpointAddress) override
    {
        return ioReturnFromLibusb(libusb_clear_halt(handle, endpointAddress));
    }

private:
    // One alternate setting of the printer class is enough for the whole interface to count as a
    // printer's.
    bool isPrinterInterface(uint8_t interfaceNumber)
    {
        const auto all = interfaces();
        return std::any_of(all.begin(), all.end(), [&](const UsbInterfaceInfo &info) {
            return info.interfaceNumber == interfaceNumber && info.interfaceClass == kPrinterClass;
        });
    }

    libusb_device *device;
    libusb_device_handle *handle;
    std::set<uint8_t> claimed;
    std::set<uint8_t> driverDetached;
};

int LIBUSB_CALL hotplugCallback(libusb_context *, libusb_device *device, libusb_hotplug_event event,
                                void *user)
{
    static_cast<LibusbBackend *>(user)->queueHotplugEvent(device,
                                                          event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    // Zero keeps the callback registered; 1 would make libusb remove it.
    return 0;
}

void LIBUSB_CALL pollAdded(int fd, short events, void *user)
{
    static_cast<LibusbBackend *>(user)->addPollDescriptor(fd, events);
}

void LIBUSB_CALL pollRemoved(int fd, void *user)
{
    static_cast<LibusbBackend *>(user)->removePollDescriptor(fd);
}

}   // namespace

LibusbBackend::LibusbBackend()
{
    timeoutTimer.setParent(this);   // moves with this object to the main thread
    const int result = libusb_init(&context);
    if (result != LIBUSB_SUCCESS) {
        qnLog(QStringLiteral("! libusb cannot start: %1").arg(QString::fromUtf8(libusb_error_name(result))));
        // A null context marks the backend as unusable: devices() stays empty, open() knows no
        // device and startHotplug() does nothing.
        context = nullptr;
        return;
    }
    // libusb_init() has already opened descriptors by now, before a notifier function could be
    // set, so these are picked up by hand; later ones arrive through pollAdded().
    if (const libusb_pollfd **fds = libusb_get_pollfds(context)) {
        for (const libusb_pollfd **fd = fds; *fd; ++fd)
            watchDescriptor((*fd)->fd, (*fd)->events);
        libusb_free_pollfds(fds);
    }
    libusb_set_pollfd_notifiers(context, pollAdded, pollRemoved, this);
    // When libusb cannot signal its timeouts through a descriptor, handleEvents() also has to run
    // at intervals for them to be noticed.
    if (!libusb_pollfds_handle_timeouts(context)) {
        connect(&timeoutTimer, &QTimer::timeout, this, &LibusbBackend::handleEvents);
        timeoutTimer.start(100);
    }
}

LibusbBackend::~LibusbBackend()
{
    if (!context)
        return;
    // The order matters: first the callbacks into this object are removed, then the notifiers and
    // device references go, and the context they depend on is closed last.
    if (hotplugStarted)
        libusb_hotplug_deregister_callback(context, hotplugHandle);
    libusb_set_pollfd_notifiers(context, nullptr, nullptr, nullptr);
    readNotifiers.clear();
    writeNotifiers.clear();
    // Events still waiting are dropped without a signal, but their references have to be given
    // back.
    for (const PendingEvent &event : pending)
        libusb_unref_device(event.device);
    for (const Known &entry : known)
        libusb_unref_device(entry.device);
    libusb_exit(context);
}

// Finds or adds the entry of a device; the callers hold the mutex. The reference kept in the entry
// stops libusb from reusing the pointer for another device, so comparing pointers is enough and a
// device keeps its identity while it is known. The returned pointer is meant for use before the
// list changes again.
const LibusbBackend::Known *LibusbBackend::remember(libusb_device *device)
{
    for (const Known &entry : known)
        if (entry.device == device)
            return &entry;
    known.push_back({libusb_ref_device(device), describe(device, nextIdentity++)});
    return &known.back();
}

std::vector<UsbDeviceInfo> LibusbBackend::devices()
{
    std::vector<UsbDeviceInfo> result;
    if (!context)
        return result;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0)
        return result;
    std::lock_guard lock(mutex);
    for (ssize_t i = 0; i < count; ++i)
        result.push_back(remember(list[i])->info);
    // Without hot-plug nobody reports departures, so the list itself is the truth.
    if (!hotplugStarted) {
        // With A and B known and B and C listed, C was added above and A is dropped here, along
        // with its reference.
        std::erase_if(known, [&](const Known &entry) {
            const bool present = std::find(list, list + count, entry.device) != list + count;
            if (!present)
                libusb_unref_device(entry.device);
            return !present;
        });
    }
    // The 1 also drops the list's own references; the known entries hold theirs separately.
    libusb_free_device_list(list, 1);
    return result;
}

std::unique_ptr<UsbDeviceHandle> LibusbBackend::open(quint64 identity, IOReturn &status)
{
    libusb_device *device = nullptr;
    {
        // The extra reference keeps the device valid if it leaves the known list after the lock is
        // released. libusb_open() then runs without the mutex, so hot-plug handling is not held
        // up.
        std::lock_guard lock(mutex);
        for (const Known &entry : known)
            if (entry.info.identity == identity)
                device = libusb_ref_device(entry.device);
    }
    if (!device) {
        status = kIOReturnNoDevice;
        return nullptr;
    }
    libusb_device_handle *handle = nullptr;
    const int result = libusb_open(device, &handle);
    status = ioReturnFromLibusb(result);
    std::unique_ptr<UsbDeviceHandle> opened;
    if (result == LIBUSB_SUCCESS)
        opened = std::make_unique<LibusbDeviceHandle>(device, handle);
    libusb_unref_device(device);   // an open handle keeps its own reference
    return opened;
}

void LibusbBackend::startHotplug()
{
    if (!context || hotplugStarted)
        return;
    // Set before registering, because from then on devices() leaves departures to the events
    // instead of pruning the list itself.
    hotplugStarted = true;
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        libusb_hotplug_callback_handle handle = 0;
        // With the enumerate flag, libusb calls back for the devices already present during this
        // call. They are queued like later arrivals, so one path reports both.
        const int result = libusb_hotplug_register_callback(
            context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
            LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, hotplugCallback, this, &handle);
        if (result == LIBUSB_SUCCESS) {
            hotplugHandle = handle;
            return;
        }
        qnLog(QStringLiteral("! libusb hot-plug unavailable: %1")
                  .arg(QString::fromUtf8(libusb_error_name(result))));
    }
    // No hot-plug: the devices present now are still reported, later ones are not.
    hotplugStarted = false;
    // Queued, so that these signals too come from the event loop and not from within this call.
    // The cleared flag lets devices() prune the known list.
    for (const UsbDeviceInfo &info : devices())
        QMetaObject::invokeMethod(
            this, [this, info] { emit deviceArrived(info); }, Qt::QueuedConnection);
}

// Runs on whichever thread handles libusb's events. The reference keeps the device alive until the
// queued call has dealt with it.
void LibusbBackend::queueHotplugEvent(libusb_device *device, bool arrived)
{
    {
        std::lock_guard lock(mutex);
        pending.push_back({libusb_ref_device(device), arrived});
    }
    QMetaObject::invokeMethod(this, &LibusbBackend::processHotplugEvents, Qt::QueuedConnection);
}

void LibusbBackend::processHotplugEvents()
{
    std::vector<PendingEvent> events;
    {
        std::lock_guard lock(mutex);
        // Takes the whole batch at once. When several events were queued, the first call may
        // handle them all and the later ones find nothing to do.
        events.swap(pending);
    }
    for (const PendingEvent &event : events) {
        std::optional<UsbDeviceInfo> info;
        {
            std::lock_guard lock(mutex);
            if (event.arrived) {
                // A device that devices() has already listed keeps the identity it got there, and
                // its arrival is still signalled.
                info = remember(event.device)->info;
            } else {
                const auto found = std::find_if(known.begin(), known.end(), [&](const Known &entry) {
                    return entry.device == event.device;
                });
                // The departure of a device that was never known leaves info empty, so no signal
                // follows. The info is copied out before the entry is erased.
                if (found != known.end()) {
                    info = found->info;
                    libusb_unref_device(found->device);
                    known.erase(found);
                }
            }
        }
        libusb_unref_device(event.device);
        // The mutex is free again here, so a slot may call devices() or open(), which lock it.
        if (info && event.arrived)
            emit deviceArrived(*info);
        else if (info)
            emit deviceLeft(*info);
    }
}

void LibusbBackend::handleEvents()
{
    // A zero timeout handles what is ready and returns, so the event loop is not held up.
    timeval zero{0, 0};
    libusb_handle_events_timeout_completed(context, &zero, nullptr);
}

// libusb adds and removes descriptors from whichever thread opens or closes a device; the
// notifiers belong to this object's thread, and the order of the calls is kept.
void LibusbBackend::addPollDescriptor(int fd, short events)
{
    // On the object's own thread the notifier is in place before the call returns, as when a
    // device is opened there.
    if (QThread::currentThread() == thread())
        watchDescriptor(fd, events);
    else
        QMetaObject::invokeMethod(
            this, [this, fd, events] { watchDescriptor(fd, events); }, Qt::QueuedConnection);
}

void LibusbBackend::removePollDescriptor(int fd)
{
    if (QThread::currentThread() == thread())
        unwatchDescriptor(fd);
    else
        QMetaObject::invokeMethod(
            this, [this, fd] { unwatchDescriptor(fd); }, Qt::QueuedConnection);
}

void LibusbBackend::watchDescriptor(int fd, short events)
{
    // Starts from nothing, so a direction no longer wanted, or a notifier left from an earlier use
    // of the same number, does not stay behind.
    unwatchDescriptor(fd);
    if (events & POLLIN) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read, this);
        connect(notifier.get(), &QSocketNotifier::activated, this, &LibusbBackend::handleEvents);
        readNotifiers[fd] = std::move(notifier);
    }
    // On Linux a device's descriptor becomes writable when a transfer has finished, so the write
    // notifier also brings in results of reads.
    if (events & POLLOUT) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write, this);
        connect(notifier.get(), &QSocketNotifier::activated, this, &LibusbBackend::handleEvents);
        writeNotifiers[fd] = std::move(notifier);
    }
}

void LibusbBackend::unwatchDescriptor(int fd)
{
    // Erasing destroys the notifier, and a descriptor that is not watched in a direction is simply
    // not found.
    readNotifiers.erase(fd);
    writeNotifiers.erase(fd);
}
