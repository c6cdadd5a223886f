#pragma once
#include "QNUSBController.h"

#include <QStringList>
#include <atomic>

// The printer form of the USB controller used by the PJL exchange: matches the device by the model
// and serial its usb:// URI names (or by its location when it has no serial), opens interface 0,
// and adds transfers with time-outs and a cancel flag.
class QNUSBDeviceController : public QNUSBController
{
public:
    // Needs the strings "VendorName", "ModelName" and either "SerialNumber" or a hexadecimal
    // "LocationID"; null otherwise.
    static std::unique_ptr<QNUSBDeviceController> initWithDeviceURIDict(const QVariantMap &dictionary);

    // 0 (valid) with interface 0 open; kIOReturnExclusiveAccess (invalid) when the matching
    // printer is held by another program; -1 (invalid) otherwise.
    IOReturn openUSBDevice() override;
    void closeUSBDevice();
    IOReturn dealWithDevice(const UsbDeviceInfo &device) override;
    IOReturn dealWithInterface(const UsbDeviceInfo &device, std::unique_ptr<UsbDeviceHandle> &handle,
                               uint8_t interfaceNumber) override;

    static std::optional<QVariantMap> requestDevice(UsbDeviceHandle &device);
    static QStringList requestDeviceCMD(UsbDeviceHandle &device);
    static std::optional<QString> requestVendorName(UsbDeviceHandle &device);
    QString requestDeviceName(UsbDeviceHandle &device) override;

    using QNUSBController::readPipeToBuffer;
    using QNUSBController::writePipeWithBuffer;
    // One bulk IN transfer that waits for the device. It waits at most one second per transfer
    // and then reports an empty read, so the time-out loop above it keeps its own time.
    IOReturn readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize) override;
    // Retries the base write for up to 3 s, pausing between attempts and going on after the
    // bytes already sent; the time-out arguments are not used.
    IOReturn writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize, uint32_t noDataTimeout,
                                 uint32_t completionTimeout);
    // Reads until an empty transfer follows data, the cancel flag is set, or a time-out (whole
    // seconds) passes: kIOReturnBadArgument, with the bytes read so far.
    IOReturn readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize, uint32_t noDataTimeout,
                              uint32_t completionTimeout);

    void clearCancelPipe() { mCancel = 0; }
    void cancelPipe() { mCancel = 1; }
    bool didCanceled() const { return mCancel == 1; }
    void setDeviceCMD(const QStringList &commands) { mDeviceCMD = commands; }
    QStringList deviceCMD() const { return mDeviceCMD; }

private:
    QStringList mDeviceCMD;
    std::atomic<int32_t> mCancel{0};
};
