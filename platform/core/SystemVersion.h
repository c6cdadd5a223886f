#pragma once
#include <QString>
#include <QStringList>

// The running system's version: "ProductVersion" of System/Library/CoreServices/SystemVersion.plist
// below the system root (the "SystemRoot" setting, "/" by default) when that file exists, otherwise
// VERSION_ID of /etc/os-release.
namespace SystemVersion {

QString productVersion();
QStringList components();   // split at "."; empty when unknown

// Replaces the reading for the whole process (diagnostics); an empty text removes the override.
void setOverride(const QString &version);

}   // namespace SystemVersion
