#pragma once
#include <QObject>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The USB access the device logic needs, independent of the host's USB stack. Status values are
// 32-bit I/O return codes (0 success).
using IOReturn = int32_t;

constexpr IOReturn kIOReturnSuccess = 0;
constexpr IOReturn kIOReturnError = static_cast<IOReturn>(0xE00002BC);
constexpr IOReturn kIOReturnNoMemory = static_cast<IOReturn>(0xE00002BD);
constexpr IOReturn kIOReturnNoDevice = static_cast<IOReturn>(0xE00002C0);
constexpr IOReturn kIOReturnNotPrivileged = static_cast<IOReturn>(0xE00002C1);
constexpr IOReturn kIOReturnBadArgument = static_cast<IOReturn>(0xE00002C2);
constexpr IOReturn kIOReturnExclusiveAccess = static_cast<IOReturn>(0xE00002C5);
constexpr IOReturn kIOReturnUnsupported = static_cast<IOReturn>(0xE00002C7);
constexpr IOReturn kIOReturnTimeout = static_cast<IOReturn>(0xE00002D6);
constexpr IOReturn kIOReturnNotOpen = static_cast<IOReturn>(0xE00002CD);
constexpr IOReturn kIOReturnNotResponding = static_cast<IOReturn>(0xE00002ED);
constexpr IOReturn kIOReturnAborted = static_cast<IOReturn>(0xE00002EB);
constexpr IOReturn kIOReturnUnderrun = static_cast<IOReturn>(0xE00002E7);
constexpr IOReturn kIOReturnOverrun = static_cast<IOReturn>(0xE00002E8);
constexpr IOReturn kIOReturnDeviceError = static_cast<IOReturn>(0xE00002E9);
constexpr IOReturn kIOReturnNotFound = static_cast<IOReturn>(0xE00002F0);
constexpr IOReturn kIOUSBPipeStalled = static_cast<IOReturn>(0xE000404F);

// One attached device as enumeration sees it.
struct UsbDeviceInfo
{
    quint64 identity = 0;   // unique for the device's attachment; never reused by the backend
    uint16_t vendorID = 0;
    uint16_t productID = 0;
    uint32_t locationID = 0;
    uint8_t manufacturerStringIndex = 0;
    uint8_t productStringIndex = 0;
    uint8_t serialNumberStringIndex = 0;
};

struct UsbEndpointInfo
{
    uint8_t address = 0;        // bit 7 set: IN
    uint8_t transferType = 0;   // 0 control, 1 isochronous, 2 bulk, 3 interrupt
    uint16_t maxPacketSize = 0;
    uint8_t interval = 0;
};

// One alternate setting of one interface.
struct UsbInterfaceInfo
{
    uint8_t interfaceNumber = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0;
    uint8_t interfaceSubClass = 0;
    uint8_t interfaceProtocol = 0;
    std::vector<UsbEndpointInfo> endpoints;
};

struct UsbControlRequest
{
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
};

// An opened device. Time-outs are in milliseconds; 0 waits without limit.
class UsbDeviceHandle
{
public:
    virtual ~UsbDeviceHandle() = default;

    // A control request on the default pipe; `transferred` is the byte count actually moved.
    virtual IOReturn controlRequest(const UsbControlRequest &request, std::span<uint8_t> data,
                                    uint32_t &transferred, uint32_t timeoutMs) = 0;
    virtual IOReturn configurationValue(uint8_t &value) = 0;
    // Every alternate setting of every interface of the active configuration.
    virtual std::vector<UsbInterfaceInfo> interfaces() = 0;
    virtual IOReturn claimInterface(uint8_t interfaceNumber) = 0;
    virtual IOReturn releaseInterface(uint8_t interfaceNumber) = 0;
    virtual IOReturn setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting) = 0;
    // Bulk transfer in the endpoint's direction. A read that times out with no bytes is an empty
    // successful read.
    virtual IOReturn bulkTransfer(uint8_t endpointAddress, std::span<uint8_t> data, uint32_t &transferred,
                                  uint32_t timeoutMs) = 0;
    virtual IOReturn clearHalt(uint8_t endpointAddress) = 0;
};

// The host's USB bus: libusb, or the virtual bus when QN_USB_VIRTUAL_BUS names its socket.
class UsbBackend : public QObject
{
    Q_OBJECT
public:
    static UsbBackend &instance();

    virtual std::vector<UsbDeviceInfo> devices() = 0;
    // kIOReturnExclusiveAccess when another program holds the device.
    virtual std::unique_ptr<UsbDeviceHandle> open(quint64 identity, IOReturn &status) = 0;
    // Starts hot-plug reporting; devices already present are reported as arrivals first.
    virtual void startHotplug() = 0;

signals:
    void deviceArrived(const UsbDeviceInfo &device);
    void deviceLeft(const UsbDeviceInfo &device);
};
