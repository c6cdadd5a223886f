#pragma once
#include "DnssdService.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

// The keys of a device record.
namespace QNDeviceKey {
inline const QString displayName = QStringLiteral("display name");
inline const QString modelName = QStringLiteral("model name");
inline const QString bonjourServiceType = QStringLiteral("bonjour service type");
inline const QString usbMFG = QStringLiteral("USB_MFG");
inline const QString usbMDL = QStringLiteral("USB_MDL");
inline const QString location = QStringLiteral("location");
inline const QString isUSB = QStringLiteral("is USB");
inline const QString isNetwork = QStringLiteral("is Network");
inline const QString deviceURI = QStringLiteral("device URI");
inline const QString ipAddressList = QStringLiteral("IP address list");
// Tamsin's record only.
inline const QString locationID = QStringLiteral("locationID");
inline const QString isEnableAirPrint = QStringLiteral("is enable AirPrint");
inline const QString connectedDeviceTypeByUSB = QStringLiteral("connected device type by USB");
}   // namespace QNDeviceKey

// Builds device records: flat immutable dictionaries describing one device found on the network or
// on USB. Every key of the record's form is always present; unavailable texts are "".
class QNDevice
{
public:
    // Ondara's record has "model name"; Tamsin's has none but "locationID", "is enable AirPrint" and,
    // for USB devices, "connected device type by USB".
    enum class Form
    {
        Ondara,
        Tamsin
    };

    // The network form from a (resolved) service, known under `types`. `service` may be null.
    static QVariantMap initWithService(const DnssdService *service, const QStringList &types,
                                       Form form = Form::Ondara);

    // Ondara's USB form. When any of the three is missing, every text is "".
    static QVariantMap initWithUsbMFG(const std::optional<QString> &make, const std::optional<QString> &model,
                                      const std::optional<QString> &deviceURI);
    // Tamsin's USB form. When make, model, URI or location ID is missing, every text is "" and
    // "locationID" is 0. An invalid `deviceTypeByUSB` leaves its key out.
    static QVariantMap initWithUsbMFG(const std::optional<QString> &make, const std::optional<QString> &model,
                                      const std::optional<QString> &deviceURI,
                                      std::optional<uint32_t> locationID, const QVariant &deviceTypeByUSB);

    // The computer's user-visible name, the "location" of USB devices.
    static QString hostLocation();
};
