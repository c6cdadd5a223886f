#pragma once
#include <QString>

// Folders of the user and the machine, each resolved in one place.
namespace StandardFolders {

QString localCaches();           // the "SystemCacheFolder" setting, default /var/cache
QString userConfiguration();     // ~/.config (XDG_CONFIG_HOME)
QString userApplicationData();   // ~/.local/share
QString downloads();
// A new private (0700) folder under the system's temporary folder; empty on failure.
QString makePrivateTemporaryFolder(const QString &prefix);

}   // namespace StandardFolders
