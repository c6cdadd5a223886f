#include "DriverPackageInstall.h"

#include "CommandUtil.h"
#include "Log.h"
#include "OndaraWindow.h"
#include "PropertyList.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNODOSXPkgInfo.h"

#include <QFileInfo>
#include <QTimer>

DriverPackageInstall::DriverPackageInstall(OndaraWindow &window_, const QNInstallerInfo &installerInfo)
    : window(window_), mQNInstallerInfo(installerInfo)
{}

void DriverPackageInstall::beginInstallDevice()
{
    window.window()->hide();
    QTimer::singleShot(500, this, &DriverPackageInstall::performInstallDevice);
}

void DriverPackageInstall::performInstallDevice()
{
    launchPackage();
    window.moveAppToFront();
}

void DriverPackageInstall::launchPackage()
{
    copyCDInfo();
    const QString package = mQNInstallerInfo.pkgURL().toLocalFile();
    if (!package.isEmpty() && QFileInfo(package).isFile())
        CommandUtil::launchPKG(package);
}

void DriverPackageInstall::copyCDInfo()
{
    QNODOSXPkgInfo info;
    const QString path = InstallPKGInfoURL();
    if (!PropertyList::writeFile(path, info.getPakageInfo()))
        qnLog(QStringLiteral("! The package information could not be written: %1").arg(path));
}

QString DriverPackageInstall::InstallPKGInfoURL()
{
    return QNODOSXPkgInfo::installPKGInfoURL(QNODOSXCD::getVenderName()).toLocalFile();
}
