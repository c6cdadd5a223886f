#pragma once
#include <QString>
#include <QUrl>
#include <QVariantMap>

// The package information file: which optional components the driver package's own scripts
// install. It is written just before the package is opened.
class QNODOSXPkgInfo
{
public:
    // <local caches>/<vendor>/com.<vendor in lower case>.installpkginfo.plist. The vendor name is
    // reduced to one safe path component first. Creates the vendor folder, open to every user,
    // when it is missing; the file itself need not exist.
    static QUrl installPKGInfoURL(const QString &venderName);

    // {"PKG_MontageFont", "PKG_KVUtility"} for this medium and locale.
    QVariantMap getPakageInfo();
    // The font component is only for Japanese, Korean and Chinese locales.
    bool montageFontByRegion() const;

    // The distribution description getPakageInfo last read.
    const QVariantMap &cdInfo() const { return _cdInfo; }

private:
    QVariantMap _cdInfo;
};
