#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The running system's version: "ProductVersion" of System/Library/CoreServices/SystemVersion.plist
// below the system root (the "SystemRoot" setting, "/" by default) when that file exists, otherwise
// VERSION_ID of os-release (/etc/os-release, else /usr/lib/os-release).
namespace SystemVersion {

QString productVersion();
QStringList components();   // split at "."; empty when unknown

// The system's name for people: PRETTY_NAME of os-release, else NAME, else "Linux".
QString systemName();
QString systemName(const QByteArray &osReleaseContents);

// Replaces the reading for the whole process (diagnostics); an empty text removes the override.
void setOverride(const QString &version);

}   // namespace SystemVersion
