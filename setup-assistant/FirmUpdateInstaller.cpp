#include "FirmUpdateInstaller.h"

#include "CommandUtil.h"
#include "Log.h"
#include "ProcessRunner.h"
#include "SafeName.h"
#include "Settings.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr int kVerifyTimeoutMs = 60 * 1000;
constexpr qint64 kCopyPieceBytes = 1024 * 1024;

}   // namespace

QString FirmUpdateInstaller::downloadPath(const QString &urlString)
{
    // Only the path part of the address supplies the name: from "/fw/tool.dmg?x=1" the query is
    // dropped and "tool.dmg" goes on to safePathComponent.
    const QString name = safePathComponent(QFileInfo(QUrl(urlString).path()).fileName());
    const QString folder = StandardFolders::downloads();
    if (name.isEmpty() || folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + name;
}

bool FirmUpdateInstaller::storeDownload(const QString &downloadedFile, const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile in(downloadedFile);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // In pieces: the tool may be hundreds of megabytes.
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kCopyPieceBytes);
        if (piece.isEmpty() || out.write(piece) != piece.size())
            return false;
    }
    return out.commit();
}

QString FirmUpdateInstaller::filePath(const QString &folder)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // With ".background", "a.pkg" and "b.pkg" in the folder, "a.pkg" is chosen.
    for (const QString &entry : entries)
        if (!entry.startsWith(QLatin1Char('.')))
            return QDir(folder).filePath(entry);
    return {};
}

bool FirmUpdateInstaller::isSignedByMaker(const QString &packagePath)
{
    const QString keyring = Settings::instance().string(QStringLiteral("FirmUpdateSigningKeyring"));
    const QString signature = packagePath + QStringLiteral(".sig");
    // An unset keyring refuses every package, before gpgv is started.
    if (keyring.isEmpty() || !QFileInfo(keyring).isFile() || !QFileInfo(signature).isFile() ||
        !QFileInfo(packagePath).isFile()) {
        qnLog(QStringLiteral("! Firmware update package has no signature to check"));
        return false;
    }
    // An empty private home, so no keyring but the configured one is consulted.
    const QString home = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-gpgv"));
    if (home.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), home);
    // The "--" ends the options, so a path that begins with a dash is still read as a file name.
    const ProcessResult result =
        ProcessRunner::run(QStringLiteral("gpgv"),
                           {QStringLiteral("--keyring"), QFileInfo(keyring).absoluteFilePath(),
                            QStringLiteral("--"), signature, packagePath},
                           kVerifyTimeoutMs, {}, environment);
    QDir(home).removeRecursively();
    // The exit code counts only for a process that started and ended in time, hence all three
    // conditions.
    const bool valid = result.started && result.finished && result.exitCode == 0;
    if (!valid)
        qnLog(QStringLiteral("! Firmware update package signature is not valid"));
    return valid;
}

FirmUpdateInstaller::Result FirmUpdateInstaller::openPackage(const QString &imagePath)
{
    const QString mountRoot = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-dmginfo"));
    if (mountRoot.isEmpty())
        return Result::NoVolume;
    CommandUtil::mountDMG(imagePath, mountRoot);
    // Whether the image opened is judged by what appears in mountRoot: an empty folder means
    // NoVolume.
    const QString volume = filePath(mountRoot);
    Result result = Result::Installed;
    if (volume.isEmpty()) {
        result = Result::NoVolume;
    } else {
        // The order of this chain matters: launchPKG comes last, so it is reached only with a
        // package that passed isSignedByMaker.
        const QString package = filePath(volume);
        if (package.isEmpty())
            result = Result::NoPackage;
        else if (!isSignedByMaker(package))
            result = Result::NotSigned;
        else if (CommandUtil::launchPKG(package) != 0)
            result = Result::NotInstalled;
        // The volume is released before mountRoot is deleted, also when the package was refused.
        CommandUtil::unmountDMG(volume);
    }
    QDir(mountRoot).removeRecursively();
    return result;
}
