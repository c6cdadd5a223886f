/*
 * Runs the medium's driver package through the system installer and reports success with
 * installed(). Each attempt goes through launchPackage, which writes the package information,
 * checks the package, marks the page busy and starts the installation. The result comes back to
 * installerFinished, which clears the busy state and then either emits the signal or opens a sheet
 * whose Retry button begins the same path again.
 */
#include "DriverPackageInstall.h"

#include "Localization.h"
#include "Log.h"
#include "OndaraWindow.h"
#include "ProgressSheet.h"
#include "PropertyList.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNODOSXPkgInfo.h"
#include "WizardPage.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// Why the installation failed, then what the installer said.
QString failureDescription(const InstallResult &result)
{
    // Meant for results that did not succeed: any outcome other than Failed or Stopped is
    // described as an installer that could not be started.
    QString reason;
    if (result.outcome == InstallResult::Outcome::Failed)
        reason = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_INSTALL_FAILED_STATUS"),
                                    "The installer %1 ended with status %2.")
                     .arg(result.program)
                     .arg(result.exitStatus);
    else if (result.outcome == InstallResult::Outcome::Stopped)
        reason = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_INSTALL_STOPPED"),
                                    "The installer %1 was stopped before it finished.")
                     .arg(result.program);
    else
        reason = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_INSTALL_NOT_STARTED"),
                                    "The installer could not be started.");
    return result.message.isEmpty() ? reason : reason + QStringLiteral("\n\n") + result.message;
}

}   // namespace

DriverPackageInstall::DriverPackageInstall(OndaraWindow &window_, const QNInstallerInfo &installerInfo)
    : window(window_), mQNInstallerInfo(installerInfo)
{
    connect(&installation, &SystemInstallation::finished, this, &DriverPackageInstall::installerFinished);
}

void DriverPackageInstall::beginInstallDevice()
{
    // A second request during a run is ignored. Retry can call launchPackage directly because its
    // sheet opens only after a run has finished.
    if (!installation.isRunning())
        launchPackage();
}

void DriverPackageInstall::launchPackage()
{
    copyCDInfo();
    const QString package = mQNInstallerInfo.pkgURL().toLocalFile();
    // An empty path, a missing file and a folder all count as no package. The zero timer emits
    // installed() from the event loop, so the caller of beginInstallDevice has returned before its
    // slot runs.
    if (package.isEmpty() || !QFileInfo(package).isFile()) {
        // Nothing to install: the wizard goes on as after an installation.
        QTimer::singleShot(0, this, &DriverPackageInstall::installed);
        return;
    }
    // Comes before start so that the progress sheet and busy page exist before any result can
    // arrive to take them down.
    setWorking(true);
    installation.start(package);
}

void DriverPackageInstall::installerFinished(const InstallResult &result)
{
    // The progress sheet is finished before a failure sheet can open over the same window.
    setWorking(false);
    // A graphical installer may have come to the front.
    window.moveAppToFront();
    if (result.succeeded())
        emit installed();
    else
        showInstallFailedSheet(result);
}

void DriverPackageInstall::showInstallFailedSheet(const InstallResult &result)
{
    const Message message{
        QMessageBox::Critical,
        {},
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_INSTALL_FAILED"),
                           "The driver could not be installed."),
        failureDescription(result),
        {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_RETRY"), "Retry"), QMessageBox::AcceptRole},
         {Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CLOSE"), "Close"), QMessageBox::RejectRole}}};
    window.sheet().open(window.window(), message, [this](int button) {
        // Button 0 is Retry. It writes the package information and checks the package again, so a
        // medium that has gone in the meantime is noticed. Close changes nothing.
        if (button == 0)
            launchPackage();
    });
}

void DriverPackageInstall::setWorking(bool working)
{
    if (working) {
        // The page is remembered because the busy state must be lifted from the page that received
        // it, even if another view is current by then. Both pointers are QPointers and become null
        // if the page or sheet is destroyed first.
        busyPage = window.currentView();
        progress = new ProgressSheet(
            window.window(),
            Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_INSTALLING"), "Installing the driver..."));
        progress->start();
    } else if (progress) {
        progress->finish();
        progress->deleteLater();
    }
    if (busyPage)
        busyPage->setBusy(working);
}

void DriverPackageInstall::copyCDInfo()
{
    QNODOSXPkgInfo info;
    const QString path = InstallPKGInfoURL();
    // A failed write is only logged, and launchPackage carries on with the installation.
    if (!PropertyList::writeFileNoFollow(path, info.getPakageInfo()))
        qnLog(QStringLiteral("! The package information could not be written: %1").arg(path));
}

QString DriverPackageInstall::InstallPKGInfoURL()
{
    return QNODOSXPkgInfo::installPKGInfoURL(QNODOSXCD::getVenderName()).toLocalFile();
}
