/*
 * Looks up folder paths through the settings and QStandardPaths, and creates a temporary folder on
 * request.
 */
#include "StandardFolders.h"

#include "Settings.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace StandardFolders {

QString localCaches()
{
    return Settings::instance().string(QStringLiteral("SystemCacheFolder"), QStringLiteral("/var/cache"));
}

QString userConfiguration()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString userApplicationData()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString makePrivateTemporaryFolder(const QString &prefix)
{
    // mkdtemp needs the six X at the end and overwrites them in this buffer, so the finished path
    // is read back from it: prefix "job" can become /tmp/job.a1B2c3.
    QByteArray pattern = QDir::tempPath().toUtf8() + '/' + prefix.toUtf8() + ".XXXXXX";
    if (!mkdtemp(pattern.data()))   // mkdtemp creates the folder with mode 0700
        return {};
    return QString::fromUtf8(pattern);
}

}   // namespace StandardFolders
