#pragma once
#include "Bundle.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <memory>

class QNWiFiInfoController;
class QNWiFiSetterController;
class QNWindowController;
class QNWirelessUSBUtility;
class QNWirelessWizInfo;
class WindowMessageBrowser;

// The conductor of the wireless wizard: it makes the wizard's long-lived objects, decides what each
// button sets in motion (the configuration run, the USB wireless tool, the help page) and the exit
// status that tells the setup assistant how the wizard ended.
class QNWirelessWizController : public QObject
{
    Q_OBJECT
public:
    // How the wizard ended, for the setup assistant.
    enum ExitStatus : int
    {
        ExitFinished = 0,
        ExitBackOnFirstWindow = 1,
        ExitOther = 2,
    };

    QNWirelessWizController(const QStringList &arguments, const Bundle &bundle = Bundle::main(),
                            QObject *parent = nullptr);
    ~QNWirelessWizController() override;

    // False (logged, exit status 2) when the wizard cannot start.
    bool init();
    // Puts the first page in place and shows the window.
    void awakeFromNib();

    int exitStatus() const { return mQNExitStatus; }
    QNWindowController *windowController() const { return window.get(); }
    QNWirelessWizInfo *wizInfo() const { return info.get(); }
    QNWiFiSetterController *wifiSetter() const { return setter.get(); }
    QNWirelessUSBUtility *usbMonitor() const { return usb.get(); }
    // The window-message browser of "-debugWindowMessage", null otherwise.
    WindowMessageBrowser *messageBrowser() const { return browser.get(); }
    // The USB wireless tool while it runs, null otherwise.
    QProcess *zavi() const { return tool; }

    // The buttons' work.
    void nextButtonProcess();
    void finishButtonProcess();
    void backButtonProcess();
    void helpButtonProcess();
    void wpsButtonProcess();
    void resumeButtonProcess();
    void cancelButtonProcess();
    void exitButtonProcess();

    // A device of one of the medium's models was plugged in: it is handed to the USB tool.
    void willStartNextButtonProcessConnectUSB(const QString &modelName);
    // Starts the USB tool for the model with the window hidden; its result decides the page.
    void startLaunchZAVI(const QString &modelName);
    void setWindowWithZAVIResult(int status);

signals:
    // The wizard is over: the program ends with this status.
    void terminateRequested(int status);
    // The USB tool has ended and the window is back (for whoever waits on it).
    void zaviFinished(int result);

private:
    void terminate(int status);
    // The USB tool's argument vector: "-model" joined to the name, then "-rocket" for a product
    // with a wireless box.
    QStringList zaviArguments(const QString &modelName) const;
    void zaviEnded(int result);
    // Hands the computer's network to the configuration run and starts it.
    void startSynchronizing(int wlanAssistantVersion);

    const QStringList arguments;
    const Bundle bundle;
    int mQNExitStatus = ExitOther;
    QString mDetectedModelName;
    std::unique_ptr<QNWirelessWizInfo> info;
    std::unique_ptr<QNWirelessUSBUtility> usb;
    std::unique_ptr<QNWindowController> window;
    std::unique_ptr<QNWiFiInfoController> wifiInfo;
    std::unique_ptr<QNWiFiSetterController> setter;
    std::unique_ptr<WindowMessageBrowser> browser;
    QPointer<QProcess> tool;
};
