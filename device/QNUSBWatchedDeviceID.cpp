/*
 * Turns a device's GET_DEVICE_ID reply into a small identity. The reader opens the device, sends
 * the request and passes the bytes received to the parser, then adds the product ID from the
 * device info.
 */
#include "QNUSBWatchedDeviceID.h"

#include "QNUSBDeviceSearch.h"

#include <QByteArray>
#include <array>

namespace {

constexpr uint16_t kExcludedVendor = 0x05AC;
constexpr uint32_t kRequestTimeoutMs = 5000;

}   // namespace

QNUSBWatchedDeviceID QNUSBParseWatchedDeviceID(QByteArrayView reply)
{
    QNUSBWatchedDeviceID id;
    id.model = QNUSBSearchDeviceIDValue(reply, "MDL:");
    const auto make = QNUSBSearchDeviceIDValue(reply, "MFG:");
    // A reply with "MFG:Acme;MDL:X1;" gives "Acme X1"; with no make, the model is still kept.
    if (make && id.model)
        id.matchKey = *make + QLatin1Char(' ') + *id.model;
    return id;
}

std::optional<QNUSBWatchedDeviceID> QNUSBReadWatchedDeviceID(UsbBackend &backend, const UsbDeviceInfo &device)
{
    if (device.vendorID == kExcludedVendor)
        return std::nullopt;
    IOReturn status = kIOReturnSuccess;
    const auto handle = backend.open(device.identity, status);
    if (!handle)
        return std::nullopt;
    std::array<uint8_t, 256> buffer{};
    uint32_t transferred = 0;
    QNUSBWatchedDeviceID id;
    if (handle->controlRequest({0xA1, 0, 0, 0}, buffer, transferred, kRequestTimeoutMs) == kIOReturnSuccess)
        id = QNUSBParseWatchedDeviceID(QByteArrayView(reinterpret_cast<const char *>(buffer.data()),
                                                      std::min<size_t>(transferred, buffer.size())));
    // Set after parsing, because assigning the parsed result replaces the whole struct and would
    // reset this to 0.
    id.productID = device.productID;
    return id;
}
