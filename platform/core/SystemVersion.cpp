/*
 * Works out which system is running from an override, a SystemVersion.plist below the system root,
 * or os-release, in that order. productVersion and systemId test these sources alike, so that an
 * os-release ID is not paired with a version from elsewhere. File contents are not kept: each call
 * reads them again, while the overrides last until they are set anew.
 */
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

QString &overrideId()
{
    static QString id;
    return id;
}

QString systemVersionPlist()
{
    // With the default root the path begins with two slashes, which Linux reads as one.
    const QString root = Settings::instance().string(QStringLiteral("SystemRoot"), QStringLiteral("/"));
    return root + QStringLiteral("/System/Library/CoreServices/SystemVersion.plist");
}

// The first os-release file there is: the system's own, then the vendor's default.
QByteArray osRelease()
{
    // The first file that opens is the only one used: a key it lacks is not looked for in the
    // second.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

// A value as os-release writes it: bare, in single quotes, or in double quotes where a backslash keeps
// the next character.
QString unquoted(const QString &value)
{
    // A lone quote is too short to be a pair and comes back unchanged.
    if (value.size() < 2 || (value.front() != QLatin1Char('"') && value.front() != QLatin1Char('\'')) ||
        value.back() != value.front())
        return value;
    QString text;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        // "a\"b" in double quotes gives a"b. The bound stops a backslash just before the closing
        // quote from taking that quote in; such a backslash is kept as text.
        if (value.front() == QLatin1Char('"') && value[i] == QLatin1Char('\\') && i + 1 < value.size() - 1)
            ++i;
        text.append(value[i]);
    }
    return text;
}

QString osReleaseValue(const QByteArray &contents, QLatin1String key)
{
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // The "=" must follow the key directly, so ID does not match "ID_LIKE=debian". The size
        // test comes first to keep the index in range.
        if (line.size() > key.size() && line.startsWith(key) && line[key.size()] == QLatin1Char('='))
            return unquoted(line.mid(key.size() + 1));
    }
    return {};
}

}   // namespace

namespace SystemVersion {

QString productVersion()
{
    if (!overrideVersion().isEmpty())
        return overrideVersion();
    const QString plist = systemVersionPlist();
    // Once the plist exists its answer is final, and os-release is not consulted.
    if (QFileInfo::exists(plist))
        return Dict::stringOr(PropertyList::readDictionary(plist), QStringLiteral("ProductVersion"));
    return osReleaseValue(osRelease(), QLatin1String("VERSION_ID"));
}

QStringList components()
{
    const QString version = productVersion();
    // Splitting an empty text would give a list of one empty part, not an empty list.
    return version.isEmpty() ? QStringList() : version.split(QLatin1Char('.'));
}

QString systemId()
{
    if (!overrideId().isEmpty())
        return overrideId();
    if (!overrideVersion().isEmpty() || QFileInfo::exists(systemVersionPlist()))
        return {};
    return osReleaseValue(osRelease(), QLatin1String("ID"));
}

QString systemName(const QByteArray &osReleaseContents)
{
    for (QLatin1String key : {QLatin1String("PRETTY_NAME"), QLatin1String("NAME")}) {
        // A PRETTY_NAME that is present but empty also passes on to NAME.
        const QString name = osReleaseValue(osReleaseContents, key);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Linux");
}

QString systemName()
{
    return systemName(osRelease());
}

void setOverride(const QString &version)
{
    overrideVersion() = version;
}

void setIdOverride(const QString &id)
{
    overrideId() = id;
}

}   // namespace SystemVersion
