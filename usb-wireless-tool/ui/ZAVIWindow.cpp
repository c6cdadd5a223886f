/*
 * Drives the wizard: builds the window, registers the screens by code and moves between them. Next
 * asks the last screen in the history for permission, lets it store its input, then asks it for
 * the next code; Back drops the last history entry and shows the one before. Title updates are
 * accepted just from the screen that mNowCode names, so it is set before a screen publishes its
 * state. The screens share one mSettingInfo, and their job, finish, jump and help requests come in
 * as signals.
 */
#include "ZAVIWindow.h"

#include "Bundle.h"
#include "CurrentLocale.h"
#include "HelpOpener.h"
#include "ZAVI101Subview.h"
#include "ZAVI202Subview.h"
#include "ZAVI301Subview.h"
#include "ZAVI302Subview.h"
#include "ZAVI303Subview.h"
#include "ZAVI304Subview.h"
#include "ZAVI305Subview.h"
#include "ZAVI306Subview.h"
#include "ZAVI401Subview.h"
#include "ZAVI402Subview.h"
#include "ZAVI403Subview.h"
#include "ZAVI9901Controller.h"
#include "ZAVIDialog.h"
#include "ZAVISubview.h"
#include "ZAVIText.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kNetworkList = QStringLiteral("ZAVI301");
const QString kWelcome = QStringLiteral("ZAVI101");
const QString kUseComputersNetwork = QStringLiteral("ZAVI202");
const QString kSettingFailed = QStringLiteral("ZAVI403");
const QString kConfirmation = QStringLiteral("ZAVI401");
const QString kIPSettings = QStringLiteral("ZAVI402");

// Result code of Back on the first network list: the starting program goes back one step.
constexpr int kResultBack = 3;
constexpr int kResultExit = 2;
constexpr int kResultClosed = 0;

}   // namespace

// The title, stack and buttons start without a parent; the layouts installed below give them to
// the window.
ZAVIWindow::ZAVIWindow(QWidget *parent)
    : QWidget(parent), mMainWindowTitle(new QLabel), mMainWindowView(new QStackedWidget),
      mMainWindowNextButton(new QPushButton), mMainWindowBackButton(new QPushButton),
      mMainWindowCancelButton(new QPushButton), mMainWindowHelpButton(new QPushButton),
      buttonRow(new WizardButtonRow(this))
{
    setObjectName(QStringLiteral("ZAVIWindow"));
    // Plain text keeps characters that look like markup from being interpreted in a title.
    mMainWindowTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = mMainWindowTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    mMainWindowTitle->setFont(titleFont);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mMainWindowHelpButton);
    buttons->addStretch();
    buttons->addWidget(mMainWindowCancelButton);
    buttons->addWidget(mMainWindowBackButton);
    buttons->addWidget(mMainWindowNextButton);
    mMainWindowNextButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mMainWindowTitle);
    layout->addWidget(mMainWindowView, 1);
    layout->addLayout(buttons);
    resize(720, 520);
}

ZAVIWindow::~ZAVIWindow() = default;

void ZAVIWindow::initMainWindow()
{
    setWindowTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000010")));
    buttonRow->addButton(WizardPage::NextButton, mMainWindowNextButton,
                         ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010050")));
    buttonRow->addButton(WizardPage::BackButton, mMainWindowBackButton,
                         ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010040")));
    buttonRow->addButton(WizardPage::CancelButton, mMainWindowCancelButton,
                         ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010020")));
    buttonRow->addButton(WizardPage::HelpButton, mMainWindowHelpButton,
                         ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010060")));
    // Assigned in place, so the address handed to the screens stays valid.
    mSettingInfo = ZAVISettingInfo();
    initSubviews();
}

void ZAVIWindow::initSubviews()
{
    mWinCodeHistory.clear();
    // In window-code order: 101, 202, 301, 302, 303, 304, 305, 306, 401, 402, 403.
    registerSubview(new ZAVI101Subview);
    registerSubview(new ZAVI202Subview);
    registerSubview(new ZAVI301Subview);
    registerSubview(new ZAVI302Subview);
    registerSubview(new ZAVI303Subview);
    registerSubview(new ZAVI304Subview);
    registerSubview(new ZAVI305Subview);
    registerSubview(new ZAVI306Subview);
    registerSubview(new ZAVI401Subview);
    registerSubview(new ZAVI402Subview);
    registerSubview(new ZAVI403Subview);
}

void ZAVIWindow::registerSubview(ZAVISubview *screen)
{
    const QString code = screen->windowCode();
    // Registering a code again replaces its screen; deleteLater() lets the old one finish an event
    // or signal it is still handling.
    if (ZAVISubview *old = subview(code))
        old->deleteLater();
    mWizardSubviews[code] = screen;
    screen->setSettingInfo(&mSettingInfo);
    mMainWindowView->addWidget(screen->getSubview());
    connect(screen, &ZAVISubview::titleChanged, this, [this, screen](const QString &title) {
        // A screen that is not current may publish its title, but must not overwrite the line of
        // the current one.
        if (subview(mNowCode) == screen)
            setTitleLine(title);
    });
    connect(screen, &ZAVISubview::scanJobRequested, this, &ZAVIWindow::scanJobRequested);
    connect(screen, &ZAVISubview::settingJobRequested, this, &ZAVIWindow::settingJobRequested);
    connect(screen, &ZAVISubview::finishRequested, this, &ZAVIWindow::finished);
    connect(screen, &ZAVISubview::helpRequested, this, &ZAVIWindow::showHelpWithFileName);
    connect(screen, &ZAVISubview::jumpRequested, this, [this](const QString &target) {
        // The zero timer lets the emitting screen's handler return first, and with this as context
        // nothing runs once the window is gone.
        QTimer::singleShot(0, this, [this, target] {
            mNowCode = target;
            decorateWindowWithWinCode(target);
        });
    });
}

ZAVISubview *ZAVIWindow::subview(const QString &windowCode) const
{
    const auto found = mWizardSubviews.find(windowCode);
    return found == mWizardSubviews.end() ? nullptr : found->second;
}

void ZAVIWindow::decorateWindowWithWinCode(const QString &code)
{
    ZAVISubview *screen = subview(code);
    // An unknown code changes neither the view nor the history.
    if (!screen)
        return;
    mNowCode = code;
    mWinCodeHistory.append(code);
    // Coming back from the IP settings leaves the history as it was when the confirmation was
    // first shown.
    if (code == kConfirmation && mWinCodeHistory.size() >= 2 &&
        mWinCodeHistory[mWinCodeHistory.size() - 2] == kIPSettings) {
        // A history of [..., 401, 402, 401] shrinks to [..., 401], so Back from the confirmation
        // does not lead into the IP settings again.
        mWinCodeHistory.removeLast();
        mWinCodeHistory.removeLast();
    }
    replaceMainWindowView(screen->getSubview());
    buttonRow->setPage(screen);
    // onShiftIn() comes before updateMainWindow() so that flags and a title it sets reach the
    // buttons and the title line.
    screen->onShiftIn();
    screen->updateMainWindow();
}

void ZAVIWindow::decorateNextWindow()
{
    if (mWinCodeHistory.isEmpty())
        return;
    ZAVISubview *screen = subview(mWinCodeHistory.last());
    if (!screen || !screen->readyToNextWindow())
        return;
    // Input is stored before the next code is asked for, so nextWinCode() can choose from the
    // stored values.
    screen->onShiftOut();
    const QString next = screen->nextWinCode();
    // An empty or unregistered code leaves the user on this screen, with the input already stored.
    if (!subview(next))
        return;
    mNowCode = next;
    decorateWindowWithWinCode(next);
}

void ZAVIWindow::decoratePreWindow()
{
    const qsizetype n = mWinCodeHistory.size();
    if (n == 0)
        return;
    // Back on the network list either ends the program with code 3 or steps back. A history of
    // [301] or [302, 301] ends it, as does one where 202 or 403 came just before; [101, 301]
    // returns to 101, and [101, 302, 301] to 302.
    if (mWinCodeHistory.last() == kNetworkList) {
        const QString previous = n >= 2 ? mWinCodeHistory[n - 2] : QString();
        if ((n <= 2 && previous != kWelcome) || previous == kUseComputersNetwork ||
            previous == kSettingFailed) {
            emit finished(kResultBack);
            return;
        }
    }
    // The first screen has nothing before it to return to.
    if (n == 1)
        return;
    mWinCodeHistory.removeLast();
    mNowCode = mWinCodeHistory.last();
    ZAVISubview *screen = subview(mNowCode);
    if (!screen)
        return;
    // onShiftIn() is not called on the way back, so the screen is shown again without its
    // forward-entry setup.
    buttonRow->setPage(screen);
    screen->updateMainWindow();
    setFocus();
    replaceMainWindowView(screen->getSubview());
}

void ZAVIWindow::cancelSetting()
{
    ZAVI9901Controller dialog(this);
    // Blocks until the dialog closes; an answer other than kExit emits nothing and the wizard goes
    // on.
    if (dialog.runModal() == ZAVI9901Controller::kExit)
        emit finished(kResultExit);
}

void ZAVIWindow::showHelp()
{
    if (ZAVISubview *screen = subview(mNowCode); screen && !screen->getHelpFile().isEmpty())
        showHelpWithFileName(screen->getHelpFile());
}

void ZAVIWindow::showHelpWithFileName(const QString &pageName)
{
    const Bundle help(
        QStringLiteral("%1/%2").arg(Bundle::main().resourcePath(), QStringLiteral("HelpFile.bundle")));
    // pageName brings its own slash: with folder eng and page /a.html the path ends in
    // /eng/a.html. The multi-argument arg() replaces the markers in one pass, so a percent sign in
    // a folder name is not taken for a marker.
    const QString page = QStringLiteral("%1/%2%3").arg(help.resourcePath(), getLanguage(), pageName);
    HelpOpener::open(QUrl::fromLocalFile(page), this);
}

void ZAVIWindow::setPopupWindowPostion(QWidget *dialog) const
{
    ::setPopupWindowPostion(dialog, this);
}

void ZAVIWindow::replaceMainWindowView(QWidget *view)
{
    // setCurrentWidget() needs a widget that is already in the stack, so an unknown view is added
    // first.
    if (mMainWindowView->indexOf(view) < 0)
        mMainWindowView->addWidget(view);
    mMainWindowView->setCurrentWidget(view);
}

QString ZAVIWindow::getLanguage()
{
    QStringList localizations;
    const QDir resources(Bundle::main().resourcePath());
    // The prefix Zavi_ takes 5 characters and .qm takes 3: Zavi_pt_PT.qm has 13, so the 5
    // characters from position 5 give pt_PT.
    for (const QString &table : resources.entryList({QStringLiteral("Zavi_*.qm")}, QDir::Files))
        localizations.append(table.mid(5, table.size() - 8));
    return getLanguage(CurrentLocale::get(), localizations);
}

QString ZAVIWindow::getLanguage(const QLocale &locale, const QStringList &localizations)
{
    const QString language = QLocale::languageToCode(locale.language());
    // The regional name is tried before the plain one: a locale of Portugal gives por with a pt_PT
    // table, and ptb with just a pt table. Chinese is told apart by script, not territory; with
    // neither a zh_Hant nor a zh table, a traditional Chinese locale falls back to English.
    QString regional = language;
    if (locale.language() == QLocale::Portuguese && locale.territory() == QLocale::Portugal)
        regional = QStringLiteral("pt_PT");
    else if (locale.language() == QLocale::Chinese)
        regional = locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("zh_Hant")
                                                                        : QStringLiteral("zh_Hans");
    // The program speaks the user's language only where it has a table; otherwise English.
    for (const QString &candidate : {regional, language})
        if (localizations.contains(candidate))
            return helpFolderOfLocalization(candidate);
    return helpFolderOfLocalization(localizations.contains(QStringLiteral("en")) ? QStringLiteral("en")
                                                                                 : QString());
}

QString ZAVIWindow::helpFolderOfLocalization(const QString &localization)
{
    static const std::map<QString, QString> folders = {
        {"da", "dan"},    {"de", "ger"}, {"en", "eng"}, {"es", "spa"},      {"fi", "fin"},      {"fr", "fre"},
        {"it", "ita"},    {"ja", "jpn"}, {"ko", "kor"}, {"nb", "nor"},      {"nl", "dut"},      {"pt", "ptb"},
        {"pt_PT", "por"}, {"ru", "rus"}, {"sv", "swe"}, {"zh_Hans", "chn"}, {"zh_Hant", "cht"},
    };
    // The fallback en is a different folder name from eng, which belongs to the English table.
    const auto found = folders.find(localization);
    return found == folders.end() ? QStringLiteral("en") : found->second;
}

void ZAVIWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, and the early return means finished() is not
    // emitted for this attempt.
    if (jobRunning) {
        event->ignore();
        return;
    }
    event->accept();
    emit finished(kResultClosed);
}

void ZAVIWindow::setTitleLine(const QString &title)
{
    mMainWindowTitle->setText(title);
}
