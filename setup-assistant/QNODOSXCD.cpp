/*
 * Describes the medium to the rest of the program: its models, interfaces, optional tools and web
 * addresses. initWithCDInfo() reads the linked property lists, and initWithCDInfoPlist() starts
 * from a full set of defaults and overwrites them with what it finds. Addresses depend on the
 * current locale, through the country for downloads and through the delivery region for online
 * registration.
 */
#include "QNODOSXCD.h"

#include "CurrentLocale.h"
#include "Dictionary.h"
#include "MediumFiles.h"
#include "QNDictionaryKeys.h"

#include <algorithm>

namespace {

// Gives callers these keys even when no medium info could be read. The interface type 0 appears in
// that case alone, as getIFType() returns 1 to 6. The online registration address has no default,
// so its key is absent when there is none.
QVariantMap emptyDescription()
{
    return {
        {QNKey::kContainedModels, QStringList()},
        {QNKey::kCDModelType, QString()},
        {QNKey::kNSCSeriesCodeEntry, QString()},
        {QNKey::kSupportFirmUpdateTool, false},
        {QNKey::kBonjourServiceTypeForBrowsing, QString()},
        {QNKey::kURLOfPRA, QString()},
        {QNKey::kURLOfVeltroEditor, QString()},
        {QNKey::kSupportKvEMontageFont, false},
        {QNKey::kSupportVeltroUtility, false},
        {QNKey::kInterfaceType, 0},
        {QNKey::kQRCodeType, QString()},
    };
}

QString downloadAddress(const QVariantMap &commonInfo, const QString &key)
{
    // A missing address stays empty and is not localized.
    const std::optional<QString> address = Dict::string(commonInfo, key);
    return address ? QNODOSXCD::localizeDownloadAddress(*address) : QString();
}

}   // namespace

QVariantMap QNODOSXCD::initWithCDInfo()
{
    const QVariantMap common = MediumFiles::commonInfo().value_or(QVariantMap());
    return initWithCDInfoPlist(MediumFiles::linkedInfo(common, QNKey::kCDInfo), common);
}

QVariantMap QNODOSXCD::initWithCDInfoPlist(const std::optional<QVariantMap> &cdInfo,
                                           const QVariantMap &commonInfo)
{
    QVariantMap description = emptyDescription();
    if (!cdInfo)
        return description;

    // Map keys come sorted by case, with "C" before "b"; sorting again without case gives "b",
    // "C". Names that differ in case alone keep their key order.
    QStringList models = Dict::mapOr(*cdInfo, QNKey::kContainedModel).keys();
    std::stable_sort(models.begin(), models.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const QVariantMap modelInfo =
        MediumFiles::linkedInfo(commonInfo, QNKey::kModelInfo).value_or(QVariantMap());
    const QVariantMap installPkg = Dict::mapOr(*cdInfo, QNKey::kInstallPKG);

    description.insert(QNKey::kContainedModels, models);
    if (!models.isEmpty()) {
        // The medium's type is that of the first model after sorting, so a change to the sort
        // order can change the type.
        const QVariantMap entry = Dict::mapOr(Dict::mapOr(modelInfo, QNKey::kModel), models.first());
        description.insert(QNKey::kCDModelType, Dict::stringOr(entry, QNKey::kType, QString()));
    }
    description.insert(QNKey::kNSCSeriesCodeEntry, Dict::stringOr(*cdInfo, QNKey::kNSCSeriesCode));
    description.insert(QNKey::kSupportFirmUpdateTool, Dict::boolOr(*cdInfo, QNKey::kFirmUpdateTool));
    description.insert(QNKey::kBonjourServiceTypeForBrowsing,
                       Dict::stringOr(commonInfo, QNKey::kBonjourNetwork));
    description.insert(QNKey::kURLOfPRA, downloadAddress(commonInfo, QNKey::kPrintaro));
    description.insert(QNKey::kURLOfVeltroEditor, downloadAddress(commonInfo, QNKey::kVeltroEditor));
    description.insert(QNKey::kSupportKvEMontageFont, Dict::boolOr(installPkg, QNKey::kPKGMontageFont));
    description.insert(QNKey::kSupportVeltroUtility, Dict::boolOr(installPkg, QNKey::kPKGKVUtility));
    description.insert(QNKey::kInterfaceType, getIFType(models, modelInfo));
    // The key is inserted just when an address was found, so its presence is the test for one.
    if (const auto registration =
            onlineRegistrationAddress(Dict::mapOr(commonInfo, QNKey::kOnlineRegistration)))
        description.insert(QNKey::kURLOnlineRegistration, *registration);
    description.insert(QNKey::kQRCodeType, Dict::stringOr(*cdInfo, QNKey::kQRCode));
    return description;
}

int QNODOSXCD::getIFType(const QStringList &models)
{
    const QVariantMap common = MediumFiles::commonInfo().value_or(QVariantMap());
    return getIFType(models, MediumFiles::linkedInfo(common, QNKey::kModelInfo).value_or(QVariantMap()));
}

int QNODOSXCD::getIFType(const QStringList &models, const QVariantMap &modelInfoPlist)
{
    // No models give the same result as models without USB.
    if (models.isEmpty())
        return 1;
    bool usb = false, wired = false, wireless = false, option = false;
    const QVariantMap entries = Dict::mapOr(modelInfoPlist, QNKey::kModel);
    for (const QString &model : models) {
        // The flags are gathered over the models, not per model. An unknown model gives empty
        // dictionaries and adds no flag.
        const QVariantMap interfaces = Dict::mapOr(Dict::mapOr(entries, model), QNKey::kInterfaces);
        // A flag, once set, stays set.
        usb = usb || MediumFiles::looseBoolean(interfaces.value(QNKey::kUSB));
        wired = wired || MediumFiles::looseBoolean(interfaces.value(QNKey::kWiredLAN));
        wireless = wireless || MediumFiles::looseBoolean(interfaces.value(QNKey::kWirelessLAN));
        option = option || MediumFiles::looseBoolean(interfaces.value(QNKey::kOptionWirelessLAN));
        // This makes the order of the models count. With A having USB and wireless and B having
        // USB and wired, the order A, B gives 4, but B, A stops after B and gives 2.
        if (usb && wired)
            break;   // the later models are not looked at
    }
    // The fullest combinations are tested first, since USB and wired alone would also match them.
    // Built-in wireless goes before optional wireless, so a set with both gives 4, not 6.
    if (usb && wired && wireless)
        return 4;
    if (usb && wired && option)
        return 6;
    if (usb && wired)
        return 2;
    if (usb && wireless)
        return 3;
    if (usb && option)
        return 5;
    // Anything without USB ends here too, such as a model with wired LAN alone.
    return 1;
}

QString QNODOSXCD::getVenderName()
{
    const QVariantMap common = MediumFiles::commonInfo().value_or(QVariantMap());
    // Spaces are removed, so "Acme Print" becomes "AcmePrint". QNLogAgreement builds its folder
    // and file names from this result, so a change here would make stored answers unreachable.
    return Dict::stringOr(common, QNKey::kVenderName).remove(QLatin1Char(' '));
}

QString QNODOSXCD::convertRelativePathToFullPath(const QString &relativePath)
{
    return MediumFiles::fullPath(relativePath);
}

QString QNODOSXCD::deliveryRegion()
{
    const QLocale locale = CurrentLocale::get();
    const QString language = CurrentLocale::languageCode(locale);
    if (language == QLatin1String("zh")) {
        const QString country = CurrentLocale::countryCode(locale);
        // Chinese is split by country: Hong Kong and Taiwan get one region, and any other or
        // missing country gets the other. The comparison needs lower-case codes.
        return country == QLatin1String("hk") || country == QLatin1String("tw") ? QNKey::kDeliveryCHT
                                                                                : QNKey::kDeliveryCHS;
    }
    if (language == QLatin1String("ja"))
        return QNKey::kDeliveryJPN;
    return QNKey::kDeliveryGrobal;
}

QString QNODOSXCD::localizeDownloadAddress(const QString &address)
{
    const QString country = CurrentLocale::countryCode(CurrentLocale::get());
    // Addresses are written for "us", so that country and an unknown one keep the address
    // unchanged.
    if (country.isEmpty() || country == QLatin1String("us"))
        return address;
    QString localized;
    for (const QString &component : address.split(QLatin1Char('/'))) {
        // Whole path components are compared, so "us" inside a word such as "status" stays. With
        // the country "jp", "x/US/y" becomes "x/jp/y/", as a slash follows each component.
        localized += component.compare(QLatin1String("us"), Qt::CaseInsensitive) == 0 ? country : component;
        localized += QLatin1Char('/');
    }
    return localized;
}

std::optional<QString> QNODOSXCD::onlineRegistrationAddress(const QVariantMap &onlineRegistration)
{
    // An address valid everywhere wins over the regional ones.
    if (const auto everywhere = Dict::string(onlineRegistration, QNKey::kURL))
        return everywhere;
    const QString region = deliveryRegion();
    QString key = QNKey::kGrobal;
    if (region == QNKey::kDeliveryJPN)
        key = QNKey::kJPN;
    else if (region == QNKey::kDeliveryCHT)
        key = QNKey::kCHT;
    else if (region == QNKey::kDeliveryCHS)
        key = QNKey::kCHS;
    // A region without an entry of its own gives nullopt; the global address is not tried in its
    // place.
    return Dict::string(onlineRegistration, key);
}
