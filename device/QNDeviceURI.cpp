/*
 * Builds device URIs from their parts, percent-encoding text byte by byte through one helper whose
 * set of plain characters each caller chooses.
 */
#include "QNDeviceURI.h"

#include <QByteArray>
#include <cstring>

namespace {

QString percentEncode(const QString &text, const char *unreserved)
{
    const QByteArray bytes = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Made unsigned because a plain char may be negative, which would break the range tests
        // and the index into hex. The bytes C3 A9 of "é" become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        // Zero is excluded explicitly, since strchr() also matches the terminator and would let a
        // NUL through unescaped.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           (byte < 0x80 && byte != 0 && std::strchr(unreserved, byte));
        if (plain) {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

}   // namespace

std::optional<QString> QNCreateEscapedURIComponent(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    // "~" and the separators "/", "?" and "=" are left out of the plain set.
    return percentEncode(text, "-._!$&'()*+,;:@");
}

std::optional<QString> QNCreateDNSSDDeviceURI(const QString &name, const QString &type, const QString &domain)
{
    if (name.isNull() || type.isNull() || domain.isNull())
        return std::nullopt;
    QString uri =
        QStringLiteral("dnssd://") + percentEncode(name, "!$'*-._~") + QLatin1Char('.') + type + domain;
    if (type == QLatin1String("_pdl-datastream._tcp."))
        uri += QLatin1String("/?bidi");
    return uri;
}

QString QNCreateUSBDeviceURI(const QString &make, const QString &model, const QString &serial,
                             uint32_t locationID)
{
    const QString unknown = QStringLiteral("Unknown");
    // The dereferences hold because null texts are replaced first, and a serial that is not empty
    // cannot be null.
    QString uri = QStringLiteral("usb://") + *QNCreateEscapedURIComponent(make.isNull() ? unknown : make) +
                  QLatin1Char('/') + *QNCreateEscapedURIComponent(model.isNull() ? unknown : model);
    if (serial.isEmpty())
        uri += QStringLiteral("?location=") + QString::number(locationID, 16);
    else
        uri += QStringLiteral("?serial=") + *QNCreateEscapedURIComponent(serial);
    return uri;
}
