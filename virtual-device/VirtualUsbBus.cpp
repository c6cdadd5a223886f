/*
 * Keeps the virtual printers by name and plays the USB bus they hang on: plugging in and out,
 * listeners, and handles that claim interfaces. Two locks divide the work: `mutex` guards the
 * tables, while `eventMutex` is held across a change and its notification so that listeners hear
 * events in order. Where both are needed `eventMutex` is taken first, and `mutex` is not held
 * while listeners run. Handles refer to a printer by identity, not by name, so they go dead when
 * it is detached.
 */
#include "VirtualUsbBus.h"

UsbDeviceInfo VirtualUsbBus::infoOf(const Entry &entry)
{
    UsbDeviceInfo info;
    info.identity = entry.identity;
    info.vendorID = entry.config.vendorID;
    info.productID = entry.config.productID;
    info.locationID = entry.config.locationID;
    QByteArray descriptor;
    // The standard USB request for the 18-byte device descriptor, whose bytes 14 to 16 are the
    // string indexes of maker, product and serial number. The entry must have a printer.
    entry.printer->control({0x80, 6, 0x0100, 0}, 18, descriptor);
    if (descriptor.size() == 18) {
        info.manufacturerStringIndex = uint8_t(descriptor[14]);
        info.productStringIndex = uint8_t(descriptor[15]);
        info.serialNumberStringIndex = uint8_t(descriptor[16]);
    }
    return info;
}

void VirtualUsbBus::notify(const UsbDeviceInfo &device, bool arrived)
{
    // Callers hold `eventMutex`, which subscribe and unsubscribe take too, so other threads cannot
    // change the list during the loop.
    for (const auto &[token, listener] : listeners)
        listener(device, arrived);
}

void VirtualUsbBus::add(const VirtualPrinterConfig &config)
{
    // Comes before the entry is replaced, so that listeners hear an attached printer of the same
    // name leave. detach takes both locks itself, hence none is held here.
    detach(config.name);
    {
        std::lock_guard lock(mutex);
        entries[config.name] = Entry{config, nullptr, 0};
    }
    if (config.attached)
        attach(config.name);
}

bool VirtualUsbBus::attach(const QString &name)
{
    std::lock_guard events(eventMutex);
    UsbDeviceInfo info;
    {
        std::lock_guard lock(mutex);
        const auto found = entries.find(name);
        if (found == entries.end() || found->second.printer)
            return false;
        Entry &entry = found->second;
        entry.printer = std::make_shared<VirtualPrinter>(entry.config, report);
        // Each attachment gets a fresh identity, so a handle from before a replug does not reach
        // the printer plugged in after it.
        entry.identity = nextIdentity++;
        info = infoOf(entry);
    }
    notify(info, true);
    return true;
}

bool VirtualUsbBus::detach(const QString &name)
{
    std::lock_guard events(eventMutex);
    UsbDeviceInfo info;
    {
        std::lock_guard lock(mutex);
        const auto found = entries.find(name);
        if (found == entries.end() || !found->second.printer)
            return false;
        // Taken before the reset, because infoOf needs the printer and its identity.
        info = infoOf(found->second);
        found->second.printer.reset();
        found->second.identity = 0;
    }
    notify(info, false);
    return true;
}

void VirtualUsbBus::detachAll()
{
    // The names are copied first because detach takes the lock itself.
    std::vector<QString> names;
    {
        std::lock_guard lock(mutex);
        for (const auto &[name, entry] : entries)
            names.push_back(name);
    }
    for (const QString &name : names)
        detach(name);
}

bool VirtualUsbBus::setHeld(const QString &name, bool held)
{
    const auto attached = printer(name);
    if (!attached)
        return false;
    attached->setHeld(held);
    return true;
}

std::shared_ptr<VirtualPrinter> VirtualUsbBus::printer(const QString &name) const
{
    std::lock_guard lock(mutex);
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : found->second.printer;
}

std::vector<UsbDeviceInfo> VirtualUsbBus::devices() const
{
    std::lock_guard lock(mutex);
    std::vector<UsbDeviceInfo> result;
    for (const auto &[name, entry] : entries)
        if (entry.printer)
            result.push_back(infoOf(entry));
    // Identities grow with each attachment, so this gives the order of plugging in.
    std::sort(result.begin(), result.end(),
              [](const auto &a, const auto &b) { return a.identity < b.identity; });
    return result;
}

int VirtualUsbBus::subscribe(Listener listener)
{
    std::lock_guard events(eventMutex);
    // Devices already there are announced first. `eventMutex` keeps an attach or detach from
    // slipping in before the listener is registered, so none is missed or told twice.
    for (const UsbDeviceInfo &device : devices())
        listener(device, true);
    std::lock_guard lock(mutex);
    listeners[nextToken] = std::move(listener);
    return nextToken++;
}

void VirtualUsbBus::unsubscribe(int token)
{
    // Waits for a notification under way in another thread; once this returns the listener is not
    // called again.
    std::lock_guard events(eventMutex);
    std::lock_guard lock(mutex);
    listeners.erase(token);
}

// The caller holds `mutex`, and the pointer is good only as long as it does.
const VirtualUsbBus::Entry *VirtualUsbBus::entryFor(quint64 identity) const
{
    for (const auto &[name, entry] : entries)
        if (entry.printer && entry.identity == identity)
            return &entry;
    return nullptr;
}

IOReturn VirtualUsbBus::open(quint64 session, quint64 identity, qint64 &handle)
{
    std::lock_guard lock(mutex);
    if (!entryFor(identity))
        return kIOReturnNoDevice;
    handle = nextHandle++;
    handles[handle] = Handle{session, identity, {}};
    return kIOReturnSuccess;
}

void VirtualUsbBus::close(qint64 handle)
{
    std::lock_guard lock(mutex);
    // The claims go with the handle, so its interfaces become free for others.
    handles.erase(handle);
}

void VirtualUsbBus::closeSession(quint64 session)
{
    std::lock_guard lock(mutex);
    std::erase_if(handles, [&](const auto &item) { return item.second.session == session; });
}

std::shared_ptr<VirtualPrinter> VirtualUsbBus::printerFor(qint64 handle) const
{
    std::lock_guard lock(mutex);
    const auto found = handles.find(handle);
    if (found == handles.end())
        return nullptr;
    const Entry *entry = entryFor(found->second.identity);
    // The shared pointer keeps the printer alive for the caller even if it is detached after the
    // lock is released.
    return entry ? entry->printer : nullptr;
}

// An interface is held elsewhere when the printer is marked held or another handle claimed it.
IOReturn VirtualUsbBus::claim(qint64 handle, uint8_t interfaceNumber)
{
    std::lock_guard lock(mutex);
    const auto found = handles.find(handle);
    if (found == handles.end())
        return kIOReturnBadArgument;
    const Entry *entry = entryFor(found->second.identity);
    if (!entry)
        return kIOReturnNoDevice;
    const auto &interfaces = entry->config.interfaces;
    if (std::none_of(interfaces.begin(), interfaces.end(),
                     [&](const UsbInterfaceInfo &i) { return i.interfaceNumber == interfaceNumber; }))
        return kIOReturnNotFound;
    if (entry->printer->held())
        return kIOReturnExclusiveAccess;
    // With handles 1 and 2 open on one printer and interface 0 claimed by 1, handle 2 is refused
    // interface 0 but may claim another. A handle claiming its own interface again succeeds.
    for (const auto &[other, state] : handles)
        if (other != handle && state.identity == found->second.identity &&
            state.claimed.count(interfaceNumber))
            return kIOReturnExclusiveAccess;
    found->second.claimed.insert(interfaceNumber);
    return kIOReturnSuccess;
}

IOReturn VirtualUsbBus::release(qint64 handle, uint8_t interfaceNumber)
{
    std::lock_guard lock(mutex);
    const auto found = handles.find(handle);
    if (found == handles.end())
        return kIOReturnBadArgument;
    // Works from the handle alone, so a claim can be given back even after the printer has been
    // detached.
    return found->second.claimed.erase(interfaceNumber) ? kIOReturnSuccess : kIOReturnNotFound;
}
