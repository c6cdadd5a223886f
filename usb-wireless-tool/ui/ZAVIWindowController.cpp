/*
 * Hands clicks on the wizard's buttons straight to the window, which decides what follows; the
 * controller itself keeps just the code of the first screen.
 */
#include "ZAVIWindowController.h"

#include "ZAVISubview.h"
#include "ZAVIWindow.h"

#include <QPushButton>

ZAVIWindowController::ZAVIWindowController(bool welcomeWindowFlg)
    : mWindow(std::make_unique<ZAVIWindow>()), mDefaultWindowCode(QStringLiteral("ZAVI101"))
{
    mWindow->initMainWindow();
    // True gives ZAVI101, false ZAVI301; showWindow reads the code each time it runs.
    mDefaultWindowCode = welcomeWindowFlg ? QStringLiteral("ZAVI101") : QStringLiteral("ZAVI301");
    connect(mWindow->mMainWindowNextButton, &QPushButton::clicked, this,
            &ZAVIWindowController::onNextButtonClicked);
    connect(mWindow->mMainWindowBackButton, &QPushButton::clicked, this,
            &ZAVIWindowController::onBackButtonClicked);
    connect(mWindow->mMainWindowHelpButton, &QPushButton::clicked, this,
            &ZAVIWindowController::onHelpButtonClicked);
    connect(mWindow->mMainWindowCancelButton, &QPushButton::clicked, this,
            &ZAVIWindowController::onCancelButtonClicked);
}

// Defaulted here because the unique_ptr needs the complete ZAVIWindow type to delete it, and the
// header only forward declares that type.
ZAVIWindowController::~ZAVIWindowController() = default;

void ZAVIWindowController::showWindow()
{
    // The screen is set before show, so the window does not come up without it.
    mWindow->decorateWindowWithWinCode(mDefaultWindowCode);
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

void ZAVIWindowController::showWirelessNetworkResultAtWindow(ZAVISubview *screen, const QVariant &result)
{
    // A result without a screen is dropped.
    if (screen)
        screen->showResultAtSubview(result);
}

void ZAVIWindowController::onNextButtonClicked()
{
    mWindow->decorateNextWindow();
}

void ZAVIWindowController::onBackButtonClicked()
{
    mWindow->decoratePreWindow();
}

void ZAVIWindowController::onHelpButtonClicked()
{
    mWindow->showHelp();
}

void ZAVIWindowController::onCancelButtonClicked()
{
    mWindow->cancelSetting();
}
