#pragma once
#include "WizardSequence.h"

#include <QObject>

class OndaraWindow;
class QNInstallerInfo;

// Starts the wireless LAN setup wizard of the medium as a child process while the assistant is
// hidden, waits for it, and reports what its exit status means.
class TamsinLauncher : public QObject
{
    Q_OBJECT
public:
    TamsinLauncher(OndaraWindow &window, const QNInstallerInfo &installerInfo);

    // After a search that found nothing; the wizard is started automatically only once.
    void launchTamsinAutomatically();
    // From the device screen's menu.
    void launchTamsinManually();
    void performLaunchTamsin();
    // Whether the wizard was started automatically.
    bool isTamsin() const { return mIsTamsin; }

signals:
    void finished(WizardSequence::TamsinExit exit);

private:
    void launch(const QString &way);

    OndaraWindow &window;
    const QNInstallerInfo &mQNInstallerInfo;
    bool mIsTamsin = false;
};
