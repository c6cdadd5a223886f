#pragma once
#include "WizardPage.h"

#include <QString>
#include <QVariant>

class ZAVISettingInfo;

// A screen of the tool's wizard window, known by its window code. The eight need/enable flags say
// which of the window's Help, Back, Next and Cancel buttons are shown and clickable; they reach
// the buttons through the page's button states when updateMainWindow() is called. What a screen
// needs from outside (a device job, a jump, the end of the program, a help page) it asks for by
// signal, so a screen never reaches into the window or the main controller.
class ZAVISubview : public WizardPage
{
    Q_OBJECT
public:
    explicit ZAVISubview(const QString &windowCode, QWidget *parent = nullptr);

    QString windowCode() const { return mWindowCode; }
    void setWindowCode(const QString &code) { mWindowCode = code; }
    // The text of the window's title line while this screen is shown.
    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }

    bool needHelpButtonFlg = false;
    bool enableHelpButtonFlg = false;
    bool needBackButtonFlg = false;
    bool enableBackButtonFlg = false;
    bool needNextButtonFlg = false;
    bool enableNextButtonFlg = false;
    bool needCancelButtonFlg = false;
    bool enableCancelButtonFlg = false;

    // The setting model all screens share; set by the window before the screen is first shown.
    void setSettingInfo(ZAVISettingInfo *settingInfo) { mSettingInfo = settingInfo; }
    ZAVISettingInfo &settingInfo() const;

    // Applies the title and the eight flags to the page's button states (the window follows them).
    void updateMainWindow();

    virtual QWidget *getSubview();         // the screen's root view: the page itself
    virtual void onShiftIn();              // entered forward; nothing by default
    virtual bool readyToNextWindow();      // may the user leave forward; yes by default
    virtual void onShiftOut();             // store the input into the setting model
    virtual QString nextWinCode() const;   // empty: no next screen
    virtual QString currentWinCode() const;
    virtual QString getHelpFile() const;   // empty: no help page
    // Receives a device job's result (a scan list, a setting result, or an invalid variant when
    // the job gave nothing).
    virtual void showResultAtSubview(const QVariant &result);

    bool readyToLeave() override { return readyToNextWindow(); }

signals:
    void titleChanged(const QString &title);
    // The device jobs, started by the main controller with this screen as the one to answer.
    void scanJobRequested(ZAVISubview *screen);
    void settingJobRequested(ZAVISubview *screen);
    // Shows another screen one event-loop turn later, without asking this one to be left.
    void jumpRequested(const QString &windowCode);
    // Ends the program with a result code (the exit status the starting program reads).
    void finishRequested(int resultCode);
    // Opens a help page by its page name (beginning with "/").
    void helpRequested(const QString &pageName);

private:
    QString mWindowCode;
    QString mTitle;
    ZAVISettingInfo *mSettingInfo = nullptr;
};
