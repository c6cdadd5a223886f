#include "QNWindowController.h"

#include "Localization.h"
#include "Log.h"
#include "PageRules.h"
#include "ProgressSheet.h"
#include "TamsinPage.h"
#include "WindowStacking.h"
#include "WizardPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString text(const char *key, const char *fallback = nullptr)
{
    return Localization::text(key, fallback ? fallback : key);
}

// The window's buttons as roles of the page contract.
int roleOf(int pageButton)
{
    switch (pageButton) {
    case PageNext:
        return WizardPage::NextButton;
    case PageBack:
        return WizardPage::BackButton;
    case PageCancel:
        return WizardPage::CancelButton;
    case PageFinish:
        return WizardPage::FinishButton;
    case PageHelp:
        return WizardPage::HelpButton;
    default:
        return WizardPage::FirstCustomButton + pageButton - PageInfo;
    }
}

constexpr int kSubmittingIntervalMs = 2000;
constexpr double kSubmittingIncrement = 1.0;

}   // namespace

// The main window tells its controller when the user closes it.
class QNWindowController::Window : public QWidget
{
public:
    explicit Window(QNWindowController &owner) : owner(owner) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        emit owner.windowClosed();
    }

private:
    QNWindowController &owner;
};

QNWindowController::QNWindowController(const Setup &setup_, QObject *parent)
    : QObject(parent), mSequence({setup_.wifiButtonType, setup_.startFromInstaller, false,
                                  setup_.wifiInfoPath, setup_.tmpWiFiInfoPath}),
      setup(setup_)
{
    buildWindow();
    submitTimer.setInterval(kSubmittingIntervalMs);
    connect(&submitTimer, &QTimer::timeout, this,
            &QNWindowController::incrementSubmittingProgressBarSelector);
}

QNWindowController::~QNWindowController() = default;

void QNWindowController::buildWindow()
{
    mainWindow = std::make_unique<Window>(*this);
    mainWindow->setObjectName(QStringLiteral("mainWindow"));
    mainWindow->setWindowTitle(text(QT_TRANSLATE_NOOP("QN", "BASE_TB1")));
    mainWindow->setMinimumSize(640, 480);
    auto *layout = new QVBoxLayout(mainWindow.get());
    title = new QLabel(mainWindow.get());
    title->setObjectName(QStringLiteral("mTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(17);
    title->setFont(bold);
    title->setWordWrap(true);
    layout->addWidget(title);
    pages = new QStackedWidget(mainWindow.get());
    pages->addWidget(new QWidget(pages));   // BASE: the empty page
    layout->addWidget(pages, 1);

    auto *row = new QHBoxLayout;
    buttonRow = new WizardButtonRow(this);
    // clang-format off
    const struct { int button; const char *name; QString text; } definitions[] = {
        {PageHelp,   "mHelpbutton",   text(QT_TRANSLATE_NOOP("QN", "BASE_BH1"))},
        {PageInfo,   "mInfobutton",   QString()},
        {PageWps,    "mWpsButton",    text(QT_TRANSLATE_NOOP("QN", "BASE_WPS"), "MESSAGE_WPS")},
        {PageCancel, "mCancelbutton", text(QT_TRANSLATE_NOOP("QN", "BASE_BC1"), "MESSAGE_BC1")},
        {PageBack,   "mBackbutton",   text(QT_TRANSLATE_NOOP("QN", "BASE_BB1"))},
        {PageNext,   "mNextbutton",   text(QT_TRANSLATE_NOOP("QN", "BASE_BN1"))},
        {PageFinish, "mFinishbutton", text(QT_TRANSLATE_NOOP("QN", "BASE_BF1"), "MESSAGE_BF1")},
    };
    // clang-format on
    for (const auto &definition : definitions) {
        auto *push = new QPushButton(definition.text, mainWindow.get());
        push->setObjectName(QLatin1String(definition.name));
        push->setAutoDefault(false);
        buttons[definition.button] = push;
        buttonRow->addButton(roleOf(definition.button), push, definition.text);
        row->addWidget(push);
        if (definition.button == PageWps)
            row->addStretch(1);
    }
    // The information button has a picture for its title.
    buttons[PageInfo]->setIcon(mainWindow->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    layout->addLayout(row);

    connect(buttons[PageNext], &QPushButton::clicked, this, &QNWindowController::pushNextButton);
    connect(buttons[PageBack], &QPushButton::clicked, this, &QNWindowController::pushBackButton);
    connect(buttons[PageCancel], &QPushButton::clicked, this, &QNWindowController::pushCancelButton);
    connect(buttons[PageFinish], &QPushButton::clicked, this, &QNWindowController::pushFinishButton);
    connect(buttons[PageHelp], &QPushButton::clicked, this, &QNWindowController::pushHelpButton);
    connect(buttons[PageWps], &QPushButton::clicked, this, &QNWindowController::pushWpsButton);
    connect(buttons[PageInfo], &QPushButton::clicked, this, &QNWindowController::infoButton);
}

QPushButton *QNWindowController::button(int pageButton) const
{
    const auto found = buttons.find(pageButton);
    return found == buttons.end() ? nullptr : found->second;
}

void QNWindowController::setMacWiFiInfo(const QVariantMap &info)
{
    mMacWiFiInfo = info;
    mSequence.setHaveMacWiFiInfo(!info.isEmpty());
}

void QNWindowController::setDefaultWindow()
{
    mSequence.setDefaultWindow();
    if (const QScreen *screen = mainWindow->screen())
        mainWindow->move(screen->availableGeometry().center() - mainWindow->rect().center());
}

TamsinPage *QNWindowController::page(int code)
{
    if (const auto found = pageByCode.find(code); found != pageByCode.end())
        return found->second;
    auto *made = new TamsinPage(code, {setup.modelType, setup.startFromInstaller}, pages);
    pages->addWidget(made);
    pageByCode[code] = made;
    mSequence.setSelectedRow(code, made->selectedRow());
    connect(made, &TamsinPage::inputsChanged, this, [this, made] {
        mSequence.setSelectedRow(made->windowCode(), made->selectedRow());
        applyButtons(made);
    });
    return made;
}

TamsinPage *QNWindowController::currentPage() const
{
    return qobject_cast<TamsinPage *>(pages->currentWidget());
}

void QNWindowController::applyButtons(TamsinPage *shown)
{
    PageInputs inputs;
    inputs.startFromInstaller = setup.startFromInstaller;
    inputs.firstWindowCode = mSequence.firstWindowCode();
    inputs.selectedRow = shown->selectedRow();
    inputs.swUsbRow = mSequence.selectedRow(WinSW_USB);
    inputs.confirmed = shown->isConfirmed();
    const PageButtons rules = pageButtons(shown->windowCode(), inputs);
    for (int b = 0; b < PageButtonCount; ++b)
        shown->setButtonState(roleOf(b), {rules[b].shown, rules[b].enabled, {}});
}

void QNWindowController::replaceMainWinView(TamsinPage *shown)
{
    shown->prepare(mMacWiFiInfo);
    applyButtons(shown);
    title->setText(text(shown->titleKey().toUtf8().constData()));
    pages->setCurrentWidget(shown);
    buttonRow->setPage(shown);
}

void QNWindowController::displayWindow()
{
    if (!mSequence.enterWindow())
        return;
    const int code = mSequence.windowCode();
    switch (code) {
    case WinEnd:
        return;
    case WinWA500:
        showProgressBar(0);
        return;
    case WinWA501:
        showProgressBar(1);
        return;
    case WinBASE:
        title->clear();
        pages->setCurrentIndex(0);
        return;
    default:
        if (code >= WinSW_USB && code <= WinWA5100)
            replaceMainWinView(page(code));
    }
}

void QNWindowController::displayWindowForDebug()
{
    const int code = mSequence.windowCode();
    switch (code) {
    case WinWA310:
    case WinWA4001:
        if (mSequence.enterWindow())
            code == WinWA310 ? displayInfoWindow() : displayCancelWindow();
        return;
    default:
        displayWindow();
    }
}

void QNWindowController::displayNextWindow()
{
    mSequence.setNextWinCode();
    displayWindow();
}

void QNWindowController::displayBackWindow()
{
    mSequence.setBackWinCode();
    displayWindow();
}

void QNWindowController::displayWpsWindow()
{
    mSequence.setWpsWinCode();
    displayWindow();
}

void QNWindowController::displayCancelWindow()
{
    Message message;
    message.icon = QMessageBox::Warning;
    message.title = text(QT_TRANSLATE_NOOP("QN", "BASE_TB1"));
    message.text = text(QT_TRANSLATE_NOOP("QN", "WA4001_MS2"));
    message.informativeText = text(QT_TRANSLATE_NOOP("QN", "WA4001_MS3"));
    message.buttons = {
        {text(QT_TRANSLATE_NOOP("QN", "WA4000_Exit_Setup_Resume_Button")), QMessageBox::RejectRole},
        {text(QT_TRANSLATE_NOOP("QN", "WA4000_Exit_Setup_Exit_Button")), QMessageBox::DestructiveRole}};
    exitSetup.open(mainWindow.get(), message, [this](int chosen) {
        if (chosen == 1)
            emit pushExitButton();
        else
            emit pushResumeButton();
    });
}

void QNWindowController::infoButton()
{
    if (mSequence.windowCode() != WinWA300) {
        qnLog(QStringLiteral("displayInfoWindow Error! : Invalid window code"));
        return;
    }
    displayInfoWindow();
}

void QNWindowController::displayInfoWindow()
{
    Message message;
    message.title = text(QT_TRANSLATE_NOOP("QN", "BASE_TB1"));
    message.text = text(QT_TRANSLATE_NOOP("QN", "WA0310_Description"));
    message.buttons = {{text(QT_TRANSLATE_NOOP("QN", "WA0310_OK")), QMessageBox::AcceptRole}};
    moreInfo.open(mainWindow.get(), message);
}

void QNWindowController::showProgressBar(int progressType)
{
    if (progressType != 0 && progressType != 1) {
        qnLog(QStringLiteral("invalid progressType !"));
        return;
    }
    hideProgressBar();
    const bool submittingSheet = progressType == 0;
    progress = new ProgressSheet(
        mainWindow.get(), submittingSheet ? text(QT_TRANSLATE_NOOP("QN", "WA500_Progress_Bar_Window"))
                                          : text(QT_TRANSLATE_NOOP("QN", "WA501_Progress_Bar_Window")));
    progress->setObjectName(submittingSheet ? QStringLiteral("mWinWA500_ProgressBarWindow")
                                            : QStringLiteral("mWinWA501_ProgressBarWindow"));
    progress->setWindowTitle(text(QT_TRANSLATE_NOOP("QN", "BASE_TB1")));
    if (submittingSheet) {
        submitting = 0;
        progress->setPercent(0);
        submitTimer.start();
        incrementSubmittingProgressBarSelector();
    } else {
        progress->setIndeterminate();
    }
    progress->start();
    showWindow();
}

void QNWindowController::incrementSubmittingProgressBarSelector()
{
    if (submitting >= 100) {
        submitTimer.stop();
        return;
    }
    submitting = std::min(100.0, submitting + kSubmittingIncrement);
    if (progress)
        progress->setPercent(int(submitting));
}

void QNWindowController::hideProgressBar()
{
    submitTimer.stop();
    if (progress) {
        progress->finish();
        progress->deleteLater();
        progress = nullptr;
    }
}

void QNWindowController::closeWindow()
{
    hideProgressBar();
    exitSetup.close();
    moreInfo.close();
    mainWindow->hide();
}

void QNWindowController::showWindow()
{
    bringToFrontWithSheets(mainWindow.get());
}

void QNWindowController::orderOutWindow()
{
    mainWindow->hide();
}

void QNWindowController::onMainThread(std::function<void()> change)
{
    if (QThread::currentThread() == thread())
        change();
    else
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

void QNWindowController::connectionCheckByPnaleModeConnectMachineEnd(bool found)
{
    onMainThread([this, found] {
        mSequence.setConnectStatus(found);
        emit pushNextButton();
    });
}

void QNWindowController::connectionCheckByPanelModeWifiSettingsEnd(bool written)
{
    onMainThread([this, written] {
        mSequence.setSettingStatus(written);
        hideProgressBar();
        emit pushNextButton();
    });
}

void QNWindowController::connectionCheckByOnlyUsePCConnectMachineEnd(bool found)
{
    onMainThread([this, found] {
        mSequence.setConnectStatus(found);
        hideProgressBar();
        emit pushNextButton();
    });
}

void QNWindowController::connectionCheckByOnlyUsePCWifiSettingsEnd(bool written)
{
    onMainThread([this, written] {
        mSequence.setSettingStatus(written);
        hideProgressBar();
        emit pushNextButton();
    });
}
