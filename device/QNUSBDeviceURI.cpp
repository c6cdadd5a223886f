#include "QNUSBDeviceURI.h"

#include "QNDeviceID.h"
#include "QNDeviceURI.h"

#include <QStringDecoder>
#include <vector>

namespace {

constexpr uint32_t kRequestTimeoutMs = 60000;
constexpr uint8_t kGetDeviceID = 0;
constexpr uint8_t kGetDescriptor = 6;
constexpr size_t kDeviceIDBufferSize = 256;
constexpr size_t kDeviceDescriptorSize = 18;
constexpr size_t kStringDescriptorBufferSize = 258;

// The big-endian length at the start of a device ID reply, or -1 when fewer than two bytes came.
int replyLength(const std::vector<uint8_t> &buffer, uint32_t transferred)
{
    if (transferred < 2 || buffer.size() < 2)
        return -1;
    return (buffer[0] << 8) | buffer[1];
}

// The ID text of a reply: (length field - 2) bytes after the field, never more than were received.
// Null when there is none or it is not UTF-8.
QString deviceIDText(const std::vector<uint8_t> &buffer, uint32_t transferred)
{
    const int length = replyLength(buffer, transferred);
    if (length < 2)
        return QString();
    const size_t received = std::min<size_t>(transferred, buffer.size());
    const size_t count = std::min<size_t>(static_cast<size_t>(length) - 2, received - 2);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(buffer.data() + 2, static_cast<qsizetype>(count)));
    if (decoder.hasError())
        return QString();
    return text.isNull() ? QStringLiteral("") : text;
}

// GET_DEVICE_ID with `length` bytes; false when the request fails.
bool requestDeviceID(UsbDeviceHandle &device, const UsbControlRequest &request, std::vector<uint8_t> &buffer,
                     uint32_t &transferred)
{
    transferred = 0;
    if (device.controlRequest(request, buffer, transferred, kRequestTimeoutMs) != kIOReturnSuccess)
        return false;
    transferred = std::min<uint32_t>(transferred, static_cast<uint32_t>(buffer.size()));
    return true;
}

// A value counts as present only when it holds text.
std::optional<QString> presentValue(const QString &deviceID, const char *key, const char *alternativeKey)
{
    std::optional<QString> value =
        QNDeviceIDCopyValue(deviceID, QString::fromLatin1(key), QString::fromLatin1(alternativeKey));
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

}   // namespace

IOReturn QNUSBCopyStringDescriptor(UsbDeviceHandle &device, uint8_t index, QString &text)
{
    text = QString();
    if (index == 0)
        return -1;
    std::vector<uint8_t> buffer(kStringDescriptorBufferSize);
    uint32_t transferred = 0;
    const UsbControlRequest request{0x80, kGetDescriptor, static_cast<uint16_t>(0x0300 + index), 0x0409};
    const IOReturn status = device.controlRequest(request, buffer, transferred, kRequestTimeoutMs);
    if (status != kIOReturnSuccess)
        return status;
    const size_t received = std::min<size_t>(transferred, buffer.size());
    if (received < 2 || buffer[0] < 2)
        return kIOReturnSuccess;
    const size_t units = std::min<size_t>(buffer[0] - 2, received - 2) / 2;
    QString decoded;
    decoded.reserve(static_cast<qsizetype>(units));
    for (size_t i = 0; i < units; ++i)
        decoded += QChar(static_cast<char16_t>(buffer[2 + 2 * i] | (buffer[3 + 2 * i] << 8)));
    text = decoded;
    return kIOReturnSuccess;
}

std::optional<QNUSBDeviceIdentity> QNUSBCopyDeviceIdentity(UsbDeviceHandle &interface0)
{
    uint8_t configuration = 1;
    if (interface0.configurationValue(configuration) != kIOReturnSuccess)
        return std::nullopt;
    std::optional<UsbInterfaceInfo> printer;
    for (const UsbInterfaceInfo &info : interface0.interfaces())
        if (info.interfaceNumber == 0) {
            printer = info;
            break;
        }
    if (!printer)
        return std::nullopt;

    // A device that reports configuration 0 (unconfigured) is asked about configuration index 0.
    const UsbControlRequest getDeviceID{
        0xA1, kGetDeviceID, static_cast<uint16_t>(configuration ? configuration - 1 : 0),
        static_cast<uint16_t>(printer->interfaceNumber * 256 + printer->alternateSetting)};
    std::vector<uint8_t> buffer(kDeviceIDBufferSize);
    uint32_t transferred = 0;
    if (!requestDeviceID(interface0, getDeviceID, buffer, transferred))
        return std::nullopt;
    QString deviceID;
    const int length = replyLength(buffer, transferred);
    if (length >= 0 && length <= 253) {
        deviceID = deviceIDText(buffer, transferred);
    } else if (length > 253) {
        // A long ID: ask again for all of it.
        std::vector<uint8_t> longBuffer(static_cast<size_t>(length));
        if (requestDeviceID(interface0, getDeviceID, longBuffer, transferred))
            deviceID = deviceIDText(longBuffer, transferred);
    }

    std::optional<QString> model = presentValue(deviceID, "MDL:", "MODEL:");
    std::optional<QString> make = presentValue(deviceID, "MFG:", "MANUFACTURER:");
    std::optional<QString> serial = presentValue(deviceID, "SERN:", "SN:");

    if (!model || !make || !serial) {
        std::vector<uint8_t> descriptor(kDeviceDescriptorSize);
        uint32_t received = 0;
        const UsbControlRequest getDeviceDescriptor{0x80, kGetDescriptor, 0x0100, 0};
        if (interface0.controlRequest(getDeviceDescriptor, descriptor, received, kRequestTimeoutMs) !=
                kIOReturnSuccess ||
            received < kDeviceDescriptorSize)
            return std::nullopt;
        const uint8_t manufacturerIndex = descriptor[14];
        const uint8_t productIndex = descriptor[15];
        const uint8_t serialIndex = descriptor[16];

        // Only the outcome of the last string read decides whether the URI is given up.
        IOReturn lastRead = kIOReturnSuccess;
        const QString unknown = QStringLiteral("Unknown");
        QString text;
        if (!model) {
            lastRead = QNUSBCopyStringDescriptor(interface0, productIndex, text);
            model = lastRead == kIOReturnSuccess && !text.isEmpty() ? text : unknown;
        }
        if (!make) {
            lastRead = QNUSBCopyStringDescriptor(interface0, manufacturerIndex, text);
            make = lastRead == kIOReturnSuccess && !text.isEmpty() ? text : unknown;
        }
        if (!serial) {
            // Without a serial string the URI names the location, which the PJL agent can match;
            // the location written as a serial would never equal the device's serial.
            if (serialIndex == 0) {
                serial = QString();
            } else {
                lastRead = QNUSBCopyStringDescriptor(interface0, serialIndex, text);
                serial = text;
            }
        }
        if (lastRead != kIOReturnSuccess)
            return std::nullopt;
    }
    return QNUSBDeviceIdentity{*make, *model, *serial};
}

std::optional<QString> QNUSBCopyDeviceURI(UsbDeviceHandle &interface0, uint32_t locationID)
{
    const std::optional<QNUSBDeviceIdentity> identity = QNUSBCopyDeviceIdentity(interface0);
    if (!identity)
        return std::nullopt;
    return QNCreateUSBDeviceURI(identity->make, identity->model, identity->serial, locationID);
}
