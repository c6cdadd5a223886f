/*
 * Answers questions about one discovered service from its name, type, domain, addresses and TXT
 * record. The make and model readers choose a key by service type, then share txtText with the
 * note and image format readers. A null service or an unusable value gives nullopt, or false for
 * the format test, so callers need no check first.
 */
#include "QNNetService.h"

#include "QNDeviceURI.h"

#include <QStringDecoder>

namespace {

enum class Field
{
    Make,
    Model
};

// The TXT key that holds a field for a service type; null for types outside the table.
QByteArray txtKey(const QString &type, Field field)
{
    if (type == QLatin1String("_pdl-datastream._tcp.") || type == QLatin1String("_printer._tcp.") ||
        type == QLatin1String("_ipp._tcp."))
        return field == Field::Make ? QByteArrayLiteral("usb_MFG") : QByteArrayLiteral("usb_MDL");
    if (type == QLatin1String("_scanner._tcp."))
        return field == Field::Make ? QByteArrayLiteral("mfg") : QByteArrayLiteral("mdl");
    // The empty key makes txtText give nullopt, so an unlisted type reads as having no make or
    // model.
    return QByteArray();
}

std::optional<QString> txtText(const DnssdService *service, const QByteArray &key)
{
    if (!service || !service->isResolved() || key.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> value = service->txtRecord().value(key);
    if (!value)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the value an error instead of input held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(*value);
    if (decoder.hasError())
        return std::nullopt;
    // A key present with an empty value gives a non-null empty string, distinct from the nullopt
    // of an absent key.
    return text.isNull() ? QStringLiteral("") : text;
}

}   // namespace

std::optional<QString> QNNetServiceCopyDeviceURI(const DnssdService *service)
{
    if (!service)
        return std::nullopt;
    return QNCreateDNSSDDeviceURI(service->name(), service->type(), service->domain());
}

std::optional<QString> QNNetServiceCopyManufacturer(const DnssdService *service)
{
    return service ? txtText(service, txtKey(service->type(), Field::Make)) : std::nullopt;
}

std::optional<QString> QNNetServiceCopyModel(const DnssdService *service)
{
    return service ? txtText(service, txtKey(service->type(), Field::Model)) : std::nullopt;
}

std::optional<QString> QNNetServiceCopyNote(const DnssdService *service)
{
    return txtText(service, QByteArrayLiteral("note"));
}

std::optional<QStringList> QNNetServiceCopyIPAddressList(const DnssdService *service)
{
    if (!service || service->addresses().isEmpty())
        return std::nullopt;
    return service->addresses();
}

bool QNNetServiceSupportsURF(const DnssdService *service)
{
    const std::optional<QString> pdl = txtText(service, QByteArrayLiteral("pdl"));
    return pdl && pdl->contains(QLatin1String("image/urf"), Qt::CaseInsensitive);
}
