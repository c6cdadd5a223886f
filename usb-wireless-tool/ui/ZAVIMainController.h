#pragma once
#include "ZAVIInstanceGuard.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class ProgressSheet;
class ZAVISetupMachineController;
class ZAVISubview;
class ZAVIWindowController;

// The tool's start and its device jobs. It reads the arguments, keeps the tool to one instance,
// checks the model argument and the device's wireless option, creates the window, and runs the
// scan and setting jobs one after another on a worker thread, handing each result back to the
// screen that asked on the main thread. Its result codes are the program's exit status.
class ZAVIMainController : public QObject
{
    Q_OBJECT
public:
    // `arguments` as the process got them, the program path first.
    explicit ZAVIMainController(QStringList arguments);
    ~ZAVIMainController() override;

    // The start-up steps; the exit status to end with at once (another instance runs, no model
    // argument, no wireless option), or nullopt when the wizard is to run.
    std::optional<int> init();
    // Places the window (the -x/-y origin, else centred on the screen) and shows the first screen.
    void applicationDidFinishLaunching();

    bool checkAppArgument(const QString &name) const;
    // The rest of the first argument beginning with `prefix`; nullopt when none does.
    std::optional<QString> getAppArgumentParameter(const QString &prefix) const;
    bool isAlreadyLaunched();

    // The origin coordinate an -x/-y parameter gives (its first character dropped, a text that
    // is no number reads 0); nullopt, for a centred window, without the argument or a value.
    static std::optional<double> originOfParameter(const std::optional<QString> &parameter);

    QString targetModelName() const { return mTargetModelName; }
    ZAVIWindowController *windowController() const { return _ZAVIWindowController.get(); }

signals:
    // The program is to end with this exit status.
    void terminateRequested(int resultCode);

private:
    void registNotification();
    void willGetAndShowWirelessNetworkScanData(ZAVISubview *screen);
    void willSetupAndShowWirelessNetworkSetting(ZAVISubview *screen);
    // Runs `work` on the device thread, then `done` with its result on the main thread.
    void runJob(const std::function<QVariant()> &work, const std::function<void(const QVariant &)> &done);
    // Runs `work` on the device thread and waits for it, handling the main thread's events.
    QVariant waitOnDeviceThread(const std::function<QVariant()> &work);
    void activateWindow();

    QStringList arguments;
    ZAVIInstanceGuard instance;
    std::unique_ptr<ZAVIWindowController> _ZAVIWindowController;
    std::shared_ptr<ZAVISetupMachineController> _ZAVISetupMachineController;
    QString mTargetModelName;
    // The progress window while the start-up lookup runs, else null.
    ProgressSheet *startUpProgress = nullptr;
    QThread deviceThread;
    std::unique_ptr<QObject> deviceWorker;
    int runningJobs = 0;
};
