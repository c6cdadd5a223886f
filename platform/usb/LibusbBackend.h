#pragma once
#include "UsbBackend.h"

#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>

struct libusb_context;
struct libusb_device;

// The host's USB bus through libusb-1.0. libusb's file descriptors are watched on the event loop
// of the thread owning this object; hot-plug callbacks only queue their work, which runs on that
// loop after libusb has returned.
class LibusbBackend : public UsbBackend
{
    Q_OBJECT
public:
    LibusbBackend();
    ~LibusbBackend() override;

    std::vector<UsbDeviceInfo> devices() override;
    std::unique_ptr<UsbDeviceHandle> open(quint64 identity, IOReturn &status) override;
    void startHotplug() override;

    // Called by libusb from inside its event handling.
    void queueHotplugEvent(libusb_device *device, bool arrived);
    void addPollDescriptor(int fd, short events);
    void removePollDescriptor(int fd);

private:
    struct Known
    {
        libusb_device *device;   // one reference held while known
        UsbDeviceInfo info;
    };
    struct PendingEvent
    {
        libusb_device *device;   // one reference held while pending
        bool arrived;
    };

    // Looks the device up, adding it with a new identity when unknown. Caller holds the mutex.
    const Known *remember(libusb_device *device);
    void processHotplugEvents();
    void handleEvents();
    void watchDescriptor(int fd, short events);
    void unwatchDescriptor(int fd);

    libusb_context *context = nullptr;
    std::mutex mutex;
    std::vector<Known> known;
    std::vector<PendingEvent> pending;
    quint64 nextIdentity = 1;
    bool hotplugStarted = false;
    int hotplugHandle = 0;
    std::map<int, std::unique_ptr<QSocketNotifier>> readNotifiers;
    std::map<int, std::unique_ptr<QSocketNotifier>> writeNotifiers;
    QTimer timeoutTimer;
};
