#include "UsbBackend.h"

#include "LibusbBackend.h"
#include "VirtualBusBackend.h"

#include <QCoreApplication>
#include <QThread>

UsbBackend &UsbBackend::instance()
{
    static UsbBackend *backend = [] {
        const QString socketPath = qEnvironmentVariable("QN_USB_VIRTUAL_BUS");
        UsbBackend *created = nullptr;
        if (!socketPath.isEmpty())
            created = new VirtualBusBackend(socketPath);
        else
            created = new LibusbBackend();
        // Hot-plug signals and libusb's descriptors belong on the main thread's event loop (the
        // backends parent every notifier and timer to themselves, so they move along).
        if (QCoreApplication *app = QCoreApplication::instance(); app && created->thread() != app->thread())
            created->moveToThread(app->thread());
        return created;
    }();
    return *backend;
}
