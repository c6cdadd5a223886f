#include "VirtualBusProtocol.h"

#include <QCborValue>
#include <QtEndian>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace VirtualBus {

QByteArray encodeFrame(const QCborMap &message)
{
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

void FrameReader::append(QByteArrayView bytes)
{
    buffer.append(bytes.data(), bytes.size());
}

std::optional<QCborMap> FrameReader::next()
{
    if (isBroken || buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxFrameBody) {
        isBroken = true;
        return std::nullopt;
    }
    if (buffer.size() - 4 < qsizetype(length))
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(buffer.mid(4, length), &error);
    buffer.remove(0, 4 + length);
    if (error.error != QCborError::NoError || !value.isMap()) {
        isBroken = true;
        return std::nullopt;
    }
    return value.toMap();
}

namespace {

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}   // namespace

bool writeFrame(int fd, const QCborMap &message)
{
    const QByteArray frame = encodeFrame(message);
    return writeAll(fd, frame.constData(), size_t(frame.size()));
}

bool readFrame(int fd, QCborMap &message)
{
    char header[4];
    if (!readAll(fd, header, sizeof header))
        return false;
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > kMaxFrameBody)
        return false;
    QByteArray body(qsizetype(length), '\0');
    if (!readAll(fd, body.data(), length))
        return false;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return false;
    message = value.toMap();
    return true;
}

QCborMap encodeDevice(const UsbDeviceInfo &device)
{
    return QCborMap{{QStringLiteral("identity"), qint64(device.identity)},
                    {QStringLiteral("vendorID"), device.vendorID},
                    {QStringLiteral("productID"), device.productID},
                    {QStringLiteral("locationID"), qint64(device.locationID)},
                    {QStringLiteral("manufacturerIndex"), device.manufacturerStringIndex},
                    {QStringLiteral("productIndex"), device.productStringIndex},
                    {QStringLiteral("serialIndex"), device.serialNumberStringIndex}};
}

UsbDeviceInfo decodeDevice(const QCborMap &map)
{
    UsbDeviceInfo device;
    device.identity = quint64(map.value(QStringLiteral("identity")).toInteger());
    device.vendorID = uint16_t(map.value(QStringLiteral("vendorID")).toInteger());
    device.productID = uint16_t(map.value(QStringLiteral("productID")).toInteger());
    device.locationID = uint32_t(map.value(QStringLiteral("locationID")).toInteger());
    device.manufacturerStringIndex = uint8_t(map.value(QStringLiteral("manufacturerIndex")).toInteger());
    device.productStringIndex = uint8_t(map.value(QStringLiteral("productIndex")).toInteger());
    device.serialNumberStringIndex = uint8_t(map.value(QStringLiteral("serialIndex")).toInteger());
    return device;
}

QCborArray encodeInterfaces(const std::vector<UsbInterfaceInfo> &interfaces)
{
    QCborArray array;
    for (const UsbInterfaceInfo &interface : interfaces) {
        QCborArray endpoints;
        for (const UsbEndpointInfo &endpoint : interface.endpoints)
            endpoints.append(QCborArray{endpoint.address, endpoint.transferType, endpoint.maxPacketSize,
                                        endpoint.interval});
        array.append(QCborMap{{QStringLiteral("number"), interface.interfaceNumber},
                              {QStringLiteral("alternate"), interface.alternateSetting},
                              {QStringLiteral("class"), interface.interfaceClass},
                              {QStringLiteral("subclass"), interface.interfaceSubClass},
                              {QStringLiteral("protocol"), interface.interfaceProtocol},
                              {QStringLiteral("endpoints"), endpoints}});
    }
    return array;
}

std::vector<UsbInterfaceInfo> decodeInterfaces(const QCborArray &array)
{
    std::vector<UsbInterfaceInfo> interfaces;
    for (const QCborValue &value : array) {
        const QCborMap map = value.toMap();
        UsbInterfaceInfo interface;
        interface.interfaceNumber = uint8_t(map.value(QStringLiteral("number")).toInteger());
        interface.alternateSetting = uint8_t(map.value(QStringLiteral("alternate")).toInteger());
        interface.interfaceClass = uint8_t(map.value(QStringLiteral("class")).toInteger());
        interface.interfaceSubClass = uint8_t(map.value(QStringLiteral("subclass")).toInteger());
        interface.interfaceProtocol = uint8_t(map.value(QStringLiteral("protocol")).toInteger());
        for (const QCborValue &e : map.value(QStringLiteral("endpoints")).toArray()) {
            const QCborArray fields = e.toArray();
            interface.endpoints.push_back(
                {uint8_t(fields.at(0).toInteger()), uint8_t(fields.at(1).toInteger()),
                 uint16_t(fields.at(2).toInteger()), uint8_t(fields.at(3).toInteger())});
        }
        interfaces.push_back(std::move(interface));
    }
    return interfaces;
}

}   // namespace VirtualBus
