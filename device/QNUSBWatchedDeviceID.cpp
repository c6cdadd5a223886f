#include "QNUSBWatchedDeviceID.h"

#include <QByteArray>
#include <array>

namespace {

constexpr uint16_t kExcludedVendor = 0x05AC;
constexpr qsizetype kMaxValueLength = 256;
constexpr uint32_t kRequestTimeoutMs = 5000;

// The value after the first `key` up to '"', ';' or the end; nullopt when the key is missing or
// the value is too long.
std::optional<QString> valueOf(QByteArrayView id, QByteArrayView key)
{
    const qsizetype at = id.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView rest = id.sliced(at + key.size());
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '"' && rest[end] != ';')
        ++end;
    if (end > kMaxValueLength)
        return std::nullopt;
    return QString::fromUtf8(rest.first(end));
}

}   // namespace

QNUSBWatchedDeviceID QNUSBParseWatchedDeviceID(QByteArrayView reply)
{
    QNUSBWatchedDeviceID id;
    if (reply.size() <= 2)
        return id;
    QByteArrayView text = reply.sliced(2);
    // The ID is text: a NUL ends it, as in a buffer the device filled only in part.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text = text.first(nul);
    id.model = valueOf(text, "MDL:");
    const auto make = valueOf(text, "MFG:");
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
    id.productID = device.productID;
    return id;
}
