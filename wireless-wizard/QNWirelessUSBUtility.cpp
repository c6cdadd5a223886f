#include "QNWirelessUSBUtility.h"

#include "Clock.h"
#include "Log.h"
#include "QNUSBWatchedDeviceID.h"
#include "massStorageController.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The self-pipe the interrupt handler writes to; made once, kept for the process.
int interruptPipe[2] = {-1, -1};
std::atomic<bool> interruptHandlerSet{false};
struct sigaction previousInterruptAction
{};

void onInterrupt(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
    errno = saved;
}

}   // namespace

QNWirelessUSBUtility::QNWirelessUSBUtility(QObject *parent)
    : QNWirelessUSBUtility(UsbBackend::instance(), parent)
{}

QNWirelessUSBUtility::QNWirelessUSBUtility(UsbBackend &backend, QObject *parent)
    : QObject(parent), backend(backend)
{}

QNWirelessUSBUtility::~QNWirelessUSBUtility()
{
    stopMonitoringUSBDevice();
    for (std::thread &release : releases)
        release.join();
}

int QNWirelessUSBUtility::startMonitoringUSBDevice(const QStringList &modelNames)
{
    stopMonitoringUSBDevice();
    ++session;
    if (!installInterruptHandler()) {
        qnLog(QStringLiteral("Could not establish new signal handler"));
        return -1;
    }
    monitoring = true;
    models = modelNames;
    connections.push_back(
        connect(&backend, &UsbBackend::deviceArrived, this, &QNWirelessUSBUtility::deviceArrived));
    connections.push_back(
        connect(&backend, &UsbBackend::deviceLeft, this, &QNWirelessUSBUtility::deviceLeft));
    backend.startHotplug();
    // The devices already attached, looked at like arrivals once the caller is back in the event
    // loop; a device reported twice is looked at once.
    QMetaObject::invokeMethod(
        this,
        [this, started = session] {
            if (!monitoring || session != started)
                return;
            for (const UsbDeviceInfo &device : backend.devices())
                deviceArrived(device);
        },
        Qt::QueuedConnection);
    return 0;
}

void QNWirelessUSBUtility::stopMonitoringUSBDevice()
{
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    connections.clear();
    seen.clear();
    watched.clear();
    monitoring = false;
    removeInterruptHandler();
}

void QNWirelessUSBUtility::deviceArrived(const UsbDeviceInfo &device)
{
    if (!monitoring || !seen.insert(device.identity).second)
        return;
    const auto id = QNUSBReadWatchedDeviceID(backend, device);
    if (!id)
        return;
    if (id->model && id->matchKey) {
        if (!models.contains(*id->matchKey))
            return;
        watched.insert(device.identity);
        emit usbTargetDeviceOnline(*id->model);
    } else if (id->productID == massStorageProductID) {
        releases.emplace_back([names = models] {
            Clock::current().sleepFor(massStorageReleaseDelay);
            massStorageController::releaseMassStorageModes(names);
        });
    }
}

void QNWirelessUSBUtility::deviceLeft(const UsbDeviceInfo &device)
{
    if (!monitoring || !watched.count(device.identity))
        return;
    stopMonitoringUSBDevice();
    emit usbTargetDeviceOffline();
}

bool QNWirelessUSBUtility::installInterruptHandler()
{
    if (interruptPipe[0] < 0 && pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action
    {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // One handler for the process: a second monitor keeps the first one's.
    if (!interruptHandlerSet) {
        if (sigaction(SIGINT, &action, &previousInterruptAction) != 0)
            return false;
        interruptHandlerSet = true;
    }
    interruptNotifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    connect(interruptNotifier.get(), &QSocketNotifier::activated, this, &QNWirelessUSBUtility::interrupted);
    return true;
}

void QNWirelessUSBUtility::removeInterruptHandler()
{
    interruptNotifier.reset();
    if (interruptHandlerSet.exchange(false))
        sigaction(SIGINT, &previousInterruptAction, nullptr);
}

void QNWirelessUSBUtility::interrupted()
{
    char bytes[64];
    while (::read(interruptPipe[0], bytes, sizeof bytes) > 0) {
    }
    qnLog(QStringLiteral("Interrupted: USB monitoring stopped"));
    stopMonitoringUSBDevice();
}
