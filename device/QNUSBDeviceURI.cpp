#include "QNUSBDeviceURI.h"

#include <QtEndian>
#include <vector>

namespace {

constexpr uint32_t kNoDataTimeoutMs = 60000;

// The value after the first occurrence of the key (any letter case), leading spaces skipped, up
// to the next ";"; the alternative key is tried only when the first is absent.
std::optional<QString> deviceIDValue(const QString &deviceID, const QString &key, const QString &alternative)
{
    qsizetype at = deviceID.indexOf(key, 0, Qt::CaseInsensitive);
    qsizetype start = at + key.size();
    if (at < 0) {
        at = deviceID.indexOf(alternative, 0, Qt::CaseInsensitive);
        if (at < 0)
            return std::nullopt;
        start = at + alternative.size();
    }
    while (start < deviceID.size() && deviceID.at(start) == QLatin1Char(' '))
        ++start;
    const qsizetype end = deviceID.indexOf(QLatin1Char(';'), start);
    return deviceID.mid(start, end < 0 ? -1 : end - start);
}

QString escapeComponent(const QString &text)
{
    static const QByteArray allowed = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");
    QString escaped = QString::fromLatin1(text.toUtf8().toPercentEncoding(allowed));
    return escaped.replace(QLatin1Char('~'), QLatin1String("%7E"));
}

// GET_DEVICE_ID on the printer interface; the ID text bounded by the bytes received.
std::optional<QString> readDeviceID(UsbDeviceHandle &handle, uint16_t value, uint16_t index, bool &failed)
{
    std::vector<uint8_t> buffer(256);
    uint32_t received = 0;
    failed = handle.controlRequest({0xA1, 0, value, index}, buffer, received, kNoDataTimeoutMs) !=
             kIOReturnSuccess;
    if (failed || received < 2)
        return std::nullopt;
    uint32_t length = qFromBigEndian<uint16_t>(buffer.data());
    if (length > 253) {
        buffer.assign(length, 0);
        failed = handle.controlRequest({0xA1, 0, value, index}, buffer, received, kNoDataTimeoutMs) !=
                 kIOReturnSuccess;
        if (failed || received < 2)
            return std::nullopt;
        length = qFromBigEndian<uint16_t>(buffer.data());
    }
    if (length < 2)
        return std::nullopt;
    length = std::min(length, received);
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer.data()) + 2, qsizetype(length) - 2);
}

}   // namespace

IOReturn QNUSBCopyStringDescriptor(UsbDeviceHandle &device, uint8_t index, QString &text)
{
    text = QString();
    if (index == 0)
        return -1;
    std::vector<uint8_t> buffer(258);
    uint32_t received = 0;
    const IOReturn status = device.controlRequest({0x80, 6, uint16_t(0x0300 + index), 0x0409}, buffer,
                                                  received, kNoDataTimeoutMs);
    if (status != kIOReturnSuccess || received < 2 || buffer[0] < 2)
        return status;
    const uint32_t length = std::min<uint32_t>(buffer[0], received);
    text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.data() + 2), qsizetype(length - 2) / 2);
    return status;
}

std::optional<QString> QNUSBCopyDeviceURI(UsbDeviceHandle &interface0, uint32_t locationID)
{
    uint8_t configuration = 1;
    if (interface0.configurationValue(configuration) != kIOReturnSuccess)
        return std::nullopt;
    const auto interfaces = interface0.interfaces();
    const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                    [](const UsbInterfaceInfo &info) { return info.interfaceNumber == 0; });
    if (found == interfaces.end())
        return std::nullopt;
    bool failed = false;
    const auto deviceID =
        readDeviceID(interface0, uint16_t(configuration - 1),
                     uint16_t(found->interfaceNumber * 256 + found->alternateSetting), failed);
    if (failed)
        return std::nullopt;
    std::optional<QString> model, make, serial;
    if (deviceID) {
        model = deviceIDValue(*deviceID, QStringLiteral("MDL:"), QStringLiteral("MODEL:"));
        make = deviceIDValue(*deviceID, QStringLiteral("MFG:"), QStringLiteral("MANUFACTURER:"));
        serial = deviceIDValue(*deviceID, QStringLiteral("SERN:"), QStringLiteral("SN:"));
    }
    bool serialIsLocation = false;
    if (!model || !make || !serial) {
        std::vector<uint8_t> descriptor(18);
        uint32_t received = 0;
        if (interface0.controlRequest({0x80, 6, 0x0100, 0}, descriptor, received, kNoDataTimeoutMs) !=
                kIOReturnSuccess ||
            received < 18)
            return std::nullopt;
        const auto fromString = [&](uint8_t index) -> std::optional<QString> {
            QString text;
            if (QNUSBCopyStringDescriptor(interface0, index, text) != kIOReturnSuccess || text.isEmpty())
                return std::nullopt;
            return text;
        };
        if (!model)
            model = fromString(descriptor[15]).value_or(QStringLiteral("Unknown"));
        if (!make)
            make = fromString(descriptor[14]).value_or(QStringLiteral("Unknown"));
        if (!serial) {
            if (descriptor[16] == 0) {
                serialIsLocation = true;
            } else {
                serial = fromString(descriptor[16]);
                if (!serial)
                    return std::nullopt;
            }
        }
    }
    QString uri =
        QStringLiteral("usb://") + escapeComponent(*make) + QLatin1Char('/') + escapeComponent(*model);
    if (serialIsLocation)
        return uri + QStringLiteral("?serial=") + QString::number(locationID, 16);
    return uri + QStringLiteral("?serial=") + escapeComponent(*serial);
}
