#include "SystemVersion.h"

#include "Dictionary.h"
#include "PropertyList.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString &overrideVersion()
{
    static QString version;
    return version;
}

QString osReleaseVersion()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("VERSION_ID=")))
            continue;
        QString value = line.mid(11);
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

}   // namespace

namespace SystemVersion {

QString productVersion()
{
    if (!overrideVersion().isEmpty())
        return overrideVersion();
    const QString root = Settings::instance().string(QStringLiteral("SystemRoot"), QStringLiteral("/"));
    const QString plist = root + QStringLiteral("/System/Library/CoreServices/SystemVersion.plist");
    if (QFileInfo::exists(plist))
        return Dict::stringOr(PropertyList::readDictionary(plist), QStringLiteral("ProductVersion"));
    return osReleaseVersion();
}

QStringList components()
{
    const QString version = productVersion();
    return version.isEmpty() ? QStringList() : version.split(QLatin1Char('.'));
}

void setOverride(const QString &version)
{
    overrideVersion() = version;
}

}   // namespace SystemVersion
