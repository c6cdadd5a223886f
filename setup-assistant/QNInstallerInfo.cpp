#include "QNInstallerInfo.h"

#include "Dictionary.h"
#include "MediumFiles.h"
#include "QNDictionaryKeys.h"
#include "SystemVersion.h"

namespace {

// These are the all-zero limits that switch the version check off.
QVariantMap unlimited()
{
    const QString zero = QStringLiteral("0");
    return {{QNKey::kMajor, zero}, {QNKey::kMinor, zero}, {QNKey::kBugFix, zero}};
}

}   // namespace

QNInstallerInfo::QNInstallerInfo()
{
    setCDCommonInfoValue(MediumFiles::commonInfo());
}

void QNInstallerInfo::setCDCommonInfoValue(const std::optional<QVariantMap> &commonInfo)
{
    loadTamsinURL(commonInfo);
    loadSupportSystem(commonInfo);
    loadPkgURL(commonInfo);
}

QString QNInstallerInfo::convertRelativePathToFullPath(const QString &relativePath)
{
    return MediumFiles::fullPath(relativePath);
}

void QNInstallerInfo::loadTamsinURL(const std::optional<QVariantMap> &commonInfo)
{
    mTamsinURL = QUrl();
    if (commonInfo)
        mTamsinURL =
            QUrl::fromLocalFile(convertRelativePathToFullPath(Dict::stringOr(*commonInfo, QNKey::kTamsin)));
}

void QNInstallerInfo::loadSupportSystem(const std::optional<QVariantMap> &commonInfo)
{
    QVariantMap common = commonInfo.value_or(QVariantMap());
    // Limits of the running distribution, when the medium states them, replace the general ones;
    // a side the entry leaves out is not limited.
    const QString id = SystemVersion::systemId();
    if (const std::optional<QVariantMap> limits = Dict::map(common, QNKey::kSystemLimits);
        limits && !id.isEmpty())
        if (const std::optional<QVariantMap> own = Dict::map(*limits, id))
            common = *own;
    mSystemMin = Dict::map(common, QNKey::kSystemMin).value_or(unlimited());
    mSystemMax = Dict::map(common, QNKey::kSystemMax).value_or(unlimited());
}

void QNInstallerInfo::loadPkgURL(const std::optional<QVariantMap> &commonInfo)
{
    mPkgURL = QUrl();
    if (!commonInfo)
        return;
    const std::optional<QVariantMap> pkgInfo = Dict::map(*commonInfo, QNKey::kPkgInfo);
    if (!pkgInfo)
        return;
    // A fixed package name wins; the running system's version is looked at when there is none.
    std::optional<QString> name = Dict::string(*pkgInfo, QNKey::kPkgName);
    if (!name) {
        // One package per system: the key is the major and minor version written together
        // (1015 for 10.15.7). A version without a minor number names no package.
        const QStringList version = SystemVersion::components();
        if (version.size() >= 2)
            name = Dict::string(*pkgInfo, version.at(0) + version.at(1));
    }
    // Name and folder are both needed. With either missing, the URL stays empty rather than
    // pointing at a folder or a bare file name.
    const std::optional<QString> location = Dict::string(*pkgInfo, QNKey::kPkgLocation);
    if (!name || !location)
        return;
    mPkgURL = QUrl::fromLocalFile(convertRelativePathToFullPath(*location) + QLatin1Char('/') + *name);
}
