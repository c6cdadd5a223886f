#pragma once
#include "UsbBackend.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The low level of the tool's USB access: lists printers with their 1284 device ID and serial
// number, claims interface 0 of the one a device URI names, and moves bytes on its bulk pipes.
// Pipe indexes count the claimed setting's endpoints from 1; 0 means none.
class ZAVIUSBCommunicator
{
public:
    explicit ZAVIUSBCommunicator(UsbBackend &backend = UsbBackend::instance());

    // Up to `limit` examined devices as {"deviceInformation": [{"modelName", "serialNumber",
    // "deviceURI"}, ...]}; a device lacking any of the three is left out.
    QVariantMap picupUSBDevice(int limit);
    // 0 with interface 0 of the device of that URI claimed, else 7.
    IOReturn openUSBDevice(const QString &deviceURI);
    IOReturn writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize);
    // `bufSize` is the capacity on entry and the count read on return; an empty read is a
    // success with 0 bytes.
    IOReturn readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize);
    // Clears both bulk pipes' stalls, then releases and closes the interface.
    void closePipes();
    IOReturn clearEndpoints();
    IOReturn clearEndpointStall(uint8_t pipe);

    // The 1284 device ID as key-value pairs; nullopt when the request fails.
    static std::optional<QVariantMap> requestDeviceName(UsbDeviceHandle &device);
    // The USB serial number string; nullopt when there is none or its descriptor is malformed.
    static std::optional<QString> requestSerialNumber(UsbDeviceHandle &device, uint8_t stringIndex);
    // Items at `separator`, each split at `keyValueSeparator` into key and value (items with
    // fewer than two parts are dropped, parts past the second ignored).
    static QVariantMap dictionaryWithString(const QString &text, const QString &separator,
                                            const QString &keyValueSeparator);
    static QString createDeviceURI(const QString &manufacturer, const QString &modelName,
                                   const QString &deviceSerial);

    static constexpr uint16_t kExcludedVendorID = 0x05AC;
    static constexpr IOReturn kOpenFailed = 7;

private:
    void initInstanceVariables();
    IOReturn dealWithDevice(const UsbDeviceInfo &device);
    bool dealWithInterface(UsbDeviceHandle &device);
    void dealWithPipes(const std::vector<UsbEndpointInfo> &endpoints);
    IOReturn selectScannedAlternate(UsbDeviceHandle &device);
    void forgetInterface();
    std::optional<QVariantMap> makeInformationDictionary() const;
    uint8_t endpointAddress(uint8_t pipe) const;

    UsbBackend &backend;
    uint8_t m_bulkPipeOut = 0;
    uint8_t m_bulkPipeIn = 0;
    uint8_t m_intPipeIn = 0;
    uint8_t m_numPipes = 0;
    uint16_t m_maxBulkPacketSize = 0;
    uint16_t m_maxIntPacketSize = 0;
    QString m_serialNumber;
    QString m_vendorName;
    QString m_modelName;
    QString m_deviceURI;
    std::unique_ptr<UsbDeviceHandle> m_inf;
    std::vector<UsbEndpointInfo> mPipes;   // the claimed setting's endpoints, pipe 1 first
    uint8_t mScannedAlternate = 0;
    bool mOpening = false;
};
