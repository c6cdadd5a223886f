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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of ours that an older start left writable by everyone without the sticky bit gets it;
// any other folder is left as it is.
void addStickyBitIfOpen(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & S_IWOTH) &&
        !(status.st_mode & S_ISVTX))
        ::fchmod(fd, (status.st_mode & 07777) | S_ISVTX);
    ::close(fd);
}

}   // namespace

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
        else
            addStickyBitIfOpen(folder);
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
