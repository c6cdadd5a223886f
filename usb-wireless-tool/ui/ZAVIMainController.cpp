#include "ZAVIMainController.h"

#include "Bundle.h"
#include "Clock.h"
#include "MessageSheet.h"
#include "ProgressSheet.h"
#include "ZAVI9906Controller.h"
#include "ZAVISetupMachineController.h"
#include "ZAVISubview.h"
#include "ZAVIText.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

using namespace std::chrono_literals;

// The device needs this long after the scan request before its list is worth reading.
constexpr Clock::Duration kScanWait = 10s;

const QString kInstanceName = QStringLiteral("Zavi");

}   // namespace

ZAVIMainController::ZAVIMainController(QStringList arguments)
    : arguments(std::move(arguments)), instance(kInstanceName), deviceWorker(std::make_unique<QObject>())
{
    deviceThread.setObjectName(QStringLiteral("Zavi device"));
    deviceWorker->moveToThread(&deviceThread);
    connect(&instance, &ZAVIInstanceGuard::activationRequested, this, &ZAVIMainController::activateWindow);
}

ZAVIMainController::~ZAVIMainController()
{
    deviceThread.quit();
    deviceThread.wait();
}

std::optional<int> ZAVIMainController::init()
{
    if (isAlreadyLaunched())
        return 0;
    checkAppArgument(QStringLiteral("-debug"));
    checkAppArgument(QStringLiteral("-Adhoc"));
    const std::optional<QString> model = getAppArgumentParameter(QStringLiteral("-model"));
    if (!model) {
        MessageSheet::exec(nullptr, Message{QMessageBox::Critical,
                                            Bundle::main().bundleName(),
                                            QStringLiteral("Model Parameter ERROR"),
                                            {},
                                            {{QStringLiteral("Abort"), QMessageBox::AcceptRole}}});
        return 0;
    }
    mTargetModelName = *model;
    _ZAVIWindowController =
        std::make_unique<ZAVIWindowController>(checkAppArgument(QStringLiteral("-title")));
    // The device lookup and the option query run on the device thread like every exchange; the
    // main thread goes on handling events meanwhile. A printer that is slow to answer takes
    // seconds here, so a progress window shows at once what the tool is doing; the wizard window
    // waits for the answer.
    deviceThread.start();
    ProgressSheet lookup(nullptr, ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000050")));
    lookup.setObjectName(QStringLiteral("ZAVIStartUp"));
    lookup.setWindowTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000010")));
    startUpProgress = &lookup;
    lookup.start();
    const QVariant option = waitOnDeviceThread([this]() -> QVariant {
        _ZAVISetupMachineController = std::make_shared<ZAVISetupMachineController>(mTargetModelName);
        const std::optional<QString> answer = _ZAVISetupMachineController->wifiOptionAvailable();
        return answer ? QVariant(*answer) : QVariant();
    });
    startUpProgress = nullptr;
    lookup.finish();
    if (option.isValid() && option.toString() == QStringLiteral("0")) {
        ZAVI9906Controller().runModal();
        return 0;
    }
    registNotification();
    return std::nullopt;
}

void ZAVIMainController::applicationDidFinishLaunching()
{
    // Shown first, so the frame has the size its first screen gives it when it is placed.
    _ZAVIWindowController->showWindow();
    ZAVIWindow &window = _ZAVIWindowController->window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = window.frameGeometry().size();
    const double x = originOfParameter(getAppArgumentParameter(QStringLiteral("-x")))
                         .value_or((screen.width() - size.width()) * 0.5);
    const double y = originOfParameter(getAppArgumentParameter(QStringLiteral("-y")))
                         .value_or((screen.height() - size.height()) * 0.5);
    window.move(screen.topLeft() + QPoint(qRound(x), qRound(y)));
}

bool ZAVIMainController::checkAppArgument(const QString &name) const
{
    return arguments.contains(name);
}

std::optional<QString> ZAVIMainController::getAppArgumentParameter(const QString &prefix) const
{
    if (prefix.isNull())
        return std::nullopt;
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

std::optional<double> ZAVIMainController::originOfParameter(const std::optional<QString> &parameter)
{
    if (!parameter || parameter->isEmpty())
        return std::nullopt;
    return parameter->mid(1).toDouble();   // 0 when it is no number
}

bool ZAVIMainController::isAlreadyLaunched()
{
    return instance.isAlreadyLaunched();
}

void ZAVIMainController::registNotification()
{
    ZAVIWindow &window = _ZAVIWindowController->window();
    connect(&window, &ZAVIWindow::scanJobRequested, this,
            &ZAVIMainController::willGetAndShowWirelessNetworkScanData);
    connect(&window, &ZAVIWindow::settingJobRequested, this,
            &ZAVIMainController::willSetupAndShowWirelessNetworkSetting);
    connect(&window, &ZAVIWindow::finished, this, &ZAVIMainController::terminateRequested);
}

void ZAVIMainController::willGetAndShowWirelessNetworkScanData(ZAVISubview *screen)
{
    const std::shared_ptr<ZAVISetupMachineController> machine = _ZAVISetupMachineController;
    QPointer<ZAVISubview> target(screen);
    runJob(
        [machine] {
            Clock::current().sleepFor(kScanWait);
            int status = -1;
            const std::optional<QVariantList> list = machine->getWirelessNetworkScanDataArray(status);
            return list ? QVariant(*list) : QVariant();
        },
        [this, target](const QVariant &list) {
            _ZAVIWindowController->showWirelessNetworkResultAtWindow(target, list);
        });
}

void ZAVIMainController::willSetupAndShowWirelessNetworkSetting(ZAVISubview *screen)
{
    const std::shared_ptr<ZAVISetupMachineController> machine = _ZAVISetupMachineController;
    // The job works on its own copy of the setting model; the fallbacks it made come back with
    // the result, so the main thread and the job never share it.
    auto setting = std::make_shared<ZAVISettingInfo>(_ZAVIWindowController->window().settingInfo());
    QPointer<ZAVISubview> target(screen);
    runJob([machine, setting] { return QVariant(machine->setAndGetStatusWirelessNetworkSetting(*setting)); },
           [this, setting, target](const QVariant &result) {
               _ZAVIWindowController->window().settingInfo().userSettings() = setting->userSettings();
               _ZAVIWindowController->showWirelessNetworkResultAtWindow(target, result);
           });
}

void ZAVIMainController::runJob(const std::function<QVariant()> &work,
                                const std::function<void(const QVariant &)> &done)
{
    ++runningJobs;
    _ZAVIWindowController->window().setJobRunning(true);
    QMetaObject::invokeMethod(
        deviceWorker.get(),
        [this, work, done] {
            const QVariant result = work();
            QMetaObject::invokeMethod(
                this,
                [this, done, result] {
                    _ZAVIWindowController->window().setJobRunning(--runningJobs > 0);
                    done(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QVariant ZAVIMainController::waitOnDeviceThread(const std::function<QVariant()> &work)
{
    QEventLoop loop;
    QVariant result;
    QMetaObject::invokeMethod(
        deviceWorker.get(),
        [&loop, &result, &work] {
            result = work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    return result;
}

void ZAVIMainController::activateWindow()
{
    // During the start-up lookup the progress window is what there is to show.
    if (startUpProgress) {
        startUpProgress->raise();
        startUpProgress->activateWindow();
        return;
    }
    if (!_ZAVIWindowController)
        return;
    ZAVIWindow &window = _ZAVIWindowController->window();
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
