/*
 * Decides test mode from the presence of one folder below the user's configuration folder, looked
 * up anew on each call.
 */
#include "QNTestControllerClient.h"

#include "StandardFolders.h"

#include <QDir>
#include <QFileInfo>

bool QNTestControllerClient::isTesting()
{
    return isExistPreferencesDirectory();
}

QString QNTestControllerClient::testResourceDirectoryPath()
{
    const QString configuration = StandardFolders::userConfiguration();
    // Without this, the path below would become relative to the current directory.
    if (configuration.isEmpty())
        return {};
    return QDir(configuration).filePath(QStringLiteral("Preferences/NorvaleTest"));
}

bool QNTestControllerClient::isExistPreferencesDirectory()
{
    const QString path = testResourceDirectoryPath();
    return !path.isEmpty() && QFileInfo(path).isDir();
}
