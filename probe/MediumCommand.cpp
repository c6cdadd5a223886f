// ondara-probe medium: prints how the setup assistant reads the medium beside an application
// bundle, as one JSON object.
#include "Commands.h"

#include "Bundle.h"
#include "CurrentLocale.h"
#include "InterfaceCode.h"
#include "PropertyList.h"
#include "QNDictionaryKeys.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"
#include "QNODOSXPkgInfo.h"
#include "Settings.h"
#include "SystemVersion.h"
#include "SystemVersionCheck.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Checks its input first, then points the process at the given bundle and gathers what the
// installer classes report into the JSON object. Most of those calls take no bundle path, version
// or locale, so the main bundle, the settings and the overrides have to be in place before the
// first of them. Refused input goes through fail() and ends with status 2. Past the checks the
// status is 0 whatever was found, so a caller has to read the JSON to learn the outcome.
int fail(const QString &message)
{
    std::fprintf(stderr, "ondara-probe medium: %s\n", qUtf8Printable(message));
    return 2;
}

// An empty URL becomes JSON null instead of "", so a reader can tell a missing item from a path.
QJsonValue pathOrNull(const QUrl &url)
{
    return url.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(url.toLocalFile());
}

}   // namespace

int runMediumCommand(const QStringList &arguments)
{
    QString bundlePath;
    QString systemVersion;
    QString locale;
    QString systemId;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--system-version") || argument == QLatin1String("--locale") ||
            argument == QLatin1String("--system-id")) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a value").arg(argument));
            (argument == QLatin1String("--locale")      ? locale
             : argument == QLatin1String("--system-id") ? systemId
                                                        : systemVersion) = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--")) || !bundlePath.isNull()) {
            return fail(QStringLiteral("unexpected argument %1").arg(argument));
        } else {
            bundlePath = argument;
        }
    }
    if (bundlePath.isEmpty())
        return fail(QStringLiteral("no application bundle given"));
    if (!systemVersion.isNull()) {
        static const QRegularExpression versionPattern(QStringLiteral("^\\d+(\\.\\d+){0,2}$"));
        if (!versionPattern.match(systemVersion).hasMatch())
            return fail(QStringLiteral("--system-version wants X, X.Y or X.Y.Z, not %1").arg(systemVersion));
    }
    if (!systemId.isNull()) {
        // The os-release ID's form: lower-case letters, digits, ".", "_" and "-".
        static const QRegularExpression idPattern(QStringLiteral("^[a-z0-9._-]+$"));
        if (!idPattern.match(systemId).hasMatch())
            return fail(
                QStringLiteral("--system-id wants an os-release ID such as debian, not %1").arg(systemId));
    }
    if (!locale.isNull()) {
        static const QRegularExpression localePattern(QStringLiteral("^[a-z]{2,3}_[A-Z]{2}$"));
        if (!localePattern.match(locale).hasMatch() || QLocale(locale).language() == QLocale::C)
            return fail(QStringLiteral("--locale wants ll_CC, not %1").arg(locale));
    }

    const Bundle bundle(QFileInfo(bundlePath).absoluteFilePath());
    if (!bundle.exists())
        return fail(QStringLiteral("no application bundle at %1").arg(bundlePath));
    const std::optional<QVariant> info =
        PropertyList::readFile(bundle.infoPlistPath(), PropertyList::kMaxMediumFileBytes);
    if (!info || info->typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("no Info dictionary in %1").arg(bundle.infoPlistPath()));

    Bundle::setMainBundlePath(bundle.bundlePath());
    Settings::instance().load(bundle.resource(QStringLiteral("URLSetting"), QStringLiteral("plist")));
    if (!systemVersion.isNull())
        SystemVersion::setOverride(systemVersion);
    if (!systemId.isNull())
        SystemVersion::setIdOverride(systemId);
    if (!locale.isNull())
        CurrentLocale::set(QLocale(locale));

    const QVariantMap distribution = QNODOSXCD::initWithCDInfo();
    const QStringList models = distribution.value(QNKey::kContainedModels).toStringList();
    QJsonArray modelEntries;
    for (const QString &model : models) {
        const QVariantMap description = QNODOSXModel::initWithName(model);
        modelEntries.append(QJsonObject{
            {QStringLiteral("description"), QJsonObject::fromVariantMap(description)},
            {QStringLiteral("interface combination code"), interfaceCombinationCode(description)},
        });
    }

    const QNInstallerInfo installer;
    QNODOSXPkgInfo pkgInfo;
    const QJsonObject result{
        {QStringLiteral("distribution"), QJsonObject::fromVariantMap(distribution)},
        {QStringLiteral("models"), modelEntries},
        {QStringLiteral("checkIF"), checkIF(models)},
        {QStringLiteral("installer"),
         QJsonObject{
             {QStringLiteral("package"), pathOrNull(installer.pkgURL())},
             {QStringLiteral("wireless wizard"), pathOrNull(installer.TamsinURL())},
             {QStringLiteral("system min"), QJsonObject::fromVariantMap(installer.supportSystemMin())},
             {QStringLiteral("system max"), QJsonObject::fromVariantMap(installer.supportSystemMax())},
         }},
        {QStringLiteral("system"), QJsonObject{{QStringLiteral("version"), SystemVersion::productVersion()},
                                               {QStringLiteral("id"), SystemVersion::systemId()}}},
        {QStringLiteral("installation check"),
         installationCheck(getSystemVersion(), installer.supportSystemMin(), installer.supportSystemMax())},
        {QStringLiteral("package info"), QJsonObject::fromVariantMap(pkgInfo.getPakageInfo())},
    };
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}
