#pragma once
#include "UsbBackend.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

class QSocketNotifier;

// Watches the USB bus, while the wizard asks the user to plug the device in, for a device of one
// of the medium's models ("<make> <model>", compared exactly with the device ID's "MFG:" and
// "MDL:" values). Such a device is announced with its model and then watched: when it goes away,
// monitoring stops and that is announced too. A device without a model of product ID 0x2065 is a
// device in mass-storage mode: 3 s later (on the clock, off the main thread) the release command
// is written onto its volume for each model of the list.
//
// An interrupt signal (SIGINT) while monitoring only stops the monitoring: its handler wakes the
// event loop, which stops it. The signals are emitted on the thread that started monitoring.
class QNWirelessUSBUtility : public QObject
{
    Q_OBJECT
public:
    static constexpr uint16_t massStorageProductID = 0x2065;
    static constexpr std::chrono::seconds massStorageReleaseDelay{3};

    explicit QNWirelessUSBUtility(QObject *parent = nullptr);
    QNWirelessUSBUtility(UsbBackend &backend, QObject *parent);
    ~QNWirelessUSBUtility() override;

    // Starts (or restarts) monitoring for these models; the devices already attached are looked
    // at first, from the event loop. 0, or -1 (logged) when the interrupt handler cannot be set up.
    int startMonitoringUSBDevice(const QStringList &modelNames);
    void stopMonitoringUSBDevice();
    bool isMonitoring() const { return monitoring; }

signals:
    // "USBTargetDeviceOnline": a device of the list is attached; its "MDL:" value.
    void usbTargetDeviceOnline(const QString &modelName);
    // "USBTargetDeviceOffline": that device went away.
    void usbTargetDeviceOffline();

private:
    void deviceArrived(const UsbDeviceInfo &device);
    void deviceLeft(const UsbDeviceInfo &device);
    void interrupted();
    bool installInterruptHandler();
    void removeInterruptHandler();

    UsbBackend &backend;
    bool monitoring = false;
    unsigned session = 0;   // counts the starts, so a late look at attached devices can tell its own
    QStringList models;
    std::set<quint64> seen;      // devices looked at in this monitoring
    std::set<quint64> watched;   // announced devices
    std::vector<QMetaObject::Connection> connections;
    std::unique_ptr<QSocketNotifier> interruptNotifier;
    std::vector<std::thread> releases;
};
