#pragma once
#include "MessageSheet.h"
#include "ProgressSheet.h"
#include "WindowSequence.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class TamsinPage;
class WizardButtonRow;

// The wizard's main window and the page it shows. It follows a WindowSequence, lays out the page of
// the current code with its buttons, shows the progress sheets while the device is searched for
// and written, and turns the configuration run's four results into the next page. Every change of
// the window happens on the main thread; the results may be reported from any thread.
class QNWindowController : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        QString wifiButtonType;   // "TP", "Cusor", "Single" or "LED"
        QString modelType;        // picks the USB cable pictures
        bool startFromInstaller = false;
        QString wifiInfoPath;
        QString tmpWiFiInfoPath;
    };

    explicit QNWindowController(const Setup &setup, QObject *parent = nullptr);
    ~QNWindowController() override;

    QWidget *window() const { return mainWindow.get(); }
    WindowSequence &sequence() { return mSequence; }

    // The computer's network ("SSID", "KeyMaterial", ...), empty when it has none to offer.
    void setMacWiFiInfo(const QVariantMap &info);
    const QVariantMap &macWiFiInfo() const { return mMacWiFiInfo; }

    // The first page follows from the computer's network set before.
    void setDefaultWindow();
    void displayWindow();
    void displayNextWindow();
    void displayBackWindow();
    void displayWpsWindow();
    void displayCancelWindow();
    // The information window of WA300, WA310.
    void infoButton();
    void displayInfoWindow();
    // As displayWindow, also for the codes that are windows of their own (WA310, WA4001), for the
    // window-message browser.
    void displayWindowForDebug();

    // 0: the sheet while the device's settings are written (its bar fills over time); 1: the sheet
    // while the device is searched for.
    void showProgressBar(int progressType);
    void hideProgressBar();
    void incrementSubmittingProgressBarSelector();

    int windowCode() const { return mSequence.windowCode(); }
    void setWindowCode(int code) { mSequence.setWindowCode(code); }
    int firstWindowCode() const { return mSequence.firstWindowCode(); }
    bool checkEndWindow() const { return mSequence.checkEndWindow(); }
    void closeWindow();
    // Shows the main window in front, with its open sheets above it.
    void showWindow();
    void orderOutWindow();

    // The page of a code (made when first asked for), the one shown, and the selected row of a
    // page's choice.
    TamsinPage *page(int code);
    TamsinPage *currentPage() const;
    int selectedRow(int code) const { return mSequence.selectedRow(code); }

    ProgressSheet *progressSheet() const { return progress; }
    double submittingProgress() const { return submitting; }
    bool isSubmittingTimerActive() const { return submitTimer.isActive(); }
    QMessageBox *cancelWindow() const { return exitSetup.current(); }
    QMessageBox *infoWindow() const { return moreInfo.current(); }
    QPushButton *button(int pageButton) const;
    QLabel *titleLabel() const { return title; }

public slots:
    // The configuration run's results; each leads on with Next.
    void connectionCheckByPnaleModeConnectMachineEnd(bool found);
    void connectionCheckByPanelModeWifiSettingsEnd(bool written);
    void connectionCheckByOnlyUsePCConnectMachineEnd(bool found);
    void connectionCheckByOnlyUsePCWifiSettingsEnd(bool written);

signals:
    // The user's buttons, for the wizard controller.
    void pushNextButton();
    void pushFinishButton();
    void pushBackButton();
    void pushHelpButton();
    void pushCancelButton();
    void pushWpsButton();
    void pushResumeButton();
    // The exit-setup window's Exit, and the window closed by the user.
    void pushExitButton();
    void windowClosed();

private:
    class Window;
    void buildWindow();
    void replaceMainWinView(TamsinPage *page);
    void applyButtons(TamsinPage *page);
    void onMainThread(std::function<void()> change);

    WindowSequence mSequence;
    Setup setup;
    QVariantMap mMacWiFiInfo;
    std::unique_ptr<QWidget> mainWindow;
    QLabel *title = nullptr;
    QStackedWidget *pages = nullptr;
    std::map<int, TamsinPage *> pageByCode;
    std::map<int, QPushButton *> buttons;
    WizardButtonRow *buttonRow = nullptr;
    QPointer<ProgressSheet> progress;
    QTimer submitTimer;
    double submitting = 0;
    MessageSheet exitSetup;
    MessageSheet moreInfo;
};
