// Reads "usb://" and "dnssd://" device URIs, and checks that a usb:// URI written from a make,
// model and serial reads back to the same three.
// Input: NUL-separated parts: a URI to read, then make, model, serial and the vendor name a
// dnssd:// reading strips.
#include "QNDeviceURI.h"
#include "QNMonitorAgent.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const auto part = [&](qsizetype i) {
        return i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString();
    };

    QNMonitorAgent agent;
    agent.setVendorName(part(4));
    agent.getDictWithDeviceURI(part(0));
    agent.getDictWithDeviceURI(QString::fromLatin1(parts.at(0)));
    for (const char *type : {"_pdl-datastream._tcp.", "_ipp._tcp."})
        if (const std::optional<QString> uri =
                QNCreateDNSSDDeviceURI(part(1), QString::fromLatin1(type), QStringLiteral("local.")))
            agent.getDictWithDeviceURI(*uri);

    // A missing make or model is written "Unknown".
    const auto orUnknown = [](const QString &text) {
        return text.isNull() ? QStringLiteral("Unknown") : text;
    };
    const QString make = part(1), model = part(2), serial = part(3);
    const uint32_t location = uint32_t(size) * 2654435761u;
    const std::optional<QVariantMap> read =
        agent.getDictWithDeviceURI(QNCreateUSBDeviceURI(make, model, serial, location));
    if (!read || read->value(QStringLiteral("VendorName")).toString() != orUnknown(make) ||
        read->value(QStringLiteral("ModelName")).toString() != orUnknown(model))
        __builtin_trap();
    if (serial.isEmpty()
            ? read->value(QStringLiteral("LocationID")).toString() != QString::number(location, 16)
            : read->value(QStringLiteral("SerialNumber")).toString() != serial)
        __builtin_trap();
    return 0;
}
