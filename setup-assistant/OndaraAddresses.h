#pragma once
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// The web addresses the assistant opens, built from the settings, the distribution description
// and the chosen device. Values are substituted here and percent-encoded; a setting is never used
// as a printf-style format.
namespace OndaraAddresses {

// The product text of a model name: cut up to and including the first "<brand> ", then every
// space becomes spaceReplacement. A null model gives "".
QString productText(const QString &model, const QString &brand, const QString &spaceReplacement);
// With the "QNBrandCompany" setting and "_".
QString OnlineRegistration_Model(const QString &model);

// The registration address for a base, model and serial number (the serial as read from the
// device) and the language code. Null without a base.
QString registrationLink(const QString &base, const QString &model, const QString &serial,
                         const QString &language, const QString &brand);
// From the distribution's "URL Online Registration", the chosen device (its "model name" and its
// serial number, read from it) and the current locale.
QString getOnlineRegistrationLink(const QVariantMap &distribution, const std::optional<QVariantMap> &device);

// The thank-you address; null without a base.
QString thankYouPageURL(const QString &base, const QString &model, const QString &serial,
                        const QString &country, const QString &language, const QString &brand);
// Base "ThankYouPageURLBaseLPRT" for label printers, else "ThankYouPageURLBaseElse".
QString getThankYouPageURL(const QVariantMap &distribution, const std::optional<QVariantMap> &device);

// The "FAQ_URL" setting with %1 the series code, %2 the language code and %3 the country code
// in lower case, each percent-encoded. Empty when the setting is missing or the result is no
// valid web address.
QUrl faqURL(const QString &format, const QString &seriesCode, const QString &language,
            const QString &country);
QUrl FAQ_URL(const QVariantMap &distribution);

// Whether an application with the bundle identifier is installed: "<id>.desktop" in one of the
// XDG application folders.
bool isApplicationInstalled(const QString &bundleID);

}   // namespace OndaraAddresses
