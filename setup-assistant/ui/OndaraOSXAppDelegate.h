#pragma once
#include "ChooseDeviceView.h"
#include "DeviceSearchWait.h"
#include "DriverPackageInstall.h"
#include "NotificationCenter.h"
#include "OndaraWindow.h"
#include "QNInstallerInfo.h"
#include "TamsinLauncher.h"
#include "WizardCompletion.h"
#include "WizardSequence.h"

#include <QPointer>
#include <QVariantMap>
#include <array>
#include <optional>

// The wizard driver of the setup assistant: the start-up checks, one screen at a time in the main
// window, and what each click of Next leads to. The window, the device-search wait, the wireless
// LAN setup wizard, the driver package and what follows it are parts of their own.
class OndaraOSXAppDelegate : public QObject
{
    Q_OBJECT
public:
    OndaraOSXAppDelegate();
    ~OndaraOSXAppDelegate() override;

    // The system-version check; false when the system is outside the medium's limits (the alert is
    // then shown and the program ends when it is dismissed).
    bool applicationWillFinishLaunching();
    // The first screen.
    void applicationDidFinishLaunching();

    QMainWindow *window() const { return mWindow.window(); }
    QWidget *KOCWindow() const { return mWindow.KOCWindow(); }
    QWidget *mobileDownloadWindow() const { return mWindow.mobileDownloadWindow(); }
    QPushButton *rightMostButton() const { return mWindow.rightMostButton(); }
    QPushButton *rightButton() const { return mWindow.rightButton(); }
    QPushButton *okButton() const { return mWindow.okButton(); }
    Ui::MainMenu &menu() { return mWindow.menu(); }
    // The screen in the main window.
    WizardPage *currentView() const { return mWindow.currentView(); }
    QMessageBox *alert() const { return mWindow.sheet().current(); }   // the alert or sheet while open
    bool canWindowClose() const { return mWindow.canWindowClose(); }
    bool isSearchWaitRunning() const { return searchWait.isRunning(); }
    const std::optional<QVariantMap> &chosenDevice() const { return device; }
    // "" until the firmware check answers, nullopt for no update.
    std::optional<QString> firmUpdateURL() const { return completion.firmUpdate().firmUpdateURL(); }

    void showLogAgreementView();
    void showModelListView();
    void showConnectionTypeView(int interfaceCode);
    void showChooseDeviceView();
    void showAppStoreView();
    void showKOCLogSettingView();
    void showFirmUpdateView();
    void showSetupCompleteView();

    void nextViewOfLogAgreement();
    void rightMostButtonClicked();
    void rightButtonClicked();

    // The buttons' states, kept by the screen in place.
    void setButtonEnable();
    void setButtonDisable();
    void setSetupCompleteViewButton();

    void close();

signals:
    // The program is to end with this status.
    void terminateRequested(int status);

private:
    // What Next does on a screen, after recording the screen's analytics values when it has any;
    // on any other screen it ends the program.
    struct NextAction
    {
        WizardScreen screen;
        bool logs;
        void (OndaraOSXAppDelegate::*leave)();
    };
    static const std::array<NextAction, 8> nextActions;

    void observeNotifications();
    void showSystemNotSpecifiedAlert(int type);
    // Puts the step's screen in place; WizardScreen::None leaves the current one.
    void show(const WizardStep &step);
    void putInPlace(WizardPage *view, WizardScreen screen);
    void applyButtonStates(WizardScreen screen);
    // The screen in place, of the class its WizardScreen stands for.
    template <class View>
    View &currentAs() const
    {
        return *static_cast<View *>(currentView());
    }
    void leaveLogAgreement();
    void leaveModelList();
    void leaveConnectionType();
    void leaveChooseDevice();
    void leaveAppStore();
    void leaveKOCLogSetting();
    void leaveSetupComplete();
    void tamsinFinished(WizardSequence::TamsinExit exit);

    QNInstallerInfo mQNInstallerInfo;
    QVariantMap mQNCD;
    std::optional<QString> mChoosedModel;
    std::optional<QVariantMap> device;
    std::optional<QVariantMap> mQNModelInfo;
    QPointer<ChooseDeviceView> mChooseDeviceViewController;
    WizardScreen mCurrentScreen = WizardScreen::None;

    OndaraWindow mWindow;
    TamsinLauncher tamsin;
    DriverPackageInstall install;
    DeviceSearchWait searchWait;
    WizardCompletion completion;
    QList<NotificationCenter::Token> observers;
};
