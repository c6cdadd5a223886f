#pragma once
#include "VirtualPrinter.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The simulated bus: the configured printers, which of them are attached, the handles clients
// hold on them and the interfaces they claimed. Every attachment gets a new identity, as a
// re-plugged device would.
class VirtualUsbBus
{
public:
    using Listener = std::function<void(const UsbDeviceInfo &device, bool arrived)>;

    // `report` receives the printers' progress lines (called on the serving threads).
    explicit VirtualUsbBus(VirtualPrinter::Report report = {}) : report(std::move(report)) {}

    // Adds a printer, attached when its configuration says so; a printer of the same name is
    // replaced.
    void add(const VirtualPrinterConfig &config);
    bool attach(const QString &name);
    bool detach(const QString &name);
    void detachAll();
    bool setHeld(const QString &name, bool held);
    // The attached printer of that name; null when it is not attached.
    std::shared_ptr<VirtualPrinter> printer(const QString &name) const;
    std::vector<UsbDeviceInfo> devices() const;

    // Reports the attached printers as arrivals, then every later change, until removed.
    int subscribe(Listener listener);
    void unsubscribe(int token);

    // Handles belong to a client session and die with it.
    IOReturn open(quint64 session, quint64 identity, qint64 &handle);
    void close(qint64 handle);
    void closeSession(quint64 session);
    // The printer behind a handle; null (kIOReturnNoDevice) once it has been detached.
    std::shared_ptr<VirtualPrinter> printerFor(qint64 handle) const;
    IOReturn claim(qint64 handle, uint8_t interfaceNumber);
    IOReturn release(qint64 handle, uint8_t interfaceNumber);

private:
    struct Entry
    {
        VirtualPrinterConfig config;
        std::shared_ptr<VirtualPrinter> printer;   // null while detached
        quint64 identity = 0;
    };
    struct Handle
    {
        quint64 session;
        quint64 identity;
        std::set<uint8_t> claimed;
    };

    static UsbDeviceInfo infoOf(const Entry &entry);
    const Entry *entryFor(quint64 identity) const;            // caller holds the mutex
    void notify(const UsbDeviceInfo &device, bool arrived);   // caller holds eventMutex

    const VirtualPrinter::Report report;
    // eventMutex orders attachments and their events; it is taken before mutex.
    std::mutex eventMutex;
    mutable std::mutex mutex;
    std::map<QString, Entry> entries;
    std::map<qint64, Handle> handles;
    std::map<int, Listener> listeners;
    quint64 nextIdentity = 1;
    qint64 nextHandle = 1;
    int nextToken = 1;
};
