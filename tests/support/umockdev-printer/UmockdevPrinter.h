#pragma once
// GLib's headers come before Qt's, whose "signals" macro they would trip over.
#include <umockdev.h>

#include "VirtualPrinter.h"

#include <deque>
#include <mutex>
#include <set>

// A printer that umockdev plays for libusb: sysfs and descriptors from a description, the usbfs
// ioctls answered by a handler that hands control and bulk requests to the virtual device's
// printer model. Only works in a program run under umockdev-wrapper.
class UmockdevPrinter
{
public:
    UmockdevPrinter();
    ~UmockdevPrinter();
    UmockdevPrinter(const UmockdevPrinter &) = delete;
    UmockdevPrinter &operator=(const UmockdevPrinter &) = delete;

    // The printer as the descriptors describe it: at bus 1, port 2, a printer interface 0 (bulk
    // OUT 0x01, bulk IN 0x82) and a vendor interface 1 (bulk IN 0x83).
    static VirtualPrinterConfig config();

    // Unplugs the printer: the kernel's remove event, then its sysfs entry goes.
    void unplug();
    // The interfaces whose kernel driver was detached.
    std::set<int> detachedInterfaces() const;

    bool added = false;
    VirtualPrinter model;

private:
    struct PendingUrb
    {
        UMockdevIoctlData *urb;
        QByteArray data;   // what an IN transfer returns; as long as what an OUT one took
        int status;
    };

    static gboolean handleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, UmockdevPrinter *self);
    gboolean handle(UMockdevIoctlClient *client);
    gboolean submit(UMockdevIoctlClient *client, UMockdevIoctlData *argument);
    gboolean reap(UMockdevIoctlClient *client, UMockdevIoctlData *argument);

    UMockdevTestbed *testbed = nullptr;
    UMockdevIoctlBase *handler = nullptr;
    mutable std::mutex mutex;
    std::deque<PendingUrb> urbs;
    std::set<int> detached;
};
