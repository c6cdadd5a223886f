/*
 * Drives the wizard from the system check to the end of the program. A click of Next looks up the
 * current screen in nextActions, and the leave method found there stores the user's answer and
 * shows the next screen, mostly with a step worked out by WizardSequence or WizardCompletion. The
 * show methods create a page, hand it to putInPlace and then apply its button states, in that
 * order. The chosen model, the device and its model information are kept here and shared with the
 * window and the completion part. The ways out meet in terminateRequested, which close() emits
 * after the analytics upload.
 */
#include "OndaraOSXAppDelegate.h"

#include "AnalyticsValues.h"
#include "AppStoreView.h"
#include "AssistantState.h"
#include "Bundle.h"
#include "ConnectionTypeView.h"
#include "Dictionary.h"
#include "FirmUpdateView.h"
#include "InterfaceCode.h"
#include "KOCLogSettingView.h"
#include "Localization.h"
#include "LogAgreementView.h"
#include "ModelListView.h"
#include "OndaraAddresses.h"
#include "OndaraNotifications.h"
#include "OpenURL.h"
#include "QNDevice.h"
#include "QNDictionaryKeys.h"
#include "QNLogAgreement.h"
#include "QNLogController.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"
#include "QNTestControllerClient.h"
#include "Settings.h"
#include "SetupCompleteView.h"
#include "SystemVersionCheck.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kPrintaroBundleID = QStringLiteral("printaroBundleID");
const QString kVeltroEditorBundleID = QStringLiteral("VeltroEditorBundleID");
const QString kRowQNDevice = QStringLiteral("qndevice");

bool isModelType(const QVariantMap &cdInfo, QLatin1String type)
{
    return Dict::stringOr(cdInfo, QNKey::kCDModelType) == type;
}

}   // namespace

// The agreement is entered with false because the user's answer is stored by its own leave step,
// so nothing may be recorded before that. FirmUpdate has no leave method of its own, as nothing on
// it needs storing: Next shows the final screen directly. A screen without an entry, such as None,
// makes Next end the program.
const std::array<OndaraOSXAppDelegate::NextAction, 8> OndaraOSXAppDelegate::nextActions{{
    {WizardScreen::LogAgreement, false, &OndaraOSXAppDelegate::leaveLogAgreement},
    {WizardScreen::ModelList, true, &OndaraOSXAppDelegate::leaveModelList},
    {WizardScreen::ConnectionType, true, &OndaraOSXAppDelegate::leaveConnectionType},
    {WizardScreen::ChooseDevice, true, &OndaraOSXAppDelegate::leaveChooseDevice},
    {WizardScreen::AppStore, true, &OndaraOSXAppDelegate::leaveAppStore},
    {WizardScreen::KOCLogSetting, true, &OndaraOSXAppDelegate::leaveKOCLogSetting},
    {WizardScreen::FirmUpdate, true, &OndaraOSXAppDelegate::showSetupCompleteView},
    {WizardScreen::SetupComplete, true, &OndaraOSXAppDelegate::leaveSetupComplete},
}};

// Members are built in the order the class declares them, not in the order written here. mQNCD,
// device and mQNModelInfo must stay declared before mWindow, and mWindow before the parts that
// receive it, or those constructors would be given objects that do not exist yet.
OndaraOSXAppDelegate::OndaraOSXAppDelegate()
    : mQNCD(QNODOSXCD::initWithCDInfo()),
      mWindow(isModelType(mQNCD, QNKey::kTypeLabelPrinter), device, mQNModelInfo),
      tamsin(mWindow, mQNInstallerInfo), install(mWindow, mQNInstallerInfo),
      searchWait(mWindow, tamsin, mQNCD), completion(mQNCD, device, mQNModelInfo)
{
    gConnectionType = ConnectionUSB;
    observeNotifications();
    connect(rightMostButton(), &QPushButton::clicked, this, &OndaraOSXAppDelegate::rightMostButtonClicked);
    connect(rightButton(), &QPushButton::clicked, this, &OndaraOSXAppDelegate::rightButtonClicked);
    connect(&mWindow, &OndaraWindow::quitRequested, this, &OndaraOSXAppDelegate::close);
    connect(&tamsin, &TamsinLauncher::finished, this, &OndaraOSXAppDelegate::tamsinFinished);
    // Bluetooth installs from the connection type screen, which stays; the app store screen goes on.
    connect(&install, &DriverPackageInstall::installed, this, [this] {
        if (mCurrentScreen == WizardScreen::AppStore)
            completion.afterPackageInstalled();
    });
    // WizardCompletion names a screen and nothing more, so the rest of the step is neutral:
    // interface code 0, no connection type to set and no package to install.
    connect(&completion, &WizardCompletion::screenChosen, this, [this](WizardScreen screen) {
        show({screen, 0, std::nullopt, false});
    });
}

OndaraOSXAppDelegate::~OndaraOSXAppDelegate()
{
    // The handlers capture this, so they must be gone from the shared notification center before
    // the object is; a later post would otherwise call into a destroyed delegate.
    for (NotificationCenter::Token token : std::as_const(observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    if (mChooseDeviceViewController)
        mChooseDeviceViewController->stopBrowsing();
}

void OndaraOSXAppDelegate::observeNotifications()
{
    auto &center = NotificationCenter::defaultCenter();
    // Registers for the name with no particular sender and keeps the token, which the destructor
    // needs to unregister.
    const auto on = [&](const QString &name, std::function<void(const Notification &)> handler) {
        observers.append(center.addObserver(name, nullptr, std::move(handler)));
    };
    on(OndaraNotification::launchTamsin, [this](const Notification &) { tamsin.launchTamsinManually(); });
    // The refresh of the device screen: the same wait with the seconds it asks for.
    on(OndaraNotification::deviceWait, [this](const Notification &n) {
        // Registration accepts notifications from other senders too, so the object is compared
        // here: a wait is started just for the device screen held at the moment.
        if (mChooseDeviceViewController && n.object == mChooseDeviceViewController.data())
            searchWait.showProgress(mChooseDeviceViewController,
                                    int(Dict::intOr(n.userInfo, OndaraNotification::waitTime)));
    });
    on(OndaraNotification::nextButtonEnable, [this](const Notification &) { setButtonEnable(); });
    on(OndaraNotification::nextButtonDisable, [this](const Notification &) { setButtonDisable(); });
    on(OndaraNotification::mobileSetupViewDisplay,
       [this](const Notification &) { mWindow.showMobileSetupView(); });
    on(OndaraNotification::mobileDownloadCloseBtnClick,
       [this](const Notification &) { mWindow.closeMobileSetupView(); });
}

bool OndaraOSXAppDelegate::applicationWillFinishLaunching()
{
    // A result of 0 means the system lies within the medium's limits; another value is passed on
    // to choose the explaining text of the alert.
    const int type = installationCheck(getSystemVersion(), mQNInstallerInfo.supportSystemMin(),
                                       mQNInstallerInfo.supportSystemMax());
    if (type != 0) {
        window()->close();
        showSystemNotSpecifiedAlert(type);
        return false;
    }
    // The package information file of an earlier run is removed, so that an installation in this
    // run does not start with stale content.
    const QString leftOver = DriverPackageInstall::InstallPKGInfoURL();
    if (QFileInfo::exists(leftOver))
        QFile::remove(leftOver);
    return true;
}

void OndaraOSXAppDelegate::showSystemNotSpecifiedAlert(int type)
{
    const Message message{
        QMessageBox::Critical,
        Bundle::main().bundleName(),
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_OS"),
                           "This OS version is not supported.\nSoftware cannot be installed."),
        systemNotSpecifiedInformativeText(type, mQNInstallerInfo.supportSystemMin()),
        {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CLOSE"), "Close"), QMessageBox::AcceptRole}}};
    // The alert has no parent because the main window has just been closed. The program ends from
    // the callback, after the user has dismissed the alert, and not when this method returns.
    mWindow.sheet().open(nullptr, message, [this](int) { emit terminateRequested(0); });
}

void OndaraOSXAppDelegate::applicationDidFinishLaunching()
{
    if (WizardSequence::startsWithAgreement(QNODOSXCD::getVenderName(),
                                            Settings::instance().string(QStringLiteral("QNBrandCompany")))) {
        // While the agreement is on screen tracking stays off; nextViewOfLogAgreement later sets
        // it from the stored answer. When the agreement is skipped, the answer already stored is
        // used at once.
        showLogAgreementView();
        QNLogController &controller = QNLogController::sharedController();
        controller.setIsKFirstBaseURLDeployment(!QNTestControllerClient::isTesting());
        controller.setKFirstSettingDictionary(QVariantMap());
        controller.setIsTrackingAllowed(false);
        mWindow.moveAppToFront();
    } else {
        nextViewOfLogAgreement();
    }
    // The window is shown last, in both cases with its first screen already in place.
    mWindow.showCentred();
}

void OndaraOSXAppDelegate::show(const WizardStep &step)
{
    // ConnectionType is handled apart from the table because its show method takes the interface
    // code, which does not fit the table's signature without arguments.
    if (step.screen == WizardScreen::ConnectionType) {
        showConnectionTypeView(step.interfaceCode);
        return;
    }
    static constexpr std::pair<WizardScreen, void (OndaraOSXAppDelegate::*)()> shows[] = {
        {WizardScreen::LogAgreement, &OndaraOSXAppDelegate::showLogAgreementView},
        {WizardScreen::ModelList, &OndaraOSXAppDelegate::showModelListView},
        {WizardScreen::ChooseDevice, &OndaraOSXAppDelegate::showChooseDeviceView},
        {WizardScreen::AppStore, &OndaraOSXAppDelegate::showAppStoreView},
        {WizardScreen::KOCLogSetting, &OndaraOSXAppDelegate::showKOCLogSettingView},
        {WizardScreen::FirmUpdate, &OndaraOSXAppDelegate::showFirmUpdateView},
        {WizardScreen::SetupComplete, &OndaraOSXAppDelegate::showSetupCompleteView},
    };
    // WizardScreen::None has no entry, so the loop ends without a call and the current screen
    // stays.
    for (const auto &[screen, showScreen] : shows)
        if (screen == step.screen)
            (this->*showScreen)();
}

// Every screen enters the window through here. The page and mCurrentScreen must change together:
// currentAs casts the page without a check, on the strength of the screen value that selected the
// leave method. The state of Next is read before the replacement, while the button still shows
// that of the previous page.
void OndaraOSXAppDelegate::putInPlace(WizardPage *view, WizardScreen screen)
{
    // Next stays as the screen before left it unless the new screen's entry says otherwise.
    view->setButtonEnabled(WizardPage::NextButton, rightMostButton()->isEnabled());
    connect(view, &WizardPage::logSent, this, [](const QVariantMap &values) {
        AnalyticsValues::record(QNLogController::sharedController(), values);
    });
    mCurrentScreen = screen;
    mWindow.replaceMainView(view);
}

// Must run after putInPlace, since it works on currentView(). An unset nextEnabled means no
// opinion, so Next keeps the state carried over from the screen before. The closing layout comes
// last because it overrides the Cancel and Next states set above it.
void OndaraOSXAppDelegate::applyButtonStates(WizardScreen screen)
{
    const WizardSequence::ButtonStates states =
        WizardSequence::buttonsOnEntry(screen, isModelType(mQNCD, QNKey::kTypeScanner));
    WizardPage *page = currentView();
    if (states.nextEnabled)
        page->setButtonEnabled(WizardPage::NextButton, *states.nextEnabled);
    page->setButtonState(WizardPage::CancelButton, {states.cancelVisible, states.cancelEnabled, {}});
    if (states.nextIsClose)
        setSetupCompleteViewButton();
}

void OndaraOSXAppDelegate::showLogAgreementView()
{
    QNLogAgreement::instLogAgreementlPlistURL();
    auto *view = new LogAgreementView;
    putInPlace(view, WizardScreen::LogAgreement);
    view->showAgreeCheckBoxAsModelType(!isModelType(mQNCD, QNKey::kTypeScanner));
    applyButtonStates(WizardScreen::LogAgreement);
}

void OndaraOSXAppDelegate::showModelListView()
{
    putInPlace(new ModelListView, WizardScreen::ModelList);
    applyButtonStates(WizardScreen::ModelList);
}

void OndaraOSXAppDelegate::showConnectionTypeView(int interfaceCode)
{
    auto *view = new ConnectionTypeView;
    putInPlace(view, WizardScreen::ConnectionType);
    view->setConnectionType(interfaceCode);
    applyButtonStates(WizardScreen::ConnectionType);
}

void OndaraOSXAppDelegate::showChooseDeviceView()
{
    // Searching again on the device screen keeps the page and just restarts its browsing. A
    // non-null pointer alone would not prove that the page is in place, since replaceMainView
    // deletes the old page later; hence the comparison with currentView().
    if (mChooseDeviceViewController && currentView() == mChooseDeviceViewController) {
        mChooseDeviceViewController->startBrowsing();
        searchWait.showProgress(mChooseDeviceViewController,
                                WizardSequence::searchRoundSeconds(gConnectionType, true));
        return;
    }
    auto *view = new ChooseDeviceView;
    mChooseDeviceViewController = view;
    putInPlace(view, WizardScreen::ChooseDevice);
    // A chosen model narrows the search to that one name. Without one, the search covers all
    // models the medium contains: for a list of A and B with no choice made, both are searched.
    view->setSearchModelList(mChoosedModel ? QStringList{*mChoosedModel}
                                           : mQNCD.value(QNKey::kContainedModels).toStringList());
    view->startBrowsing();
    applyButtonStates(WizardScreen::ChooseDevice);
    searchWait.showProgress(view, WizardSequence::searchRoundSeconds(gConnectionType, false));
}

void OndaraOSXAppDelegate::showAppStoreView()
{
    auto *view = new AppStoreView;
    putInPlace(view, WizardScreen::AppStore);
    const bool label = isModelType(mQNCD, QNKey::kTypeLabelPrinter);
    view->setURL(Dict::stringOr(mQNCD, label ? QNKey::kURLOfVeltroEditor : QNKey::kURLOfPRA));
    applyButtonStates(WizardScreen::AppStore);
    // This has to follow applyButtonStates, which could otherwise overwrite the enabled state. An
    // application that is already installed lets the user go on without getting it from the store.
    if (OndaraAddresses::isApplicationInstalled(
            Settings::instance().string(label ? kVeltroEditorBundleID : kPrintaroBundleID)))
        setButtonEnable();
    // The firmware check begins here, ahead of the screens that use its result. The dereference
    // relies on applies() being false when no device was chosen.
    if (FirmUpdateOffer::applies(device, mQNCD))
        completion.firmUpdate().start(*device);
}

void OndaraOSXAppDelegate::showKOCLogSettingView()
{
    auto *view = new KOCLogSettingView;
    putInPlace(view, WizardScreen::KOCLogSetting);
    view->setDeviceInfo(device);
    applyButtonStates(WizardScreen::KOCLogSetting);
}

void OndaraOSXAppDelegate::showFirmUpdateView()
{
    auto *view = new FirmUpdateView;
    putInPlace(view, WizardScreen::FirmUpdate);
    // No update and an empty address both reach the page as an empty string.
    view->setDownloadURL(firmUpdateURL().value_or(QString()));
    view->setOffer(device ? Dict::stringOr(*device, QNDeviceKey::displayName) : QString(),
                   completion.firmUpdate().firmwareParts());
    applyButtonStates(WizardScreen::FirmUpdate);
}

void OndaraOSXAppDelegate::showSetupCompleteView()
{
    auto *view = new SetupCompleteView;
    putInPlace(view, WizardScreen::SetupComplete);
    view->setURL(OndaraAddresses::getOnlineRegistrationLink(mQNCD, device));
    view->hiddleMobileAppSetup(Dict::intOr(mQNCD, QNKey::kInterfaceType) == 1 ||
                               isModelType(mQNCD, QNKey::kTypeLabelPrinter));
    view->showPrinterQueue(completion.printerQueue());
    applyButtonStates(WizardScreen::SetupComplete);
}

void OndaraOSXAppDelegate::nextViewOfLogAgreement()
{
    // The answer is read back from the agreement file, so on the way from the agreement screen
    // instLogAgreementPlist must have run first.
    QNLogController::sharedController().setIsTrackingAllowed(
        QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac));
    const QStringList models = mQNCD.value(QNKey::kContainedModels).toStringList();
    // With a single model there is nothing to pick: for a list holding just A, mChoosedModel
    // becomes A and the device search looks for A alone. With two or more it is left as it was.
    if (models.size() == 1)
        mChoosedModel = models.first();
    show(WizardSequence::afterAgreement(checkIF(models)));
}

// A page that is not ready to leave swallows the click. Analytics are sent before the leave method
// runs, because that method may replace the page whose values are being collected.
void OndaraOSXAppDelegate::rightMostButtonClicked()
{
    WizardPage *view = currentView();
    if (!view || !view->readyToLeave())
        return;
    const auto action = std::ranges::find(nextActions, mCurrentScreen, &NextAction::screen);
    QNLogController &controller = QNLogController::sharedController();
    if (controller.isTrackingAllowed() && action != nextActions.end() && action->logs) {
        controller.setupWithAppNameKey(Bundle::main().bundleName(), view);
        view->sendLog();
    }
    if (action == nextActions.end())
        close();
    else
        (this->*action->leave)();
}

void OndaraOSXAppDelegate::leaveLogAgreement()
{
    currentAs<LogAgreementView>().instLogAgreementPlist();
    nextViewOfLogAgreement();
}

void OndaraOSXAppDelegate::leaveModelList()
{
    const QString chosen = currentAs<ModelListView>().choosedModelName();
    // An empty name means no selected row and is stored as nullopt, so that the device search
    // falls back to the medium's whole model list instead of looking for a model with an empty
    // name.
    mChoosedModel = chosen.isEmpty() ? std::nullopt : std::optional(chosen);
    const WizardStep step = WizardSequence::afterModelList(
        mChoosedModel ? std::optional(QNODOSXModel::initWithName(*mChoosedModel)) : std::nullopt);
    // A step without a connection type leaves the earlier value standing, which is ConnectionUSB
    // from the constructor if nothing has changed it.
    if (step.connectionType)
        gConnectionType = *step.connectionType;
    show(step);
}

void OndaraOSXAppDelegate::leaveConnectionType()
{
    const WizardStep step =
        WizardSequence::afterConnectionType(currentAs<ConnectionTypeView>().chooseDeviceType());
    // Set before show(), because the device screen reads gConnectionType to work out how long its
    // search lasts. The dereference relies on afterConnectionType filling in a type for whatever
    // was chosen.
    gConnectionType = *step.connectionType;
    if (step.installPackage)
        install.beginInstallDevice();
    show(step);
}

void OndaraOSXAppDelegate::leaveChooseDevice()
{
    ChooseDeviceView &choose = currentAs<ChooseDeviceView>();
    // Without a selected row the device and its model information stay as they were. With one,
    // both are replaced together, so that the model information belongs to the device.
    if (const std::optional<QVariantMap> row = choose.choosedDevice()) {
        device = row->value(kRowQNDevice).toMap();
        mQNModelInfo = QNODOSXModel::initWithName(Dict::stringOr(*device, QNDeviceKey::modelName));
    }
    choose.stopBrowsing();
    // Next is disabled before the change of screen because putInPlace copies its state to the new
    // page; the app store screen then starts with Next disabled unless its own rules enable it.
    setButtonDisable();
    showAppStoreView();
}

void OndaraOSXAppDelegate::leaveAppStore()
{
    // The screen does not change here. When the package is installed, the handler connected in the
    // constructor sees that AppStore is still current and lets WizardCompletion go on.
    install.beginInstallDevice();
}

void OndaraOSXAppDelegate::leaveKOCLogSetting()
{
    completion.changeViewBySupportFirmUpdate();
}

void OndaraOSXAppDelegate::leaveSetupComplete()
{
    openURL(OndaraAddresses::getThankYouPageURL(mQNCD, device), window());
    close();
}

void OndaraOSXAppDelegate::rightButtonClicked()
{
    close();
}

void OndaraOSXAppDelegate::setButtonEnable()
{
    if (WizardPage *page = currentView())
        page->setButtonEnabled(WizardPage::NextButton, true);
}

void OndaraOSXAppDelegate::setButtonDisable()
{
    if (WizardPage *page = currentView())
        page->setButtonEnabled(WizardPage::NextButton, false);
}

void OndaraOSXAppDelegate::setSetupCompleteViewButton()
{
    WizardPage *page = currentView();
    page->setButtonShown(WizardPage::CancelButton, false);
    page->setButtonState(WizardPage::NextButton,
                         {true, true, Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CLOSE"), "Close")});
}

void OndaraOSXAppDelegate::tamsinFinished(WizardSequence::TamsinExit exit)
{
    switch (exit) {
    case WizardSequence::TamsinExit::Unchanged:
        break;
    case WizardSequence::TamsinExit::Terminate:
        emit terminateRequested(0);
        break;
    // If the device screen is still in place, this restarts the search on it; otherwise a new
    // device screen is created.
    case WizardSequence::TamsinExit::SearchAgain:
        showChooseDeviceView();
        break;
    }
}

// Common end for Cancel, the quit request of the window, the last screen and screens without a
// Next action. The order matters: the collected event is queued, the upload is forced, its end is
// awaited, and then the program is told to finish.
void OndaraOSXAppDelegate::close()
{
    QNLogController &controller = QNLogController::sharedController();
    // The configuration entries and every collected value, as one event.
    if (controller.KFirstSettingDictionary())
        controller.sendKFirstEventWithDictionary(controller.KFirstSetting());
    controller.forceUploadKFirst();
    // The upload runs on the event loop: let it end before the program does.
    if (KfLogger *logger = controller.kfLogger())
        logger->waitForUploads(5000);
    emit terminateRequested(0);
}
