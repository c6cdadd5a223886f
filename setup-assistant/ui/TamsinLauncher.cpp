/*
 * Runs the wireless LAN setup wizard as a child process and turns its exit status into a signal.
 * Both launch methods log how the wizard was started, hide the main window and leave the rest to a
 * timer. When the timer fires, performLaunchTamsin blocks until the child ends, brings the window
 * back and then reports.
 */
#include "TamsinLauncher.h"

#include "Bundle.h"
#include "Log.h"
#include "OndaraWindow.h"
#include "QNInstallerInfo.h"
#include "QNLogController.h"

#include <QProcess>
#include <QTimer>

TamsinLauncher::TamsinLauncher(OndaraWindow &window_, const QNInstallerInfo &installerInfo)
    : window(window_), mQNInstallerInfo(installerInfo)
{}

void TamsinLauncher::launchTamsinAutomatically()
{
    // Set before the launch and not reset here, so it stays true even if the wizard turns out to
    // be missing.
    mIsTamsin = true;
    launch(QStringLiteral("Auto"));
}

void TamsinLauncher::launchTamsinManually()
{
    launch(QStringLiteral("Manual"));
}

void TamsinLauncher::launch(const QString &way)
{
    QNLogController::sharedController().updateKFirstDictForKey(
        QStringLiteral("Installer.OndaraMac.LaunchWLAN"), way);
    window.window()->hide();
    // The 500 ms pass on the event loop, which lets the hiding take effect before the blocking
    // waits in performLaunchTamsin stop event handling.
    QTimer::singleShot(500, this, &TamsinLauncher::performLaunchTamsin);
}

void TamsinLauncher::performLaunchTamsin()
{
    const Bundle tamsin(mQNInstallerInfo.TamsinURL().toLocalFile());
    const QString executable = tamsin.exists() ? tamsin.executablePath() : QString();
    if (executable.isEmpty()) {
        qnLog(QStringLiteral("! The wireless LAN setup wizard is missing: %1").arg(tamsin.bundlePath()));
        window.moveAppToFront();
        return;
    }
    QProcess process;
    process.start(executable, {QStringLiteral("-installer")});
    // A timeout of -1 means no limit, so this thread stays here for as long as the wizard runs.
    const bool ran = process.waitForStarted(-1) && process.waitForFinished(-1);
    window.moveAppToFront();
    if (!ran) {
        qnLog(QStringLiteral("! The wireless LAN setup wizard could not be run: %1")
                  .arg(process.errorString()));
        return;
    }
    // A wizard that crashed left no status of its own: like any status but 1 and 2, search again.
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    emit finished(WizardSequence::tamsinExit(status));
}
