/*
 * Passes each call straight on to the installer, disk image or folder code.
 */
#include "CommandUtil.h"

#include "DiskImage.h"
#include "SystemInstaller.h"

#include <QDir>

int CommandUtil::launchPKG(const QString &packagePath)
{
    return SystemInstaller::installPackage(packagePath);
}

void CommandUtil::mountDMG(const QString &imagePath, const QString &mountDir)
{
    DiskImage::attach(imagePath, mountDir);
}

void CommandUtil::unmountDMG(const QString &volumePath)
{
    DiskImage::detach(volumePath);
}

void CommandUtil::makeDir(const QString &path)
{
    // mkdir() creates no missing parents, so the parent folder must already exist.
    QDir().mkdir(path);
}
