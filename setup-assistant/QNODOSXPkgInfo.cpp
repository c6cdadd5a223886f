#include "QNODOSXPkgInfo.h"

#include "CurrentLocale.h"
#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXCD.h"
#include "SafeName.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

QUrl QNODOSXPkgInfo::installPKGInfoURL(const QString &venderName)
{
    const QString caches = StandardFolders::localCaches();
    QDir().mkpath(caches);
    // The name comes from the medium: it must not climb out of the caches folder.
    const QString vendor = safePathComponent(venderName);
    QString folder = caches;
    if (!vendor.isEmpty()) {
        folder = QDir(caches).filePath(vendor);
        // Later runs under other accounts and the package's installer write the file; the sticky bit
        // keeps one account from removing or swapping a file another account wrote.
        if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
            ::chmod(QFile::encodeName(folder).constData(), S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO);
    }
    return QUrl::fromLocalFile(
        QDir(folder).filePath(QStringLiteral("com.%1.installpkginfo.plist").arg(vendor.toLower())));
}

QVariantMap QNODOSXPkgInfo::getPakageInfo()
{
    _cdInfo = QNODOSXCD::initWithCDInfo();
    return {
        {QNKey::kPKGMontageFont,
         Dict::boolOr(_cdInfo, QNKey::kSupportKvEMontageFont) && montageFontByRegion()},
        {QNKey::kPKGKVUtility, Dict::boolOr(_cdInfo, QNKey::kSupportVeltroUtility)},
    };
}

bool QNODOSXPkgInfo::montageFontByRegion() const
{
    const QString language = CurrentLocale::languageCode(CurrentLocale::get());
    return language == QLatin1String("ja") || language == QLatin1String("ko") ||
           language == QLatin1String("zh");
}
