#pragma once
#include "UsbBackend.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// Finds one USB device, opens one of its interfaces, records its bulk and interrupt pipes and
// moves bytes through them. This base form matches by vendor or location ID and opens the
// vendor-specific interface 2 of a scanner; QNUSBDeviceController is the printer form.
class QNUSBController
{
public:
    QNUSBController();
    virtual ~QNUSBController();
    QNUSBController(const QNUSBController &) = delete;
    QNUSBController &operator=(const QNUSBController &) = delete;

    static std::unique_ptr<QNUSBController> initScannerWithVendorID(uint16_t vendorID);
    static std::unique_ptr<QNUSBController> initScannerWithLocationID(uint32_t locationID);

    // 0 and valid when an interface is open; -1 and invalid when no device matched.
    virtual IOReturn openUSBDevice();
    virtual IOReturn dealWithDevice(const UsbDeviceInfo &device);
    // Claims the interface on the opened device and, when it is the one wanted, keeps it open.
    virtual IOReturn dealWithInterface(const UsbDeviceInfo &device, std::unique_ptr<UsbDeviceHandle> &handle,
                                       uint8_t interfaceNumber);
    void dealWithPipes();

    // Make and model from the device's 1284 ID, joined by one space.
    virtual QString requestDeviceName(UsbDeviceHandle &device);
    static QVariantMap dictionaryWithString(const QString &text, const QString &separator,
                                            const QString &keyValueSeparator);
    // The 1284 ID read for matching: a device-level GET_DEVICE_ID split into key -> value.
    static std::optional<QVariantMap> requestDeviceIDDictionary(UsbDeviceHandle &device);
    // The same from reply bytes: the text from byte 2 up to the end the length field names (at
    // most byte 255), bounded by the bytes received.
    static QVariantMap parseDeviceIDForMatching(std::span<const uint8_t> reply);
    // A string descriptor (language index 0) as UTF-8 of at most bufferSize - 1 bytes.
    static IOReturn getStringDescriptor(UsbDeviceHandle &device, uint8_t index, size_t bufferSize,
                                        QString &text);

    // One bulk OUT transfer (10 s); kIOReturnNotOpen without an open interface.
    virtual IOReturn writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize);
    // One bulk IN transfer (10 s); bufSize returns the bytes read.
    virtual IOReturn readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize);

    IOReturn clearEndpointStall(uint8_t pipeRef);
    void clearEndpoints();
    void closePipes();
    void abortAndResetPipes();

    void setDeviceToValid() { mDeviceValid = true; }
    void setDeviceToInvalid() { mDeviceValid = false; }
    bool deviceIsValid() const { return mDeviceValid; }
    std::optional<QString> deviceName() const { return mDeviceName; }
    std::optional<uint32_t> locationID() const { return m_locationID; }
    std::optional<uint16_t> vendorID() const { return m_vendorID; }
    std::optional<uint16_t> productID() const { return m_productID; }
    std::optional<UsbDeviceInfo> ioService() const { return mIOService; }
    std::optional<QString> serialNumber() const { return m_serialNumber; }
    std::optional<QString> vendorName() const { return mVendorName; }
    uint8_t bulkPipeIn() const { return m_bulkPipeIn; }
    uint8_t bulkPipeOut() const { return m_bulkPipeOut; }
    uint8_t intPipeIn() const { return m_intPipeIn; }
    uint8_t numPipes() const { return m_numPipes; }
    uint32_t maxBulkPacketSize() const { return m_maxBulkPacketSize; }

protected:
    // Each interface number once, in the order listed (alternate settings share a number).
    static std::vector<uint8_t> interfaceNumbers(const std::vector<UsbInterfaceInfo> &interfaces);
    // A bulk transfer on a pipe reference of the open interface.
    IOReturn transfer(uint8_t pipeRef, uint8_t *buffer, uint32_t size, uint32_t &transferred,
                      uint32_t timeoutMs);
    const UsbEndpointInfo *pipe(uint8_t pipeRef) const;
    // GET_INTERFACE on interface 0 and, when it differs, SET_INTERFACE to the setting the open
    // chose. False when a request failed other than by a stall.
    bool restoreAlternateSetting();
    void closeInterface();

    uint8_t m_bulkPipeOut = 0;
    uint8_t m_bulkPipeIn = 0;
    uint8_t m_intPipeIn = 0;
    uint8_t m_numPipes = 0;
    uint32_t m_maxBulkPacketSize = 0;
    uint32_t m_maxIntPacketSize = 0;
    bool mDeviceValid = false;
    std::optional<uint32_t> m_locationID;
    std::optional<uint16_t> m_vendorID;
    std::optional<uint16_t> m_productID;
    std::optional<QString> mDeviceName;
    std::optional<QString> m_serialNumber;
    std::optional<QString> mVendorName;
    std::optional<UsbDeviceInfo> mIOService;
    // The opened device with its claimed interface, the interface's number, the setting chosen
    // and that setting's endpoints (pipe reference n is endpoint n - 1).
    std::unique_ptr<UsbDeviceHandle> m_inf;
    uint8_t mInterfaceNumber = 0;
    uint8_t mAlternateSetting = 0;
    std::vector<UsbEndpointInfo> mPipes;
};
