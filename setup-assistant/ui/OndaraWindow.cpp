/*
 * Builds the main window and two side windows, one for the research program setting and one for
 * the mobile app's QR code, and swaps the views inside them. The main window holds one wizard page
 * at a time; replaceMainView removes the old page, connects the new one to the shared Next and
 * Cancel buttons and gives it the keyboard focus. The side windows are created once and get a
 * fresh view whenever they are opened. Calls that may wait for the device run on the thread pool,
 * and their results return to the main thread before any member is touched.
 */
#include "OndaraWindow.h"
#include "ui_MainMenu.h"

#include "AssistantState.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "KOCLogSettingView.h"
#include "Localization.h"
#include "Log.h"
#include "MobileSetupView.h"
#include "QNDeviceSetting.h"
#include "QNTestControllerClient.h"
#include "WindowStacking.h"
#include "WizardCompletion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QThreadPool>
#include <QVBoxLayout>
#include <functional>

namespace {

void centre(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// Sized to its content, no narrower than a readable text column, and centred over `over`.
void fitAndCentreOver(QWidget *window, const QWidget *over)
{
    // The size limits are loosened first because setFixedSize below left them locked at an earlier
    // opening; without that, adjustSize could not follow new content.
    window->setMinimumSize(440, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->adjustSize();
    window->setFixedSize(window->size());
    // move() places the frame; the frame's margin is left out of the centring.
    const QPoint margin = window->geometry().topLeft() - window->pos();
    // Example: over a centre of (500, 400), a window of 440 by 200 has its own centre at (219,
    // 99). With a title bar of 30 and no side border, the frame goes to (281, 271), the content
    // starts at (281, 301), and its centre lies at (500, 400).
    window->move(over->geometry().center() - window->rect().center() - margin);
}

// Return presses the focused push button when it belongs to `content` (a screen's own button),
// else `defaultButton`; Escape presses `cancelButton`. A hidden or disabled button is not pressed.
void bindKeys(QWidget *window, const QWidget *content, std::function<QAbstractButton *()> defaultButton,
              std::function<QAbstractButton *()> cancelButton)
{
    // The buttons arrive as functions that are called when the key is pressed, so a button that is
    // created or replaced after binding is still found.
    const auto press = [](QAbstractButton *button) {
        if (button && button->isVisible() && button->isEnabled())
            button->click();
    };
    // Return and the keypad's Enter are different keys in Qt, so each gets its own shortcut.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(QKeySequence(key), window);
        QObject::connect(shortcut, &QShortcut::activated, window, [window, content, defaultButton, press] {
            auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
            // Focus on a button outside the content does not count: in the main window, Return
            // presses Next even while Cancel has the focus.
            press(focused && content->isAncestorOf(focused) ? focused : defaultButton());
        });
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [cancelButton, press] { press(cancelButton()); });
}

// The first control of the screen that takes the keyboard, else `fallback`.
void focusFirstControl(QWidget *view, QWidget *fallback)
{
    // The focus chain is a ring through the whole window, so widgets outside the page are skipped
    // and the walk ends on returning to the page. isVisibleTo is used because the window may not
    // be shown yet, when isVisible would be false for all controls.
    for (QWidget *next = view->nextInFocusChain(); next && next != view; next = next->nextInFocusChain()) {
        if (view->isAncestorOf(next) && next->isVisibleTo(view) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    fallback->setFocus(Qt::TabFocusReason);
}

// A window holding one view at a time in a content area; returns the content area.
QWidget *addContentArea(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    auto *content = new QWidget(window);
    content->setLayout(new QVBoxLayout);
    layout->addWidget(content);
    return content;
}

// Deletion is deferred, so code of an old view that is still on the call stack can finish before
// the view goes away.
void clearContentArea(QWidget *content)
{
    // Out of the area at once: a view looked for right after is the new one.
    for (QWidget *old : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

}   // namespace

OndaraWindow::OndaraWindow(bool labelPrinterMedium, const std::optional<QVariantMap> &device_,
                           const std::optional<QVariantMap> &modelInfo)
    : device(device_), mQNModelInfo(modelInfo), ui(std::make_unique<Ui::MainMenu>()),
      mWindow(std::make_unique<QMainWindow>())
{
    ui->setupUi(mWindow.get());
    // The filter receives the window's close requests, which eventFilter refuses while the current
    // page is busy.
    mWindow->installEventFilter(this);
    mWindow->setFixedSize(mWindow->sizeHint());
    const QString name = Bundle::main().bundleName();
    mWindow->setWindowTitle(QNTestControllerClient::isTesting() ? QStringLiteral("%1 [Test Mode]").arg(name)
                                                                : name);
    setUpMenus(labelPrinterMedium);
    buttons.addButton(WizardPage::NextButton, ui->rightMostButton,
                      Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_NEXT"), "BTN_NEXT"));
    buttons.addButton(WizardPage::CancelButton, ui->rightButton,
                      Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CANCEL"), "BTN_CANCEL"));
    bindKeys(
        mWindow.get(), ui->mainView, [this] { return ui->rightMostButton; },
        [this] { return ui->rightButton; });

    mKOCWindow = std::make_unique<QWidget>();
    mKOCWindow->setWindowTitle(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_TITLE"), "Product Research Program"));
    kocView = addContentArea(mKOCWindow.get());
    mOkButton = new QPushButton(mKOCWindow.get());
    mOkButton->hide();
    // The button goes into the window's outer layout, below the content area, so clearContentArea
    // does not delete it. The cast is valid because addContentArea creates that layout as a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(mKOCWindow->layout())->addWidget(mOkButton, 0, Qt::AlignRight);
    connect(mOkButton, &QPushButton::clicked, this, &OndaraWindow::okButtonClicked);
    bindKeys(
        mKOCWindow.get(), kocView, [this] { return mOkButton; }, [this] { return mOkButton; });

    mMobileDownloadWindow = std::make_unique<QWidget>();
    mobileDownloadView = addContentArea(mMobileDownloadWindow.get());
    // The view is looked up at the time of the key press because it is created anew at each
    // opening. Before the first opening there is none, and the null result makes the key do
    // nothing.
    const auto mobileClose = [this]() -> QAbstractButton * {
        const auto *view = mobileDownloadView->findChild<MobileSetupView *>();
        return view ? view->closeButton() : nullptr;
    };
    bindKeys(mMobileDownloadWindow.get(), mobileDownloadView, mobileClose, mobileClose);
}

OndaraWindow::~OndaraWindow() = default;

void OndaraWindow::setUpMenus(bool labelPrinterMedium)
{
    // Where desktop programs have them: Quit in File, About in Help.
    ui->fileMenu->setTitle(Localization::text(QT_TRANSLATE_NOOP("QN", "APP_MENU_FILE"), "File"));
    ui->actionQuit->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "APP_MENU_QUIT"), "Quit"));
    ui->actionQuit->setShortcut(QKeySequence::Quit);
    ui->actionQuit->setMenuRole(QAction::QuitRole);
    ui->helpMenu->setTitle(Localization::text(QT_TRANSLATE_NOOP("QN", "APP_MENU_HELP"), "Help"));
    ui->actionAbout->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "APP_MENU_ABOUT"), "About"));
    ui->actionAbout->setMenuRole(QAction::AboutRole);
    connect(ui->actionAbout, &QAction::triggered, this, &OndaraWindow::showAbout);
    connect(ui->actionQuit, &QAction::triggered, this, &OndaraWindow::quitRequested);

    // For label printer media the whole menu is hidden, and returning here also leaves its
    // handlers unconnected, so opening it can never query a device.
    if (labelPrinterMedium) {
        ui->printerMenu->menuAction()->setVisible(false);
        return;
    }
    ui->printerMenu->setTitle(Localization::text(QT_TRANSLATE_NOOP("QN", "APP_MENU_SETTING"), "Settings"));
    ui->actionProductResearch->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_TITLE"), "Product Research Program"));
    connect(ui->actionProductResearch, &QAction::triggered, this, &OndaraWindow::showPrinterMenu);
    connect(ui->printerMenu, &QMenu::aboutToShow, this, &OndaraWindow::validatePrinterMenu);
}

void OndaraWindow::showAbout()
{
    const Bundle bundle = Bundle::main();
    const QString version =
        Dict::stringOr(bundle.infoDictionary(), QStringLiteral("CFBundleShortVersionString"));
    // The name and version come from the medium's Info.plist: shown as plain text.
    mSheet.open(mWindow.get(), {QMessageBox::Information,
                                bundle.bundleName(),
                                QStringLiteral("%1 %2").arg(bundle.bundleName(), version),
                                QString(),
                                {{Localization::text("BTN_OK", "OK"), QMessageBox::AcceptRole}}});
}

QPushButton *OndaraWindow::rightMostButton() const
{
    return ui->rightMostButton;
}

QPushButton *OndaraWindow::rightButton() const
{
    return ui->rightButton;
}

// Takes a page without a parent and gives it to the window, which deletes it at the next
// replacement. The old page is hidden at once but deleted later from the event loop, so a caller
// that still holds a reference to it, such as a leave method, can return normally.
void OndaraWindow::replaceMainView(WizardPage *view)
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
    // Reset for each new page, so that eventFilter logs its first paint once and ignores the
    // repaints that follow.
    mCurrentViewPainted = false;
    view->show();
    mCurrentView = view;
    // From here the shared buttons follow the states stored in this page, including those set
    // before it was put in place.
    buttons.setPage(view);
    focusFirstControl(view, ui->rightMostButton);
}

// With no page in place the window may close, which is the case when the system check fails at
// start.
bool OndaraWindow::canWindowClose() const
{
    return !mCurrentView || !mCurrentView->isBusy();
}

bool OndaraWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow.get() && event->type() == QEvent::Close && !canWindowClose()) {
        // Ignoring the event keeps the window open, and returning true stops the event from
        // reaching QMainWindow, which could accept it after all.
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

void OndaraWindow::showCentred()
{
    mWindow->show();
    centre(mWindow.get());
}

void OndaraWindow::moveAppToFront()
{
    bringToFrontWithSheets(mWindow.get());
}

// Runs each time the menu is about to open. It does nothing without model information, without
// support for the setting or while an earlier query is still running, so opening the menu
// repeatedly does not pile up requests to the device.
void OndaraWindow::validatePrinterMenu()
{
    if (!mQNModelInfo || readingProductResearchStatus ||
        !WizardCompletion::getDeviceKOCSupportAsDeviceInfo(device))
        return;
    // The device may take seconds to answer: it is asked off the main thread, and the item is
    // enabled when the answer comes, also while the menu is open.
    readingProductResearchStatus = true;
    // The task works on its own copy of the device and never touches the window directly, since
    // the window may be destroyed before the answer comes.
    QThreadPool::globalInstance()->start([chosen = *device, window = QPointer(this)] {
        bool failed = true;
        const int value = QNDeviceSetting::getKOCServerSetting(chosen, &failed);
        const int status = QNDeviceSetting::kocInitStatusOf(value, failed);
        // Posting to qApp moves the result to the main thread. The QPointer is tested there, on
        // the thread that also destroys the window, so it cannot become null between the test and
        // its use.
        QMetaObject::invokeMethod(qApp, [window, status] {
            if (!window)
                return;
            window->readingProductResearchStatus = false;
            gKOCInitStatus = status;
            // A status of -1 leaves the menu item as it was; the running flag is cleared either
            // way, so the next opening of the menu asks again.
            if (status != -1)
                window->ui->actionProductResearch->setEnabled(true);
        });
    });
}

void OndaraWindow::showPrinterMenu()
{
    mOkButton->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "BTN_OK"));
    mOkButton->show();
    showMenuKOCLogSettingView();
    // The window is filled and shown before it is measured, because fitAndCentreOver takes the
    // size from the content.
    mKOCWindow->show();
    fitAndCentreOver(mKOCWindow.get(), mWindow.get());
    mOkButton->setFocus(Qt::OtherFocusReason);
    // The write retries for seconds when the device does not answer: off the main thread.
    if (device)
        QThreadPool::globalInstance()->start(
            [chosen = *device] { QNDeviceSetting::sendKOCServerSetting(chosen, true); });
}

void OndaraWindow::showMenuKOCLogSettingView()
{
    clearContentArea(kocView);
    auto *view = new KOCLogSettingView(kocView);
    kocView->layout()->addWidget(view);
    view->setDeviceInfo(device);
}

void OndaraWindow::okButtonClicked()
{
    mKOCWindow->close();
}

void OndaraWindow::showMobileSetupView()
{
    // The view of the previous opening is still in the area, since closing the window does not
    // remove it; it is cleared here before the new one is added.
    clearContentArea(mobileDownloadView);
    auto *view = new MobileSetupView(mobileDownloadView);
    mobileDownloadView->layout()->addWidget(view);
    mMobileDownloadWindow->show();
    view->show();
    fitAndCentreOver(mMobileDownloadWindow.get(), mWindow.get());
    mMobileDownloadWindow->raise();
    mMobileDownloadWindow->activateWindow();
    view->closeButton()->setFocus(Qt::OtherFocusReason);
}

void OndaraWindow::closeMobileSetupView()
{
    // Reached through the notification that the view's close button posts and the delegate passes
    // on. The window is hidden rather than destroyed, so it can be opened again.
    mMobileDownloadWindow->close();
}
