#include "QNWirelessWizController.h"

#include "HelpOpener.h"
#include "Log.h"
#include "PageRules.h"
#include "QNWiFiInfoController.h"
#include "QNWiFiSetterController.h"
#include "QNWindowController.h"
#include "QNWirelessUSBUtility.h"
#include "QNWirelessWizInfo.h"
#include "TamsinPage.h"
#include "WindowMessageBrowser.h"
#include "WindowSequence.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kZaviNext = 1;
constexpr int kZaviBack = 3;

// A path of the path information that starts with "~/" is in the user's home folder.
QString inHome(const QString &path)
{
    return path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : path;
}

}   // namespace

QNWirelessWizController::QNWirelessWizController(const QStringList &arguments_, const Bundle &bundle_,
                                                 QObject *parent)
    : QObject(parent), arguments(arguments_), bundle(bundle_)
{}

QNWirelessWizController::~QNWirelessWizController()
{
    if (tool) {
        // The wizard ends while the USB tool runs: the tool goes with it.
        tool->disconnect(this);
        tool->terminate();
        if (!tool->waitForFinished(3000))
            tool->kill();
        tool->waitForFinished(1000);
    }
}

bool QNWirelessWizController::init()
{
    mQNExitStatus = ExitOther;
    mDetectedModelName.clear();
    info = QNWirelessWizInfo::create(arguments, bundle);
    if (!info) {
        qnLog(QStringLiteral("Error : Init mQNWirelessWizInfo class."));
        terminate(ExitOther);
        return false;
    }
    usb = std::make_unique<QNWirelessUSBUtility>();
    // Handled after the monitor's own callback has returned: the next page may stop monitoring.
    connect(usb.get(), &QNWirelessUSBUtility::usbTargetDeviceOnline, this,
            &QNWirelessWizController::willStartNextButtonProcessConnectUSB, Qt::QueuedConnection);
    connect(usb.get(), &QNWirelessUSBUtility::usbTargetDeviceOffline, this,
            &QNWirelessWizController::nextButtonProcess, Qt::QueuedConnection);
    QNWindowController::Setup setup;
    setup.wifiButtonType = info->mWiFiButtonType();
    setup.modelType = info->modelType();
    setup.startFromInstaller = info->startFromInstaller();
    setup.wifiInfoPath = inHome(info->wifiInfoPath());
    setup.tmpWiFiInfoPath = inHome(info->tmpWiFiInfoPath());
    window = std::make_unique<QNWindowController>(setup);
    wifiInfo = QNWiFiInfoController::initWithWirelessWizInfo(info.get());
    if (!wifiInfo) {
        qnLog(QStringLiteral("Error : Init objects class."));
        terminate(ExitOther);
        return false;
    }
    setter = std::make_unique<QNWiFiSetterController>();
    // The run reports from its own thread; the window takes the results on the main thread.
    connect(setter.get(), &QNWiFiSetterController::machineSerchEnd, window.get(),
            [this](int version, bool found) {
                if (version == 1)
                    window->connectionCheckByPnaleModeConnectMachineEnd(found);
                else
                    window->connectionCheckByOnlyUsePCConnectMachineEnd(found);
            });
    connect(setter.get(), &QNWiFiSetterController::wiFiSettingEnd, window.get(),
            [this](int version, bool written) {
                if (version == 1)
                    window->connectionCheckByPanelModeWifiSettingsEnd(written);
                else
                    window->connectionCheckByOnlyUsePCWifiSettingsEnd(written);
            });

    connect(window.get(), &QNWindowController::pushNextButton, this,
            &QNWirelessWizController::nextButtonProcess);
    connect(window.get(), &QNWindowController::pushFinishButton, this,
            &QNWirelessWizController::finishButtonProcess);
    connect(window.get(), &QNWindowController::pushBackButton, this,
            &QNWirelessWizController::backButtonProcess);
    connect(window.get(), &QNWindowController::pushHelpButton, this,
            &QNWirelessWizController::helpButtonProcess);
    connect(window.get(), &QNWindowController::pushWpsButton, this,
            &QNWirelessWizController::wpsButtonProcess);
    connect(window.get(), &QNWindowController::pushResumeButton, this,
            &QNWirelessWizController::resumeButtonProcess);
    connect(window.get(), &QNWindowController::pushCancelButton, this,
            &QNWirelessWizController::cancelButtonProcess);
    connect(window.get(), &QNWindowController::pushExitButton, this,
            &QNWirelessWizController::exitButtonProcess);
    connect(window.get(), &QNWindowController::windowClosed, this, [this] { terminate(mQNExitStatus); });
    return true;
}

void QNWirelessWizController::awakeFromNib()
{
    if (info->debugWindowMessage()) {
        // Placeholder settings: the pages show a network without the computer's own.
        window->setMacWiFiInfo({{QStringLiteral("SSID"), QStringLiteral("UserNetWorkName")},
                                {QStringLiteral("KeyMaterial"), QStringLiteral("12345")}});
        browser = std::make_unique<WindowMessageBrowser>(*window);
        browser->startWindowMessageDebug();
        return;
    }
    window->setMacWiFiInfo(wifiInfo->getWiFiSettingsAndSavePlist().value_or(QVariantMap()));
    window->setDefaultWindow();
    window->displayWindow();
    window->showWindow();
}

void QNWirelessWizController::terminate(int status)
{
    mQNExitStatus = status;
    emit terminateRequested(status);
}

void QNWirelessWizController::nextButtonProcess()
{
    const int code = window->windowCode();
    switch (checkLaunchToolWindow(code, window->selectedRow(code))) {
    case LaunchComputerOnly:
        startSynchronizing(2);
        break;
    case LaunchZaviSettings:
        wifiInfo->getWiFiSettingsForZAVI(info->debugNetworkPassword());
        break;
    case LaunchZavi:
        startLaunchZAVI(mDetectedModelName);
        return;
    case LaunchNothing:
        break;
    }
    window->displayNextWindow();
    const int shown = window->windowCode();
    if (shown >= WinWA410 && shown <= WinWA440)
        startSynchronizing(1);
    else if (shown == WinUC1)
        usb->startMonitoringUSBDevice(info->modelNames());
    else if (window->checkEndWindow())
        finishButtonProcess();
}

void QNWirelessWizController::startSynchronizing(int wlanAssistantVersion)
{
    setter->setMacWiFiSetting(&wifiInfo->wifiInfoOfMac());
    setter->startSynchronizeMachineWiFiSettingThread(info->modelNames(), wlanAssistantVersion);
}

void QNWirelessWizController::finishButtonProcess()
{
    window->closeWindow();
    terminate(ExitFinished);
}

void QNWirelessWizController::backButtonProcess()
{
    if (window->windowCode() != window->firstWindowCode()) {
        window->displayBackWindow();
        return;
    }
    window->closeWindow();
    terminate(ExitBackOnFirstWindow);
}

void QNWirelessWizController::helpButtonProcess()
{
    const int code = window->windowCode();
    if (code < WinAS1_LCD_OneLine || code > WinAS1_LED)
        return;
    const QString helpFolder = info->mHelpFolderPath();
    const QString language = info->resourceLangFolderName();
    if (helpFolder.isEmpty() || language.isEmpty())
        return;
    const QString page =
        QStringLiteral("%1/%2/%3").arg(helpFolder, language, QStringLiteral("help_automatic_step.html"));
    HelpOpener::open(QUrl::fromLocalFile(page), window->window());
}

void QNWirelessWizController::wpsButtonProcess()
{
    window->displayWpsWindow();
}

void QNWirelessWizController::resumeButtonProcess()
{
    setter->setStopSerchFlg(false);
}

void QNWirelessWizController::cancelButtonProcess()
{
    // The search for the device's set-up network waits while the user decides.
    setter->setStopSerchFlg(true);
    window->displayCancelWindow();
}

void QNWirelessWizController::exitButtonProcess()
{
    // A run still going ends and puts the computer back on its own network.
    setter->cancel();
    window->closeWindow();
    terminate(mQNExitStatus);
}

void QNWirelessWizController::willStartNextButtonProcessConnectUSB(const QString &modelName)
{
    mDetectedModelName = modelName;
    if (!modelName.isNull())
        nextButtonProcess();
}

QStringList QNWirelessWizController::zaviArguments(const QString &modelName) const
{
    QStringList vector{QStringLiteral("-model") + modelName};
    if (info->haveWirelessBox())
        vector.append(QStringLiteral("-rocket"));
    return vector;
}

void QNWirelessWizController::startLaunchZAVI(const QString &modelName)
{
    if (info->debugNoLanuchZAVI()) {
        setWindowWithZAVIResult(kZaviNext);
        return;
    }
    if (tool)
        return;   // the tool already runs; its result decides
    const QString program = info->usbToolPath();
    if (program.isEmpty() || modelName.isEmpty() || !QFileInfo(program).isExecutable()) {
        qnLog(QStringLiteral("! The USB wireless setup tool could not be started: %1").arg(program));
        setWindowWithZAVIResult(0);
        return;
    }
    window->orderOutWindow();
    tool = new QProcess(this);
    tool->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(tool, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // A tool that crashed gave no answer: the wizard stays where it was.
        zaviEnded(status == QProcess::NormalExit ? exitCode : -1);
    });
    connect(tool, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qnLog(QStringLiteral("! The USB wireless setup tool could not be started: %1")
                      .arg(tool->errorString()));
            zaviEnded(0);
        }
    });
    tool->start(program, zaviArguments(modelName));
}

void QNWirelessWizController::zaviEnded(int result)
{
    if (tool) {
        tool->deleteLater();
        tool = nullptr;
    }
    setWindowWithZAVIResult(result);
    if (result != 0 && result != 2)
        window->showWindow();
    emit zaviFinished(result);
}

void QNWirelessWizController::setWindowWithZAVIResult(int status)
{
    switch (status) {
    case 0:
    case 2:
        window->closeWindow();
        terminate(ExitOther);
        return;
    case kZaviNext:
        window->displayNextWindow();
        return;
    case kZaviBack:
        usb->stopMonitoringUSBDevice();
        backButtonProcess();
        return;
    default:
        return;
    }
}
