/*
 * Reads device URIs back into a dictionary of vendor, model, location and serial, and gives fixed
 * answers to the device calls. The vendor name is shared state behind a mutex; for "dnssd" URIs it
 * decides where the vendor ends and the model begins. The device calls contact no device: each
 * resets its cancel state, and those with a result return a constant.
 */
#include "QNMonitorAgent.h"

#include <QStringList>
#include <QUrl>

QNMonitorAgent::QNMonitorAgent() = default;
QNMonitorAgent::~QNMonitorAgent() = default;

QString QNMonitorAgent::vendorName() const
{
    std::lock_guard lock(vendorNameMutex);
    return mVendorName;
}

void QNMonitorAgent::setVendorName(const QString &vendorName)
{
    std::lock_guard lock(vendorNameMutex);
    mVendorName = vendorName;
}

std::optional<QVariantMap> QNMonitorAgent::getDictWithDeviceURI(const QString &deviceURI) const
{
    const qsizetype schemeEnd = deviceURI.indexOf(QLatin1String("://"));
    // Zero means an empty scheme, which is refused like a missing separator.
    if (schemeEnd <= 0)
        return std::nullopt;
    const QString scheme = deviceURI.left(schemeEnd);
    // Split at the separators first and decode each piece afterwards, so an encoded "/", "?" or
    // "=" inside a make, model or serial stays part of it.
    const auto decode = [](const QString &piece) { return QUrl::fromPercentEncoding(piece.toUtf8()); };
    const QStringList parts = deviceURI.mid(schemeEnd + 3).split(QLatin1Char('/'));

    QVariantMap result;
    if (scheme == QLatin1String("usb")) {
        result.insert(QStringLiteral("Location"), QStringLiteral("USB"));
        result.insert(QStringLiteral("VendorName"), decode(parts.at(0)));
        if (parts.size() > 1) {
            const QStringList pieces = parts.at(1).split(QLatin1Char('?'));
            result.insert(QStringLiteral("ModelName"), decode(pieces.at(0)));
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                const QStringList item = pieces.at(i).split(QLatin1Char('='));
                if (item.size() != 2)
                    continue;
                // A device without a serial is named by where it is attached.
                const bool location = item.at(0) == QLatin1String("location");
                result.insert(location ? QStringLiteral("LocationID") : QStringLiteral("SerialNumber"),
                              decode(item.at(1)));
            }
        }
    } else if (scheme == QLatin1String("dnssd")) {
        // "Acme%20X1._pdl-datastream._tcp.local." gives five labels, the last one empty because of
        // the final dot, so the second to last is "local".
        const QStringList labels = decode(parts.at(0)).split(QLatin1Char('.'));
        if (labels.size() < 3)
            return std::nullopt;
        result.insert(QStringLiteral("Location"), labels.at(labels.size() - 2));
        // Copied once under the lock, so the test, the stored value and the cut agree even if
        // another thread sets a new name meanwhile.
        const QString vendor = vendorName();
        QString modelText = labels.at(0);
        if (!vendor.isEmpty() && modelText.startsWith(vendor)) {
            result.insert(QStringLiteral("VendorName"), vendor);
            // The extra 1 skips the separator after the vendor: "Acme X1" loses five characters
            // and leaves "X1".
            modelText = modelText.mid(vendor.size() + 1);
        } else {
            result.insert(QStringLiteral("VendorName"), QString());
        }
        // Drops words that open or close a bracket, so "X1 [2F 3A]" becomes "X1". If no word
        // remains, the model key is left out.
        QStringList words;
        for (const QString &word : modelText.split(QLatin1Char(' ')))
            if (word != QLatin1String(" ") && !word.startsWith(QLatin1Char('[')) &&
                !word.endsWith(QLatin1Char(']')) && !word.startsWith(QLatin1Char('.')))
                words.append(word);
        if (!words.isEmpty())
            result.insert(QStringLiteral("ModelName"), words.join(QLatin1Char(' ')));
    } else {
        return std::nullopt;
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

// Ignores the command and returns 1 after resetting the cancel state.
IOReturn QNMonitorAgent::sendPJLCommandWithCommand(const QByteArray &)
{
    clearCancelSendPJLCommand();
    return 1;
}

IOReturn QNMonitorAgent::sendNullBufferAndPJLCommandWithCommand(const QByteArray &)
{
    clearCancelSendPJLCommand();
    return 1;
}

std::optional<QString> QNMonitorAgent::getSerialNumberFromDevice()
{
    clearCancelGetDeviceInformation();
    return std::nullopt;
}

// Shares its cancel state with the property, colour order and polling-off calls below, so any of
// them clears a pending cancel for all. The serial number call uses a separate one.
std::optional<QVariantMap> QNMonitorAgent::pollDeviceStatusWithModelType(int, int, int)
{
    clearCancelGetDeviceStatus();
    return std::nullopt;
}

std::optional<QVariantMap> QNMonitorAgent::getDeviceProperty()
{
    clearCancelGetDeviceStatus();
    return std::nullopt;
}

std::optional<QVariantMap> QNMonitorAgent::getDeviceColorOrder()
{
    clearCancelGetDeviceStatus();
    return std::nullopt;
}

void QNMonitorAgent::turnOffPollingDeviceStatusWithModelType(int, int, int)
{
    clearCancelGetDeviceStatus();
}
