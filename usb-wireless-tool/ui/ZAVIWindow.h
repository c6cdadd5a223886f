#pragma once
#include "ZAVISettingInfo.h"

#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <map>

class QLabel;
class QPushButton;
class QStackedWidget;
class WizardButtonRow;
class ZAVISubview;

// The tool's one window: a title line, the current screen, and Help, Back, Next and Cancel. It
// owns every screen for the whole run, keeps the history of visited window codes for Back, asks
// the current screen whether it may be left and where it leads, opens the help page of a screen
// and the cancel dialog, and places dialogs over itself.
class ZAVIWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ZAVIWindow(QWidget *parent = nullptr);
    ~ZAVIWindow() override;

    // Sets the window's and buttons' texts, the setting model and the screens.
    void initMainWindow();
    // Creates the screens in window-code order.
    void initSubviews();
    // Takes a screen into the window under its window code (owned from now on).
    void registerSubview(ZAVISubview *screen);
    ZAVISubview *subview(const QString &windowCode) const;

    void decorateWindowWithWinCode(const QString &code);
    void decorateNextWindow();
    void decoratePreWindow();
    void cancelSetting();
    void showHelp();
    // Opens a page (its name begins with "/") of the help bundle in the user's language; a message
    // in the window says so when nothing can open it.
    void showHelpWithFileName(const QString &pageName);
    // Places a dialog centred over the window, kept on screen sideways.
    void setPopupWindowPostion(QWidget *dialog) const;
    void replaceMainWindowView(QWidget *view);

    // The help folder of the user's language among the program's own text tables.
    static QString getLanguage();
    // The folder for a locale when the program has tables of these localizations ("en", "de", ...).
    static QString getLanguage(const QLocale &locale, const QStringList &localizations);
    // The folder name of a localization; "en" for one without a folder of its own.
    static QString helpFolderOfLocalization(const QString &localization);

    const QString &nowCode() const { return mNowCode; }
    void setNowCode(const QString &code) { mNowCode = code; }
    const QStringList &winCodeHistory() const { return mWinCodeHistory; }
    ZAVISettingInfo &settingInfo() { return mSettingInfo; }

    QLabel *mMainWindowTitle;
    QStackedWidget *mMainWindowView;
    QPushButton *mMainWindowNextButton;
    QPushButton *mMainWindowBackButton;
    QPushButton *mMainWindowCancelButton;
    QPushButton *mMainWindowHelpButton;

    // While a device job runs the window refuses to close, so the job never outlives it.
    void setJobRunning(bool running) { jobRunning = running; }

signals:
    // The program is to end with this result code.
    void finished(int resultCode);
    void scanJobRequested(ZAVISubview *screen);
    void settingJobRequested(ZAVISubview *screen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setTitleLine(const QString &title);

    QString mNowCode;
    QStringList mWinCodeHistory;
    ZAVISettingInfo mSettingInfo;
    std::map<QString, ZAVISubview *> mWizardSubviews;
    WizardButtonRow *buttonRow;
    bool jobRunning = false;
};
