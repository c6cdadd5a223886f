/*
 * Finds the parts of an application bundle by joining names to one cleaned folder path. Building a
 * Bundle does not touch the disk, so the folder may be missing until a method looks for it.
 * Info.plist is read anew on each infoDictionary() call, which executablePath() and bundleName()
 * both go through.
 */
#include "Bundle.h"

#include "Dictionary.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &mainBundlePath()
{
    static QString path;
    return path;
}
}   // namespace

Bundle::Bundle(QString path_) : path(QDir::cleanPath(std::move(path_))) {}

Bundle Bundle::main()
{
    if (!mainBundlePath().isEmpty())
        return Bundle(mainBundlePath());
    return Bundle(QCoreApplication::applicationDirPath());
}

void Bundle::setMainBundlePath(const QString &path)
{
    // Made absolute now, so a later change of working directory does not move the bundle.
    mainBundlePath() = QFileInfo(path).absoluteFilePath();
}

bool Bundle::exists() const
{
    return QFileInfo(path).isDir();
}

QString Bundle::infoPlistPath() const
{
    return path + QStringLiteral("/Info.plist");
}

QVariantMap Bundle::infoDictionary() const
{
    return PropertyList::readDictionary(infoPlistPath(), PropertyList::kMaxMediumFileBytes);
}

QString Bundle::resourcePath() const
{
    return path + QStringLiteral("/Resources");
}

QString Bundle::resource(const QString &name, const QString &type) const
{
    const QString file =
        resourcePath() + QLatin1Char('/') + name + (type.isEmpty() ? QString() : QLatin1Char('.') + type);
    return QFileInfo::exists(file) ? file : QString();
}

QString Bundle::executablePath() const
{
    const QString name = Dict::stringOr(infoDictionary(), QStringLiteral("CFBundleExecutable"));
    // A slash could lead out of the bundle folder. The name ".." has none, but fails isFile()
    // below.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QFileInfo file(path + QLatin1Char('/') + name);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString Bundle::bundleName() const
{
    const QString name = Dict::stringOr(infoDictionary(), QStringLiteral("CFBundleName"));
    if (!name.isEmpty())
        return name;
    // The cleaned path has no trailing slash, so "/opt/Ondara.app/" gives "Ondara.app" here and
    // "Ondara" in the end.
    QString folder = QFileInfo(path).fileName();
    if (folder.endsWith(QStringLiteral(".app")))
        folder.chop(4);
    return folder;
}
