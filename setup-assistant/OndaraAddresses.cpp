/*
 * Builds the web addresses for online registration, the thank-you page and the FAQ, and tells
 * whether an application is installed. Each address has two functions: one gathers the base,
 * locale and other values from the settings, the distribution and the device, the other only joins
 * the values it is given. An empty base or format gives an empty result. Inserted values pass
 * through queryValue, and model names are first shaped by productText.
 */
#include "OndaraAddresses.h"

#include "CurrentLocale.h"
#include "Dictionary.h"
#include "QNDeviceSetting.h"
#include "QNDictionaryKeys.h"
#include "SafeName.h"
#include "Settings.h"

#include <QStandardPaths>

namespace OndaraAddresses {

namespace {

QString brand()
{
    return Settings::instance().string(QNKey::kQNBrandCompany);
}

// Encodes reserved characters too, so a value cannot start a new parameter: "A&B" becomes "A%26B".
// The result is plain ASCII, which makes fromLatin1 lossless.
QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

struct DeviceValues
{
    QString model;
    QString serial;
};

DeviceValues deviceValues(const std::optional<QVariantMap> &device)
{
    // Without a device the link is still built, with its product and serial parameters left empty.
    if (!device)
        return {QString(""), QString("")};
    bool failed = false;
    return {Dict::stringOr(*device, QNKey::kModelName, QString("")),
            QNDeviceSetting::getDeviceSerialNumber(*device, &failed)};
}

}   // namespace

QString productText(const QString &model, const QString &brand, const QString &spaceReplacement)
{
    if (model.isNull())
        return QString("");
    QString text = model;
    if (!brand.isEmpty()) {
        // The space belongs to the marker, so only the whole brand word matches. With brand "Foo"
        // and "_" as replacement, "Foo MX 10" gives "MX_10", but "Foobar 5" gives "Foobar_5". Text
        // in front of the brand is dropped as well.
        const QString marker = brand + QLatin1Char(' ');
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text = text.mid(at + marker.size());
    }
    return text.replace(QLatin1Char(' '), spaceReplacement);
}

QString OnlineRegistration_Model(const QString &model)
{
    return productText(model, brand(), QStringLiteral("_"));
}

QString registrationLink(const QString &base, const QString &model, const QString &serial,
                         const QString &language, const QString &brand)
{
    if (base.isEmpty())
        return QString();
    const QString prod = queryValue(productText(model, brand, QStringLiteral("_")));
    // The ending of the base selects the parameters. For "index.cgi?" with language "en", product
    // "MX_10" and serial "A1" this appends "lang=en&prod=MX_10&sn=A1"; a base with an unknown
    // ending is returned unchanged.
    if (base.endsWith(QLatin1String("index.cgi?")))
        return base + QStringLiteral("lang=") + queryValue(language) + QStringLiteral("&prod=") + prod +
               QStringLiteral("&sn=") + queryValue(serial);
    if (base.endsWith(QLatin1String("?prod=")))
        return base + prod;
    return base;
}

QString getOnlineRegistrationLink(const QVariantMap &distribution, const std::optional<QVariantMap> &device)
{
    const QString base = Dict::stringOr(distribution, QNKey::kURLOnlineRegistration);
    // Tested before deviceValues, so no serial number is looked up when there is no address to put
    // it in.
    if (base.isEmpty())
        return QString();
    const DeviceValues values = deviceValues(device);
    return registrationLink(base, values.model, values.serial,
                            CurrentLocale::languageCode(CurrentLocale::get()), brand());
}

QString thankYouPageURL(const QString &base, const QString &model, const QString &serial,
                        const QString &country, const QString &language, const QString &brand)
{
    // The parameters are joined straight onto the base, so it has to end with its own "?" or "&".
    if (base.isEmpty())
        return QString();
    // Spaces become %20 through the encoding itself.
    return base + QStringLiteral("c=") + queryValue(country) + QStringLiteral("&lang=") +
           queryValue(language) + QStringLiteral("&prod=") +
           queryValue(productText(model, brand, QStringLiteral(" "))) + QStringLiteral("&serial=") +
           queryValue(serial);
}

QString getThankYouPageURL(const QVariantMap &distribution, const std::optional<QVariantMap> &device)
{
    // Label printer media have a thank-you address of their own in the settings; all other types
    // share one.
    const bool labelPrinter = Dict::stringOr(distribution, QNKey::kCDModelType) == QNKey::kTypeLabelPrinter;
    const QString base = Settings::instance().string(labelPrinter ? QNKey::kThankYouPageURLBaseLPRT
                                                                  : QNKey::kThankYouPageURLBaseElse);
    if (base.isEmpty())
        return QString();
    const QLocale locale = CurrentLocale::get();
    const DeviceValues values = deviceValues(device);
    return thankYouPageURL(base, values.model, values.serial, CurrentLocale::countryCode(locale).toUpper(),
                           CurrentLocale::languageCode(locale), brand());
}

// The format takes the series code as %1, the language as %2 and the country in lower case as %3:
// "/%3/%2/%1" with "K7", "en" and "US" gives "/us/en/K7".
QUrl faqURL(const QString &format, const QString &seriesCode, const QString &language, const QString &country)
{
    if (format.isEmpty())
        return QUrl();
    // One pass over the format, so a value holding "%2" is not substituted again.
    const QUrl url(format.arg(queryValue(seriesCode), queryValue(language), queryValue(country.toLower())),
                   QUrl::StrictMode);
    // A format without a scheme gives a relative address, which is refused here.
    if (!url.isValid() || url.isRelative())
        return QUrl();
    return url;
}

QUrl FAQ_URL(const QVariantMap &distribution)
{
    const QLocale locale = CurrentLocale::get();
    return faqURL(Settings::instance().string(QNKey::kFAQURL),
                  Dict::stringOr(distribution, QNKey::kNSCSeriesCodeEntry),
                  CurrentLocale::languageCode(locale), CurrentLocale::countryCode(locale));
}

bool isApplicationInstalled(const QString &bundleID)
{
    // An id that safePathComponent would change is refused, not looked up in its changed form, so
    // the search below gets a plain file name.
    if (bundleID.isEmpty() || safePathComponent(bundleID) != bundleID)
        return false;
    // Installed means that a desktop entry named after the id lies in one of the standard
    // application folders; locate() returns an empty string when none does.
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                   bundleID + QStringLiteral(".desktop"))
                .isEmpty();
}

}   // namespace OndaraAddresses
