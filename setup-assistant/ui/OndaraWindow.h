#pragma once
#include "MessageSheet.h"
#include "WizardPage.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace Ui {
class MainMenu;
}

// The assistant's windows: the main window with its menus, the screen in place and the button row
// that follows it, the product research window opened from the menu for the chosen device and the
// window of the mobile setup picture. The main window refuses to close while its screen is busy.
class OndaraWindow : public QObject
{
    Q_OBJECT
public:
    // A label printer medium has no printer menu. The chosen device and its model description are
    // read when the menu opens.
    OndaraWindow(bool labelPrinterMedium, const std::optional<QVariantMap> &device,
                 const std::optional<QVariantMap> &modelInfo);
    ~OndaraWindow() override;

    QMainWindow *window() const { return mWindow.get(); }
    Ui::MainMenu &menu() { return *ui; }
    QPushButton *rightMostButton() const;
    QPushButton *rightButton() const;
    // The alerts and sheets of the main window; one is open at a time.
    MessageSheet &sheet() { return mSheet; }
    const MessageSheet &sheet() const { return mSheet; }

    // Puts the screen in place of the one shown; the buttons follow its states from now on.
    void replaceMainView(WizardPage *view);
    WizardPage *currentView() const { return mCurrentView; }
    bool canWindowClose() const;
    // Shows the main window in the middle of its screen.
    void showCentred();
    // Shows the main window and brings it to the front, with its open sheets above it.
    void moveAppToFront();

    QWidget *KOCWindow() const { return mKOCWindow.get(); }
    QPushButton *okButton() const { return mOkButton; }
    // Shows the product research window with a fresh setting screen and writes the device's
    // programme setting on.
    void showPrinterMenu();
    void okButtonClicked();

    QWidget *mobileDownloadWindow() const { return mMobileDownloadWindow.get(); }
    void showMobileSetupView();
    void closeMobileSetupView();

signals:
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpMenus(bool labelPrinterMedium);
    void showAbout();
    // The product research item is enabled once the chosen device takes part in the programme.
    void validatePrinterMenu();
    void showMenuKOCLogSettingView();

    const std::optional<QVariantMap> &device;
    const std::optional<QVariantMap> &mQNModelInfo;
    std::unique_ptr<Ui::MainMenu> ui;
    std::unique_ptr<QMainWindow> mWindow;
    WizardButtonRow buttons;
    QPointer<WizardPage> mCurrentView;
    bool mCurrentViewPainted = false;   // for the debug trace of the screens shown
    bool readingProductResearchStatus = false;
    MessageSheet mSheet;

    std::unique_ptr<QWidget> mKOCWindow;
    QWidget *kocView = nullptr;
    QPushButton *mOkButton = nullptr;
    std::unique_ptr<QWidget> mMobileDownloadWindow;
    QWidget *mobileDownloadView = nullptr;
};
