#pragma once
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// Where the driver package and the wireless wizard lie on the medium, and the system versions the
// medium supports: "SystemMin" and "SystemMax" of the common info, or those of the running
// distribution's entry in "SystemLimits" (keyed by the os-release ID) when there is one.
class QNInstallerInfo
{
public:
    // Reads the common info the bundle's Info dictionary names.
    QNInstallerInfo();

    // nullopt: no common info could be read.
    void setCDCommonInfoValue(const std::optional<QVariantMap> &commonInfo);

    QUrl pkgURL() const { return mPkgURL; }         // empty when not configured
    QUrl TamsinURL() const { return mTamsinURL; }   // empty without a common info
    // {"Major", "Minor", "BugFix"} strings; all "0" switches the check off.
    QVariantMap supportSystemMin() const { return mSystemMin; }
    QVariantMap supportSystemMax() const { return mSystemMax; }

    static QString convertRelativePathToFullPath(const QString &relativePath);

private:
    void loadTamsinURL(const std::optional<QVariantMap> &commonInfo);
    void loadSupportSystem(const std::optional<QVariantMap> &commonInfo);
    void loadPkgURL(const std::optional<QVariantMap> &commonInfo);

    QUrl mPkgURL;
    QUrl mTamsinURL;
    QVariantMap mSystemMin;
    QVariantMap mSystemMax;
};
