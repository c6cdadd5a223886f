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

// The distribution's os-release ID ("debian", "ubuntu"), which names the system the version above
// belongs to; empty when the version comes from a SystemVersion.plist or an override, or os-release
// gives none.
QString systemId();

// The system's name for people: PRETTY_NAME of os-release, else NAME, else "Linux".
QString systemName();
QString systemName(const QByteArray &osReleaseContents);

// Replace the readings for the whole process (diagnostics); an empty text removes an override.
void setOverride(const QString &version);
void setIdOverride(const QString &id);

}   // namespace SystemVersion
