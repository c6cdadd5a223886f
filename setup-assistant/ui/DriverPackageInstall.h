#pragma once
#include <QObject>
#include <QString>

class OndaraWindow;
class QNInstallerInfo;

// Hands the medium's driver package to the system installer while the assistant is hidden, after
// writing the package information that the package's own scripts read.
class DriverPackageInstall : public QObject
{
    Q_OBJECT
public:
    DriverPackageInstall(OndaraWindow &window, const QNInstallerInfo &installerInfo);

    // Hides the assistant and installs half a second later; it comes back when the installer quits.
    void beginInstallDevice();
    void performInstallDevice();
    // Writes the package information, then waits for the installer (a missing package starts none).
    void launchPackage();
    void copyCDInfo();
    // Where the package information is written.
    static QString InstallPKGInfoURL();

private:
    OndaraWindow &window;
    const QNInstallerInfo &mQNInstallerInfo;
};
