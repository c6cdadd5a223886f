#include "QNWirelessWizInfo.h"

#include "CurrentLocale.h"
#include "Dictionary.h"
#include "Log.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString installerSwitch = QStringLiteral("-installer");
const QString usbModelPrefix = QStringLiteral("-debugUSBModel=");

// The folder two levels above the bundle: the bundle path without its last two components.
QString mediumFolder(const QString &bundlePath)
{
    QStringList parts = QDir::cleanPath(bundlePath).split(QLatin1Char('/'));
    parts.removeLast();
    if (!parts.isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

// Logs why a step failed; 1, the steps' failure result.
int failed(const QString &why)
{
    qnLog(QStringLiteral("! ") + why);
    return 1;
}

// The entry of `names` the user prefers: the first UI language of the locale that one of them
// speaks, else English when present, else the first.
QString preferredLocalization(const QStringList &names)
{
    for (const QString &wanted : CurrentLocale::get().uiLanguages()) {
        const QLocale::Language language = QLocale(wanted).language();
        for (const QString &name : names)
            if (QLocale(name).language() == language)
                return name;
    }
    for (const QString &name : names)
        if (QLocale(name).language() == QLocale::English)
            return name;
    return names.first();
}

}   // namespace

QNWirelessWizInfo::QNWirelessWizInfo(QStringList arguments_, Bundle bundle_)
    : arguments(std::move(arguments_)), bundle(std::move(bundle_))
{}

std::unique_ptr<QNWirelessWizInfo> QNWirelessWizInfo::create(const QStringList &arguments,
                                                             const Bundle &bundle)
{
    std::unique_ptr<QNWirelessWizInfo> info(new QNWirelessWizInfo(arguments, bundle));
    if (!info->init())
        return nullptr;
    return info;
}

bool QNWirelessWizInfo::init()
{
    mStartFromInstaller = checkAppArgument(installerSwitch);
    if (setPathInfo() != 0 || setTargetModel() != 0)
        return false;
    setDebugInfo();
    return true;
}

bool QNWirelessWizInfo::checkAppArgument(const QString &argument) const
{
    return arguments.contains(argument);
}

std::optional<QString> QNWirelessWizInfo::getAppArgumentParameter(const QString &prefix) const
{
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

int QNWirelessWizInfo::setPathInfo()
{
    const QString file = bundle.resource(QStringLiteral("pathInfo"), QStringLiteral("plist"));
    if (file.isEmpty())
        return failed(QStringLiteral("no pathInfo.plist in ") + bundle.resourcePath());
    const QVariantMap paths = PropertyList::readDictionary(file, PropertyList::kMaxMediumFileBytes);
    const QString resources = bundle.resourcePath() + QLatin1Char('/');
    const QString medium = mediumFolder(bundle.bundlePath()) + QLatin1Char('/');
    struct Entry
    {
        const char *key;
        QString base;
        QString *target;
    };
    const Entry entries[] = {
        {"USBToolPath", resources, &mUSBToolPath},  {"APCheckerPath", resources, &mAPCheckerPath},
        {"HelpFolderPath", resources, nullptr},     {"WiFiInfoPath", QString(), &mWiFiInfoPath},
        {"ModelInfoPath", medium, &mModelInfoPath}, {"CDInfoPath", medium, &mCDInfoPath},
    };
    for (const Entry &entry : entries) {
        const auto value = Dict::string(paths, QLatin1String(entry.key));
        if (!value)
            return failed(QStringLiteral("pathInfo has no ") + QLatin1String(entry.key));
        if (entry.target)
            *entry.target = entry.base + *value;
        else
            setMHelpFolderPath(entry.base + *value);
    }
    const auto languages = Dict::map(paths, QStringLiteral("MacLangNameToWinLangFolder"));
    if (!languages)
        return failed(QStringLiteral("pathInfo has no MacLangNameToWinLangFolder"));
    const auto language = decideLanguage(*languages);
    if (!language)
        return failed(QStringLiteral("no help language for the user's languages"));
    mResourceLangFolderName = *language;
    return 0;
}

QStringList QNWirelessWizInfo::localizations() const
{
    const QString prefix = bundle.bundleName() + QLatin1Char('_');
    QStringList names;
    const QStringList tables =
        QDir(bundle.resourcePath()).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString &table : tables)
        names.append(table.mid(prefix.size(), table.size() - prefix.size() - 3));
    names.removeAll(QString());
    return names;
}

std::optional<QString> QNWirelessWizInfo::decideLanguage(const QVariantMap &map) const
{
    QStringList remaining = localizations();
    if (remaining.isEmpty() || mUSBToolPath.isEmpty())
        return std::nullopt;
    while (!remaining.isEmpty()) {
        const QString preferred = preferredLocalization(remaining);
        if (const auto folder = Dict::string(map, preferred))
            return folder;
        remaining.removeAll(preferred);
    }
    return std::nullopt;
}

int QNWirelessWizInfo::setTargetModel()
{
    const QVariantMap cd = PropertyList::readDictionary(mCDInfoPath, PropertyList::kMaxMediumFileBytes);
    const auto contained = Dict::map(cd, QStringLiteral("ContainedModel"));
    const auto type = Dict::map(cd, QStringLiteral("Type"));
    if (!contained || !type)
        return failed(QStringLiteral("the medium's description has no ContainedModel or Type"));
    mHaveWirelessBox = Dict::boolOr(*type, QStringLiteral("WirelessBox"));
    const auto button = Dict::string(*type, QStringLiteral("WiFiButton"));
    if (!button)
        return failed(QStringLiteral("the medium's description has no WiFiButton"));
    setMWiFiButtonType(*button);

    QStringList wireless;
    for (auto it = contained->cbegin(); it != contained->cend(); ++it) {
        const auto model = getModelInfo(it.key());
        if (model &&
            Dict::boolOr(Dict::mapOr(*model, QStringLiteral("Interfaces")), QStringLiteral("WirelessLAN")))
            wireless.append(it.key());
    }
    if (wireless.isEmpty())
        return failed(QStringLiteral("no model of the medium has a wireless LAN"));
    mModelNames = wireless;
    return setModelInfo(wireless.first());
}

std::optional<QVariantMap> QNWirelessWizInfo::getModelInfo(const QString &modelName) const
{
    const QVariantMap info = PropertyList::readDictionary(mModelInfoPath, PropertyList::kMaxMediumFileBytes);
    return Dict::map(Dict::mapOr(info, QStringLiteral("Model")), modelName);
}

int QNWirelessWizInfo::setModelInfo(const std::optional<QString> &modelName)
{
    const auto model = modelName ? getModelInfo(*modelName) : std::nullopt;
    if (!model)
        return 1;
    if (const auto interfaces = Dict::map(*model, QStringLiteral("Interfaces"))) {
        mHaveUSB = Dict::boolOr(*interfaces, QStringLiteral("USB"));
        mHaveWiredLAN = Dict::boolOr(*interfaces, QStringLiteral("WiredLAN"));
        const auto wireless = Dict::boolean(*interfaces, QStringLiteral("WirelessLAN"));
        if (!wireless)
            return 1;
        mHaveWirelessLAN = *wireless;
    }
    const auto type = Dict::string(*model, QStringLiteral("Type"));
    if (!type)
        return 1;
    mModelType = *type;
    return 0;
}

void QNWirelessWizInfo::setDebugInfo()
{
    mDebugNoLanuchZAVI = checkAppArgument(QStringLiteral("-debugNoZAVI"));
    mDebugWindowMessage = checkAppArgument(QStringLiteral("-debugWindowMessage"));
    mDebugNetworkPassword = checkAppArgument(QStringLiteral("-debugNetworkPassword"));
    if (const auto model = getAppArgumentParameter(usbModelPrefix))
        mModelNames = QStringList{*model};
}

QString QNWirelessWizInfo::tmpWiFiInfoPath() const
{
    const QFileInfo file(mWiFiInfoPath);
    return file.path() + QLatin1Char('/') + file.fileName() + QStringLiteral(".tmp");
}

void QNWirelessWizInfo::setModelNames(const std::optional<QStringList> &names)
{
    if (names)
        mModelNames = *names;
}

QString QNWirelessWizInfo::mHelpFolderPath() const
{
    const std::lock_guard guard(sharedLock);
    return helpFolderPath;
}

void QNWirelessWizInfo::setMHelpFolderPath(const QString &path)
{
    const std::lock_guard guard(sharedLock);
    helpFolderPath = path;
}

QString QNWirelessWizInfo::mWiFiButtonType() const
{
    const std::lock_guard guard(sharedLock);
    return wiFiButtonType;
}

void QNWirelessWizInfo::setMWiFiButtonType(const QString &type)
{
    const std::lock_guard guard(sharedLock);
    wiFiButtonType = type;
}
