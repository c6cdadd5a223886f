/*
 * Keeps the device screen busy after a search has begun and decides what follows. showProgress
 * locks the buttons and starts a timer; each tick passes the time and the number of listed devices
 * to SearchWait, and once that reports the end, finishSearchWait unlocks the screen and acts on
 * the outcome. The outcome depends on the device count, the global connection type and the state
 * of the launcher.
 */
#include "DeviceSearchWait.h"

#include "AssistantState.h"
#include "Clock.h"
#include "Dictionary.h"
#include "Localization.h"
#include "OndaraAddresses.h"
#include "OndaraWindow.h"
#include "OpenURL.h"
#include "QNDictionaryKeys.h"
#include "TamsinLauncher.h"

// The window, the launcher and the medium's dictionary are held by reference, so all three must
// outlive this object; a temporary dictionary would leave mQNCD dangling.
DeviceSearchWait::DeviceSearchWait(OndaraWindow &window_, TamsinLauncher &tamsin_, const QVariantMap &cdInfo)
    : window(window_), tamsin(tamsin_), mQNCD(cdInfo)
{
    waitTimer.setInterval(20);
    connect(&waitTimer, &QTimer::timeout, this, &DeviceSearchWait::pollSearchWait);
}

void DeviceSearchWait::showProgress(ChooseDeviceView *view_, int seconds)
{
    view = view_;
    view->progressON(true);
    view->setButtonEnabled(WizardPage::NextButton, false);
    view->setButtonEnabled(WizardPage::CancelButton, false);
    view->deviceListPopupButtonEnable(false);
    // A fresh SearchWait drops the time and rounds of an earlier wait, so showProgress can be
    // called again for a new search.
    searchWait = WizardSequence::SearchWait(std::chrono::seconds(seconds));
    searchWait.start(Clock::current().now());
    waitTimer.start();
}

void DeviceSearchWait::pollSearchWait()
{
    // A screen that has been destroyed counts as having no devices, so the wait then ends by time
    // alone.
    const int rows = view ? view->deviceArrayControllerCnt() : 0;
    if (!searchWait.isOver(Clock::current().now(), rows))
        return;
    // Stopped first, so that the end is handled once and isRunning() is already false when a sheet
    // or the wireless wizard opens.
    waitTimer.stop();
    finishSearchWait();
}

void DeviceSearchWait::finishSearchWait()
{
    // The user may have gone on with a device chosen before the round was over.
    if (!view || window.currentView() != view)
        return;
    // The search goes on while the screen is shown: devices that answer later are still listed.
    view->progressON(false);
    // Next is not restored together with Cancel: of the outcomes below, only NotFound enables it
    // here.
    view->setButtonEnabled(WizardPage::CancelButton, true);
    view->deviceListPopupButtonEnable(true);
    if (WizardSequence::frontAfterSearch(gConnectionType, tamsin.isTamsin()))
        QTimer::singleShot(100, &window, &OndaraWindow::moveAppToFront);

    switch (
        WizardSequence::searchOutcome(view->deviceArrayControllerCnt(), gConnectionType, tamsin.isTamsin())) {
    case WizardSequence::SearchOutcome::DevicesListed:
        break;
    case WizardSequence::SearchOutcome::LaunchTamsin:
        // The wireless wizard's end starts a search of its own.
        view->stopBrowsing();
        tamsin.launchTamsinAutomatically();
        break;
    case WizardSequence::SearchOutcome::NotFound:
        showListAlertSheet();
        view->setButtonEnabled(WizardPage::NextButton, true);
        break;
    }
}

void DeviceSearchWait::showListAlertSheet()
{
    const WizardSequence::NotFoundSheet texts =
        WizardSequence::notFoundSheet(Dict::stringOr(mQNCD, QNKey::kNSCSeriesCodeEntry), gConnectionType);
    Message message{QMessageBox::Information,
                    {},
                    texts.message,
                    texts.informativeText,
                    {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "OK"), QMessageBox::AcceptRole}}};
    if (texts.webButton)
        message.buttons.append(
            {Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_WEB"), "WEB"), QMessageBox::HelpRole});
    window.sheet().open(window.window(), message, [this](int button) {
        // The number is the position in message.buttons: OK is 0 and the web button, appended only
        // when the texts ask for it, is 1.
        if (button == 1)
            openURL(OndaraAddresses::FAQ_URL(mQNCD).toString(), window.window());
    });
}
