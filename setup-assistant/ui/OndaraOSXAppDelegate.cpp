#include "OndaraOSXAppDelegate.h"
#include "ui_MainMenu.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "Bundle.h"
#include "ChooseDeviceView.h"
#include "Clock.h"
#include "CommandUtil.h"
#include "ConnectionTypeView.h"
#include "CurrentLocale.h"
#include "Dictionary.h"
#include "FirmUpdateView.h"
#include "InterfaceCode.h"
#include "KOCLogSettingView.h"
#include "Localization.h"
#include "Log.h"
#include "LogAgreementView.h"
#include "MobileSetupView.h"
#include "ModelListView.h"
#include "OndaraAddresses.h"
#include "OndaraNotifications.h"
#include "OpenURL.h"
#include "PropertyList.h"
#include "QNDevice.h"
#include "QNDeviceSetting.h"
#include "QNDictionaryKeys.h"
#include "QNLogAgreement.h"
#include "QNLogController.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"
#include "QNODOSXPkgInfo.h"
#include "QNTestControllerClient.h"
#include "Settings.h"
#include "SetupCompleteView.h"
#include "SystemVersionCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

const QString kBrandCompany = QStringLiteral("QNBrandCompany");
const QString kPrintaroBundleID = QStringLiteral("printaroBundleID");
const QString kVeltroEditorBundleID = QStringLiteral("VeltroEditorBundleID");
const QString kRowQNDevice = QStringLiteral("qndevice");

void centre(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

}   // namespace

OndaraOSXAppDelegate::OndaraOSXAppDelegate()
    : ui(std::make_unique<Ui::MainMenu>()), mWindow(std::make_unique<QMainWindow>()),
      firmUpdate(std::make_shared<FirmwareAnswer>())
{
    gConnectionType = ConnectionUSB;
    mQNCD = QNODOSXCD::initWithCDInfo();

    auto &center = NotificationCenter::defaultCenter();
    observers = {
        center.addObserver(OndaraNotification::launchTamsin, nullptr,
                           [this](const Notification &) { launchTamsinManually(); }),
        center.addObserver(OndaraNotification::deviceWait, nullptr,
                           [this](const Notification &n) {
                               // The refresh of the device screen: the same wait with the seconds it asks
                               // for.
                               if (mChooseDeviceViewController &&
                                   n.object == mChooseDeviceViewController.data())
                                   showProgress(mChooseDeviceViewController,
                                                int(Dict::intOr(n.userInfo, OndaraNotification::waitTime)));
                           }),
        center.addObserver(OndaraNotification::nextButtonEnable, nullptr,
                           [this](const Notification &) { setButtonEnable(); }),
        center.addObserver(OndaraNotification::nextButtonDisable, nullptr,
                           [this](const Notification &) { setButtonDisable(); }),
        center.addObserver(OndaraNotification::mobileSetupViewDisplay, nullptr,
                           [this](const Notification &) { showMobileSetupView(); }),
        center.addObserver(OndaraNotification::mobileDownloadCloseBtnClick, nullptr,
                           [this](const Notification &) { closeMobileSetupView(); }),
    };

    waitTimer.setInterval(20);
    connect(&waitTimer, &QTimer::timeout, this, &OndaraOSXAppDelegate::pollSearchWait);
    awakeFromNib();
}

OndaraOSXAppDelegate::~OndaraOSXAppDelegate()
{
    for (NotificationCenter::Token token : std::as_const(observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    if (mChooseDeviceViewController)
        mChooseDeviceViewController->stopBrowsing();
}

void OndaraOSXAppDelegate::awakeFromNib()
{
    ui->setupUi(mWindow.get());
    mWindow->installEventFilter(this);
    mWindow->setFixedSize(mWindow->sizeHint());
    mCanWindowClose = true;

    const QString name = Bundle::main().bundleName();
    mWindow->setWindowTitle(QNTestControllerClient::isTesting() ? QStringLiteral("%1 [Test Mode]").arg(name)
                                                                : name);

    ui->actionAbout->setText(Localization::text("APP_MENU_ABOUT", "About"));
    ui->actionHide->setText(Localization::text("APP_MENU_HIDE", "Hide"));
    ui->actionHideOthers->setText(Localization::text("APP_MENU_HIDEOHTERS", "Hide Others"));
    ui->actionShowAll->setText(Localization::text("APP_MENU_SHOWALL", "Show All"));
    ui->actionQuit->setText(Localization::text("APP_MENU_QUIT", "Quit"));
    connect(ui->actionAbout, &QAction::triggered, this, [this] {
        const QVariantMap info = Bundle::main().infoDictionary();
        QMessageBox::about(
            mWindow.get(), Bundle::main().bundleName(),
            QStringLiteral("%1 %2").arg(Bundle::main().bundleName(),
                                        Dict::stringOr(info, QStringLiteral("CFBundleShortVersionString"))));
    });
    // Hiding the only window of the program leaves the desktop's task list to bring it back.
    connect(ui->actionHide, &QAction::triggered, mWindow.get(), &QWidget::showMinimized);
    connect(ui->actionShowAll, &QAction::triggered, this, &OndaraOSXAppDelegate::moveAppToFront);
    connect(ui->actionQuit, &QAction::triggered, this, &OndaraOSXAppDelegate::close);

    if (Dict::stringOr(mQNCD, QNKey::kCDModelType) == QNKey::kTypeLabelPrinter) {
        ui->printerMenu->menuAction()->setVisible(false);
    } else {
        ui->printerMenu->setTitle(Localization::text("APP_MENU_SETTING", "Settings"));
        ui->actionProductResearch->setText(Localization::text("KOC_LOG_TITLE", "Product Research Program"));
        connect(ui->actionProductResearch, &QAction::triggered, this, &OndaraOSXAppDelegate::showPrinterMenu);
        connect(ui->printerMenu, &QMenu::aboutToShow, this, &OndaraOSXAppDelegate::validatePrinterMenu);
    }

    connect(ui->rightMostButton, &QPushButton::clicked, this, &OndaraOSXAppDelegate::rightMostButtonClicked);
    connect(ui->rightButton, &QPushButton::clicked, this, &OndaraOSXAppDelegate::rightButtonClicked);

    mKOCWindow = std::make_unique<QWidget>();
    mKOCWindow->setWindowTitle(Localization::text("KOC_LOG_TITLE", "Product Research Program"));
    auto *kocLayout = new QVBoxLayout(mKOCWindow.get());
    kocView = new QWidget(mKOCWindow.get());
    kocView->setLayout(new QVBoxLayout);
    kocLayout->addWidget(kocView);
    mOkButton = new QPushButton(mKOCWindow.get());
    mOkButton->hide();
    kocLayout->addWidget(mOkButton, 0, Qt::AlignRight);

    mMobileDownloadWindow = std::make_unique<QWidget>();
    auto *mobileLayout = new QVBoxLayout(mMobileDownloadWindow.get());
    mobileDownloadView = new QWidget(mMobileDownloadWindow.get());
    mobileDownloadView->setLayout(new QVBoxLayout);
    mobileLayout->addWidget(mobileDownloadView);
}

QPushButton *OndaraOSXAppDelegate::rightMostButton() const
{
    return ui->rightMostButton;
}

QPushButton *OndaraOSXAppDelegate::rightButton() const
{
    return ui->rightButton;
}

std::optional<QString> OndaraOSXAppDelegate::firmUpdateURL() const
{
    const std::lock_guard guard(firmUpdate->lock);
    return firmUpdate->url;
}

bool OndaraOSXAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow.get() && event->type() == QEvent::Close && !mCanWindowClose) {
        event->ignore();
        return true;
    }
    // The type first: while the window is destroyed its events come here after mCurrentView is gone.
    if (event->type() == QEvent::Paint && !mCurrentViewPainted && watched == mCurrentView) {
        mCurrentViewPainted = true;
        qnLogDebug(QStringLiteral("Screen shown: %1").arg(QLatin1String(watched->metaObject()->className())));
    }
    return QObject::eventFilter(watched, event);
}

bool OndaraOSXAppDelegate::applicationWillFinishLaunching()
{
    const int type = installationCheck(getSystemVersion(), mQNInstallerInfo.supportSystemMin(),
                                       mQNInstallerInfo.supportSystemMax());
    if (type != 0) {
        mWindow->close();
        showSystemNotSpecifiedAlert(type);
        return false;
    }
    const QString leftOver = InstallPKGInfoURL();
    if (QFileInfo::exists(leftOver))
        QFile::remove(leftOver);
    return true;
}

void OndaraOSXAppDelegate::showSystemNotSpecifiedAlert(int type)
{
    QString informative;
    if (type == 2) {
        informative =
            Localization::text("INST_TXT_ALERT_OSMAX",
                               "This software does not contain drivers for your computer operating system.\n"
                               "Please visit the Vantrell for the latest update information.");
    } else {
        const QString text = Localization::text(
            "INST_TXT_ALERT_OSMIN",
            "Please check the system requirements for your model and install on proper OS "
            "version.\nPlease retry it after updating your system to Mac OS X %@ or greater.");
        const QString version = supportSystemMinString(mQNInstallerInfo.supportSystemMin());
        const QStringList pieces = text.split(QStringLiteral("%@"));
        informative = pieces.size() == 3   ? pieces.at(0) + version + pieces.at(1) + version + pieces.at(2)
                      : pieces.size() == 2 ? pieces.at(0) + version + pieces.at(1)
                                           : text;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, Bundle::main().bundleName(),
                                Localization::text("INST_TXT_ALERT_OS", "This OS version is not supported.\n"
                                                                        "Software cannot be installed."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(informative);
    box->addButton(Localization::text("BTN_CLOSE", "Close"), QMessageBox::AcceptRole);
    connect(box, &QMessageBox::finished, this, [this] { emit terminateRequested(0); });
    mAlert = box;
    box->open();
}

void OndaraOSXAppDelegate::applicationDidFinishLaunching()
{
    if (WizardSequence::startsWithAgreement(QNODOSXCD::getVenderName(),
                                            Settings::instance().string(kBrandCompany))) {
        showLogAgreementView();
        QNLogController &controller = QNLogController::sharedController();
        controller.setIsKFirstBaseURLDeployment(!QNTestControllerClient::isTesting());
        controller.setKFirstSettingDictionary(QVariantMap());
        controller.setIsTrackingAllowed(false);
        moveAppToFront();
    } else {
        nextViewOfLogAgreement();
    }
    setCancelButton();
    setNextButton();
    mWindow->show();
    centre(mWindow.get());
}

void OndaraOSXAppDelegate::replaceMainView(QWidget *view)
{
    QLayout *layout = ui->mainView->layout();
    for (QWidget *old : ui->mainView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    view->setParent(ui->mainView);
    layout->addWidget(view);
    view->installEventFilter(this);
    mCurrentViewPainted = false;
    view->show();
    mCurrentView = view;
}

void OndaraOSXAppDelegate::applyButtonStates(WizardScreen screen)
{
    const bool scanner = Dict::stringOr(mQNCD, QNKey::kCDModelType) == QNKey::kTypeScanner;
    const WizardSequence::ButtonStates states = WizardSequence::buttonsOnEntry(screen, scanner);
    if (states.nextEnabled)
        ui->rightMostButton->setEnabled(*states.nextEnabled);
    ui->rightButton->setEnabled(states.cancelEnabled);
    ui->rightButton->setVisible(states.cancelVisible);
    if (states.nextIsClose)
        setSetupCompleteViewButton();
}

void OndaraOSXAppDelegate::showLogAgreementView()
{
    QNLogAgreement::instLogAgreementlPlistURL();
    auto *view = new LogAgreementView;
    replaceMainView(view);
    const bool scanner = Dict::stringOr(mQNCD, QNKey::kCDModelType) == QNKey::kTypeScanner;
    view->showAgreeCheckBoxAsModelType(!scanner);
    applyButtonStates(WizardScreen::LogAgreement);
}

void OndaraOSXAppDelegate::showModelListView()
{
    replaceMainView(new ModelListView);
    applyButtonStates(WizardScreen::ModelList);
}

void OndaraOSXAppDelegate::showConnectionTypeView(int interfaceCode)
{
    auto *view = new ConnectionTypeView;
    replaceMainView(view);
    view->setConnectionType(interfaceCode);
    applyButtonStates(WizardScreen::ConnectionType);
}

void OndaraOSXAppDelegate::showChooseDeviceView()
{
    if (mChooseDeviceViewController && mCurrentView == mChooseDeviceViewController) {
        mChooseDeviceViewController->startBrowsing();
        showProgress(mChooseDeviceViewController, WizardSequence::searchRoundSeconds(gConnectionType, true));
        return;
    }
    auto *view = new ChooseDeviceView;
    mChooseDeviceViewController = view;
    replaceMainView(view);
    view->setSearchModelList(mChoosedModel ? QStringList{*mChoosedModel}
                                           : mQNCD.value(QNKey::kContainedModels).toStringList());
    view->startBrowsing();
    applyButtonStates(WizardScreen::ChooseDevice);
    showProgress(view, WizardSequence::searchRoundSeconds(gConnectionType, false));
}

void OndaraOSXAppDelegate::showAppStoreView()
{
    auto *view = new AppStoreView;
    replaceMainView(view);
    const bool label = Dict::stringOr(mQNCD, QNKey::kCDModelType) == QNKey::kTypeLabelPrinter;
    view->setURL(Dict::stringOr(mQNCD, label ? QNKey::kURLOfVeltroEditor : QNKey::kURLOfPRA));
    applyButtonStates(WizardScreen::AppStore);
    if (OndaraAddresses::isApplicationInstalled(
            Settings::instance().string(label ? kVeltroEditorBundleID : kPrintaroBundleID)))
        setButtonEnable();
    if (device && Dict::boolOr(mQNCD, QNKey::kSupportFirmUpdateTool))
        startFirmwareCheck();
}

void OndaraOSXAppDelegate::startFirmwareCheck()
{
    {
        const std::lock_guard guard(firmUpdate->lock);
        firmUpdate->url = QString(QLatin1String(""));
    }
    // The worker owns a share of the answer, so it may finish after the wizard is gone.
    QThreadPool::globalInstance()->start([answer = firmUpdate, chosen = *device] {
        // A null answer (no answer at all) counts as no update; "" keeps the main thread waiting.
        const QString url = FirmUpdateView::shouldFirmUpdate(chosen);
        const std::lock_guard guard(answer->lock);
        answer->url = url.isNull() ? std::nullopt : std::optional<QString>(url);
    });
}

void OndaraOSXAppDelegate::showKOCLogSettingView()
{
    auto *view = new KOCLogSettingView;
    replaceMainView(view);
    view->setDeviceInfo(device);
    applyButtonStates(WizardScreen::KOCLogSetting);
}

void OndaraOSXAppDelegate::showFirmUpdateView()
{
    auto *view = new FirmUpdateView;
    replaceMainView(view);
    view->setDownloadURL(firmUpdateURL().value_or(QString()));
    applyButtonStates(WizardScreen::FirmUpdate);
}

void OndaraOSXAppDelegate::showSetupCompleteView()
{
    auto *view = new SetupCompleteView;
    replaceMainView(view);
    view->setURL(OndaraAddresses::getOnlineRegistrationLink(mQNCD, device));
    view->hiddleMobileAppSetup(Dict::intOr(mQNCD, QNKey::kInterfaceType) == 1 ||
                               Dict::stringOr(mQNCD, QNKey::kCDModelType) == QNKey::kTypeLabelPrinter);
    applyButtonStates(WizardScreen::SetupComplete);
}

void OndaraOSXAppDelegate::nextViewOfLogAgreement()
{
    QNLogController::sharedController().setIsTrackingAllowed(
        QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac));
    const QStringList models = mQNCD.value(QNKey::kContainedModels).toStringList();
    if (models.size() == 1)
        mChoosedModel = models.first();
    const WizardStep step = WizardSequence::afterAgreement(checkIF(models));
    if (step.screen == WizardScreen::ModelList)
        showModelListView();
    else if (step.screen == WizardScreen::ChooseDevice)
        showChooseDeviceView();
    else
        showConnectionTypeView(step.interfaceCode);
}

void OndaraOSXAppDelegate::sendLogOfView(QWidget *view)
{
    if (auto *wizardView = qobject_cast<WizardView *>(view))
        wizardView->sendLog();
    else if (auto *firmware = qobject_cast<FirmUpdateView *>(view))
        firmware->sendLog();
}

void OndaraOSXAppDelegate::rightMostButtonClicked()
{
    QWidget *view = mCurrentView;
    if (!view)
        return;
    QNLogController &controller = QNLogController::sharedController();
    if (controller.isTrackingAllowed() && !qobject_cast<LogAgreementView *>(view)) {
        controller.setupWithAppNameKey(Bundle::main().bundleName(), view);
        sendLogOfView(view);
    }

    if (auto *agreement = qobject_cast<LogAgreementView *>(view)) {
        agreement->instLogAgreementPlist();
        nextViewOfLogAgreement();
    } else if (auto *models = qobject_cast<ModelListView *>(view)) {
        mChoosedModel = models->choosedModelName();
        const WizardStep step = WizardSequence::afterModelList(QNODOSXModel::initWithName(*mChoosedModel));
        if (step.connectionType)
            gConnectionType = *step.connectionType;
        if (step.screen == WizardScreen::ChooseDevice)
            showChooseDeviceView();
        else
            showConnectionTypeView(step.interfaceCode);
    } else if (auto *connection = qobject_cast<ConnectionTypeView *>(view)) {
        const WizardStep step = WizardSequence::afterConnectionType(connection->chooseDeviceType());
        gConnectionType = *step.connectionType;
        if (step.installPackage)
            beginInstallDevice();
        else
            showChooseDeviceView();
    } else if (auto *choose = qobject_cast<ChooseDeviceView *>(view)) {
        if (const std::optional<QVariantMap> row = choose->choosedDevice()) {
            device = row->value(kRowQNDevice).toMap();
            mQNModelInfo = QNODOSXModel::initWithName(Dict::stringOr(*device, QNDeviceKey::modelName));
        }
        choose->stopBrowsing();
        setButtonDisable();
        showAppStoreView();
    } else if (qobject_cast<AppStoreView *>(view)) {
        beginInstallDevice();
        afterPackageInstallStarted();
    } else if (qobject_cast<KOCLogSettingView *>(view)) {
        changeViewBySupportFirmUpdate();
    } else if (qobject_cast<FirmUpdateView *>(view)) {
        showSetupCompleteView();
    } else if (qobject_cast<SetupCompleteView *>(view)) {
        openURL(OndaraAddresses::getThankYouPageURL(mQNCD, device));
        close();
    } else {
        close();
    }
}

void OndaraOSXAppDelegate::afterPackageInstallStarted()
{
    const bool isUSB = device && Dict::boolOr(*device, QNDeviceKey::isUSB);
    if (getDeviceKOCSupportAsDeviceInfo()) {
        KOCLogSettingView::getKOCViewDeviceInitStatus(device);
        QTimer::singleShot(0, this, [chosen = *device] {
            bool failed = false;
            const int history = QNDeviceSetting::getKOCOpeHistorySetting(chosen, &failed);
            if (QNDeviceSetting::shouldSwitchOnAfterHistoryRead(gKOCInitStatus, failed, history))
                QNDeviceSetting::sendKOCServerSetting(chosen, true);
        });
    }
    const WizardSequence::AfterInstall next = WizardSequence::afterPackageInstall(
        device.has_value(), Dict::stringOr(mQNCD, QNKey::kCDModelType), isUSB, gKOCInitStatus);
    switch (next) {
    case WizardSequence::AfterInstall::SetupComplete:
        showSetupCompleteView();
        break;
    case WizardSequence::AfterInstall::ProductResearch:
        QNDeviceSetting::sendKOCServerSetting(*device, true);
        showKOCLogSettingView();
        break;
    case WizardSequence::AfterInstall::ChangeViewByFirmUpdate:
        QTimer::singleShot(0, this, &OndaraOSXAppDelegate::changeViewBySupportFirmUpdate);
        break;
    }
}

void OndaraOSXAppDelegate::rightButtonClicked()
{
    close();
}

void OndaraOSXAppDelegate::changeViewBySupportFirmUpdate()
{
    // The firmware check answers on its worker; the main thread waits for it at most 5 seconds.
    for (int i = 0; i < 5; ++i) {
        const std::optional<QString> url = firmUpdateURL();
        if (!url || !url->isEmpty())
            break;
        Clock::current().sleepFor(std::chrono::seconds(1));
    }
    const WizardScreen next = WizardSequence::screenByFirmUpdate(
        Dict::boolOr(mQNCD, QNKey::kSupportFirmUpdateTool), firmUpdateURL());
    if (next == WizardScreen::FirmUpdate)
        showFirmUpdateView();
    else
        showSetupCompleteView();
}

void OndaraOSXAppDelegate::setButtonEnable()
{
    ui->rightMostButton->setEnabled(true);
}

void OndaraOSXAppDelegate::setButtonDisable()
{
    ui->rightMostButton->setEnabled(false);
}

void OndaraOSXAppDelegate::setAllButtonDisable()
{
    ui->rightMostButton->setEnabled(false);
    ui->rightButton->setEnabled(false);
}

void OndaraOSXAppDelegate::setCancelButton()
{
    ui->rightButton->setText(Localization::text("BTN_CANCEL", "BTN_CANCEL"));
    ui->rightButton->show();
}

void OndaraOSXAppDelegate::setNextButton()
{
    ui->rightMostButton->setText(Localization::text("BTN_NEXT", "BTN_NEXT"));
    ui->rightMostButton->show();
}

void OndaraOSXAppDelegate::setSetupCompleteViewButton()
{
    ui->rightButton->hide();
    ui->rightMostButton->show();
    ui->rightMostButton->setEnabled(true);
    ui->rightMostButton->setText(Localization::text("BTN_CLOSE", "Close"));
}

void OndaraOSXAppDelegate::showProgress(ChooseDeviceView *view, int seconds)
{
    view->progressON(true);
    setAllButtonDisable();
    view->deviceListPopupButtonEnable(false);
    mCanWindowClose = false;
    searchWait = WizardSequence::SearchWait(std::chrono::seconds(seconds));
    searchWait.start(Clock::current().now());
    waitTimer.start();
}

void OndaraOSXAppDelegate::pollSearchWait()
{
    const int rows =
        mChooseDeviceViewController ? mChooseDeviceViewController->deviceArrayControllerCnt() : 0;
    if (!searchWait.isOver(Clock::current().now(), rows))
        return;
    waitTimer.stop();
    finishSearchWait();
}

void OndaraOSXAppDelegate::finishSearchWait()
{
    ChooseDeviceView *view = mChooseDeviceViewController;
    if (!view)
        return;
    view->stopBrowsing();
    view->progressON(false);
    ui->rightButton->setEnabled(true);
    view->deviceListPopupButtonEnable(true);
    mCanWindowClose = true;
    if (WizardSequence::frontAfterSearch(gConnectionType, mIsTamsin))
        QTimer::singleShot(100, this, &OndaraOSXAppDelegate::moveAppToFront);

    switch (WizardSequence::searchOutcome(view->deviceArrayControllerCnt(), gConnectionType, mIsTamsin)) {
    case WizardSequence::SearchOutcome::DevicesListed:
        break;
    case WizardSequence::SearchOutcome::LaunchTamsin:
        mIsTamsin = true;
        launchTamsinAutomatically();
        break;
    case WizardSequence::SearchOutcome::NotFound:
        showListAlertSheet();
        setButtonEnable();
        break;
    }
}

void OndaraOSXAppDelegate::showListAlertSheet()
{
    const WizardSequence::NotFoundSheet sheet =
        WizardSequence::notFoundSheet(Dict::stringOr(mQNCD, QNKey::kNSCSeriesCodeEntry), gConnectionType);
    auto *box = new QMessageBox(QMessageBox::Information, mWindow->windowTitle(), sheet.message,
                                QMessageBox::NoButton, mWindow.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(sheet.informativeText);
    box->addButton(Localization::text("BTN_OK", "OK"), QMessageBox::AcceptRole);
    if (sheet.webButton) {
        QPushButton *web = box->addButton(Localization::text("BTN_WEB", "WEB"), QMessageBox::HelpRole);
        connect(web, &QPushButton::clicked, this,
                [this] { openURL(OndaraAddresses::FAQ_URL(mQNCD).toString()); });
    }
    mAlert = box;
    box->open();
}

void OndaraOSXAppDelegate::launchTamsinAutomatically()
{
    sendLog(QStringLiteral("Installer.OndaraMac.LaunchWLAN"), QStringLiteral("Auto"));
    mWindow->hide();
    QTimer::singleShot(500, this, &OndaraOSXAppDelegate::performLaunchTamsin);
}

void OndaraOSXAppDelegate::launchTamsinManually()
{
    sendLog(QStringLiteral("Installer.OndaraMac.LaunchWLAN"), QStringLiteral("Manual"));
    mWindow->hide();
    QTimer::singleShot(500, this, &OndaraOSXAppDelegate::performLaunchTamsin);
}

void OndaraOSXAppDelegate::performLaunchTamsin()
{
    const Bundle tamsin(mQNInstallerInfo.TamsinURL().toLocalFile());
    const QString executable = tamsin.exists() ? tamsin.executablePath() : QString();
    if (executable.isEmpty()) {
        qnLog(QStringLiteral("! The wireless LAN setup wizard is missing: %1").arg(tamsin.bundlePath()));
        moveAppToFront();
        return;
    }
    QProcess process;
    process.start(executable, {QStringLiteral("-installer")});
    const bool ran = process.waitForStarted(-1) && process.waitForFinished(-1);
    moveAppToFront();
    if (!ran) {
        qnLog(QStringLiteral("! The wireless LAN setup wizard could not be run: %1")
                  .arg(process.errorString()));
        return;
    }
    // A wizard that crashed left no status of its own: like any status but 1 and 2, search again.
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    switch (WizardSequence::tamsinExit(status)) {
    case WizardSequence::TamsinExit::Unchanged:
        break;
    case WizardSequence::TamsinExit::Terminate:
        emit terminateRequested(0);
        break;
    case WizardSequence::TamsinExit::SearchAgain:
        showChooseDeviceView();
        break;
    }
}

void OndaraOSXAppDelegate::beginInstallDevice()
{
    mWindow->hide();
    QTimer::singleShot(500, this, &OndaraOSXAppDelegate::performInstallDevice);
}

void OndaraOSXAppDelegate::performInstallDevice()
{
    launchPackage();
    moveAppToFront();
}

void OndaraOSXAppDelegate::launchPackage()
{
    copyCDInfo();
    const QString package = mQNInstallerInfo.pkgURL().toLocalFile();
    if (!package.isEmpty() && QFileInfo(package).isFile())
        CommandUtil::launchPKG(package);
}

void OndaraOSXAppDelegate::copyCDInfo()
{
    QNODOSXPkgInfo info;
    const QString path = InstallPKGInfoURL();
    if (!PropertyList::writeFile(path, info.getPakageInfo()))
        qnLog(QStringLiteral("! The package information could not be written: %1").arg(path));
}

QString OndaraOSXAppDelegate::InstallPKGInfoURL() const
{
    return QNODOSXPkgInfo::installPKGInfoURL(QNODOSXCD::getVenderName()).toLocalFile();
}

void OndaraOSXAppDelegate::moveAppToFront()
{
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

void OndaraOSXAppDelegate::validatePrinterMenu()
{
    if (!mQNModelInfo || !getDeviceKOCSupportAsDeviceInfo())
        return;
    KOCLogSettingView::getKOCViewDeviceInitStatus(device);
    if (gKOCInitStatus != -1)
        ui->actionProductResearch->setEnabled(true);
}

void OndaraOSXAppDelegate::showPrinterMenu()
{
    mKOCWindow->show();
    centre(mKOCWindow.get());
    mOkButton->setText(Localization::text("BTN_OK", "BTN_OK"));
    mOkButton->show();
    connect(mOkButton, &QPushButton::clicked, this, &OndaraOSXAppDelegate::okButtonClicked,
            Qt::UniqueConnection);
    showMenuKOCLogSettingView();
    if (device)
        QNDeviceSetting::sendKOCServerSetting(*device, true);
}

void OndaraOSXAppDelegate::showMenuKOCLogSettingView()
{
    for (QWidget *old : kocView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto *view = new KOCLogSettingView(kocView);
    kocView->layout()->addWidget(view);
    view->setDeviceInfo(device);
}

void OndaraOSXAppDelegate::okButtonClicked()
{
    mKOCWindow->close();
}

void OndaraOSXAppDelegate::showMobileSetupView()
{
    mMobileDownloadWindow->show();
    centre(mMobileDownloadWindow.get());
    mMobileDownloadWindow->raise();
    mMobileDownloadWindow->activateWindow();
    for (QWidget *old : mobileDownloadView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto *view = new MobileSetupView(mobileDownloadView);
    mobileDownloadView->layout()->addWidget(view);
    view->show();
}

void OndaraOSXAppDelegate::closeMobileSetupView()
{
    mMobileDownloadWindow->close();
}

bool OndaraOSXAppDelegate::getDeviceKOCSupportAsDeviceInfo() const
{
    return device &&
           Dict::stringOr(*device, QNDeviceKey::usbMFG)
                   .compare(Settings::instance().string(kBrandCompany), Qt::CaseInsensitive) == 0 &&
           Dict::boolOr(*device, QNDeviceKey::isNetwork);
}

void OndaraOSXAppDelegate::sendLog(const QString &key, const QString &value)
{
    QNLogController::sharedController().updateKFirstDictForKey(key, value);
}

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
