#pragma once
#include "SystemInstaller.h"

#include <QObject>
#include <QPointer>
#include <QString>

class OndaraWindow;
class ProgressSheet;
class QNInstallerInfo;
class WizardPage;

// Hands the medium's driver package to the system installer after writing the package information
// that the package's own scripts read. The installer runs beside the event loop: the window stays
// in view with a progress sheet over it and refuses to close. An installer that fails, cannot be
// started or is stopped leaves the wizard where it is, with a sheet that shows the installer's
// message and offers Retry.
class DriverPackageInstall : public QObject
{
    Q_OBJECT
public:
    DriverPackageInstall(OndaraWindow &window, const QNInstallerInfo &installerInfo);

    // Starts the installation; installed() follows when it succeeds (at once for a medium without
    // a package, which starts no installer).
    void beginInstallDevice();
    bool isInstalling() const { return installation.isRunning(); }
    // Writes the package information, then starts the installer when the package is there.
    void launchPackage();
    void copyCDInfo();
    // Where the package information is written.
    static QString InstallPKGInfoURL();

signals:
    void installed();

private:
    void installerFinished(const InstallResult &result);
    void showInstallFailedSheet(const InstallResult &result);
    void setWorking(bool working);

    OndaraWindow &window;
    const QNInstallerInfo &mQNInstallerInfo;
    SystemInstallation installation;
    QPointer<ProgressSheet> progress;
    QPointer<WizardPage> busyPage;   // the screen the installation was started from
};
