#pragma once
#include "ChooseDeviceView.h"
#include "NotificationCenter.h"
#include "QNInstallerInfo.h"
#include "WizardSequence.h"
#include "WizardView.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>

namespace Ui {
class MainMenu;
}

// The wizard driver of the setup assistant: the start-up checks, one screen at a time in the main
// window, the sequence of screens on each click of Next, the device-search wait, the wireless LAN
// setup wizard and the driver package.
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

    QMainWindow *window() const { return mWindow.get(); }
    QWidget *KOCWindow() const { return mKOCWindow.get(); }
    QWidget *mobileDownloadWindow() const { return mMobileDownloadWindow.get(); }
    QPushButton *rightMostButton() const;
    QPushButton *rightButton() const;
    QPushButton *okButton() const { return mOkButton; }
    Ui::MainMenu &menu() { return *ui; }
    // The screen in the main window.
    QWidget *currentView() const { return mCurrentView; }
    QMessageBox *alert() const { return mAlert; }   // the alert or sheet shown last, while open
    bool canWindowClose() const { return mCanWindowClose; }
    bool isSearchWaitRunning() const { return waitTimer.isActive(); }
    const std::optional<QVariantMap> &chosenDevice() const { return device; }
    std::optional<QString> firmUpdateURL() const;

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
    void changeViewBySupportFirmUpdate();

    void setButtonEnable();
    void setButtonDisable();
    void setAllButtonDisable();
    void setCancelButton();
    void setNextButton();
    void setSetupCompleteViewButton();

    void showProgress(ChooseDeviceView *view, int seconds);
    void showListAlertSheet();

    void launchTamsinAutomatically();
    void launchTamsinManually();
    void performLaunchTamsin();

    void beginInstallDevice();
    void performInstallDevice();
    void launchPackage();
    void copyCDInfo();
    QString InstallPKGInfoURL() const;

    void moveAppToFront();
    void showPrinterMenu();
    void showMenuKOCLogSettingView();
    void okButtonClicked();
    void showMobileSetupView();
    void closeMobileSetupView();
    bool getDeviceKOCSupportAsDeviceInfo() const;
    // Records one analytics value for the event sent at the end.
    void sendLog(const QString &key, const QString &value);
    void close();

signals:
    // The program is to end with this status.
    void terminateRequested(int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void awakeFromNib();
    void replaceMainView(QWidget *view);
    void sendLogOfView(QWidget *view);
    void applyButtonStates(WizardScreen screen);
    void pollSearchWait();
    void finishSearchWait();
    void validatePrinterMenu();
    void showSystemNotSpecifiedAlert(int type);
    void startFirmwareCheck();
    void afterPackageInstallStarted();

    std::unique_ptr<Ui::MainMenu> ui;
    std::unique_ptr<QMainWindow> mWindow;
    std::unique_ptr<QWidget> mKOCWindow;
    QWidget *kocView = nullptr;
    QPushButton *mOkButton = nullptr;
    std::unique_ptr<QWidget> mMobileDownloadWindow;
    QWidget *mobileDownloadView = nullptr;
    QPointer<QWidget> mCurrentView;
    bool mCurrentViewPainted = false;   // for the debug trace of the screens shown
    QPointer<QMessageBox> mAlert;
    bool mCanWindowClose = true;

    QNInstallerInfo mQNInstallerInfo;
    QVariantMap mQNCD;
    std::optional<QString> mChoosedModel;
    std::optional<QVariantMap> device;
    std::optional<QVariantMap> mQNModelInfo;
    bool mIsTamsin = false;
    QPointer<ChooseDeviceView> mChooseDeviceViewController;

    // The firmware check's answer, written by its worker and read here: "" until it answers,
    // nullopt for no update.
    struct FirmwareAnswer
    {
        std::mutex lock;
        std::optional<QString> url = QString(QLatin1String(""));
    };
    std::shared_ptr<FirmwareAnswer> firmUpdate;

    WizardSequence::SearchWait searchWait{std::chrono::seconds(1)};
    QTimer waitTimer;
    QList<NotificationCenter::Token> observers;
};
