#pragma once
#include <QList>
#include <QString>
#include <array>

// The wizard's pages by window code and what Next and Back lead to, apart from any window, so the
// transitions can be checked as a table. QNWindowController shows whatever this class makes
// current.

enum WindowCode : int
{
    WinEnd = 1,
    WinWA310 = 2,
    WinWA500 = 3,
    WinWA501 = 4,
    WinWA4001 = 5,
    WinBASE = 6,
    WinSW_USB = 7,
    WinSW_USBCPAS = 8,
    WinSW_CPAS = 9,
    WinIN1_LCD = 10,
    WinIN1_LED = 11,
    WinIN2 = 12,
    WinIN3 = 13,
    WinCP_LCD_OneLine_NetInfo = 14,
    WinCP_LCD_NetInfo = 15,
    WinCP_LCD_TP_NetInfo = 16,
    WinUC1 = 17,
    WinUC2 = 18,
    WinAS1_LCD_OneLine = 19,
    WinAS1_LCD = 20,
    WinAS1_LCD_TP = 21,
    WinAS1_LED = 22,
    WinWA300 = 23,
    WinWA410 = 24,
    WinWA420 = 25,
    WinWA430 = 26,
    WinWA440 = 27,
    WinWA5000 = 28,
    WinWA5100 = 29,
};

// The short name of a code; "error" for any other number.
QString getWindowName(int code);

// The sibling pages a control-panel kind ("TP", "Cusor", "Single", "LED") selects; 0 when the kind
// has no such page.
int setupModeWindow(const QString &wifiButtonType);
int controlPanelWindow(const QString &wifiButtonType);
int automaticSetupWindow(const QString &wifiButtonType);

// The outcomes the configuration run reports: 1 success, 0 failure, 2 not known yet.
enum RunStatus : int
{
    StatusFailure = 0,
    StatusSuccess = 1,
    StatusUnknown = 2,
};

class WindowSequence
{
public:
    // What the transitions depend on besides the sequence's own state.
    struct Context
    {
        QString wifiButtonType;
        bool startFromInstaller = false;
        bool haveMacWiFiInfo = false;
        // The Wi-Fi information file, moved aside when the computer's settings are not used.
        QString wifiInfoPath;
        QString tmpWiFiInfoPath;
    };

    explicit WindowSequence(Context context);

    // The first page (WA300 with the computer's settings, else SW_USB) is made current and the
    // history starts again as [BASE].
    void setDefaultWindow();

    int windowCode() const { return mWindowCode; }
    void setWindowCode(int code) { mWindowCode = code; }
    int firstWindowCode() const { return mFirstWindowCode; }
    bool checkEndWindow() const { return mWindowCode == WinEnd; }
    const QList<int> &history() const { return mHistory; }

    // The selected row of a page's choice (-1: none); SW_USB's row also decides IN2's way on.
    void setSelectedRow(int code, int row);
    int selectedRow(int code) const;

    // The transition on Next from the current code; a code without one stays (and is logged).
    void setNextWinCode();
    // Back: with more than two codes in the history, the one before the current becomes current.
    void setBackWinCode();
    // Jumps to the automatic set-up page of the kind (unchanged for an unknown kind).
    void setWpsWinCode();
    // Records that the current code is now shown: false when it already was (the last history
    // entry), so nothing is to be shown again.
    bool enterWindow();

    int isConnectStatus() const { return mIsConnectStatus; }
    int isSettingStatus() const { return mIsSettingStatus; }
    void setConnectStatus(bool found) { mIsConnectStatus = found ? StatusSuccess : StatusFailure; }
    void setSettingStatus(bool written) { mIsSettingStatus = written ? StatusSuccess : StatusFailure; }
    bool useMacWiFiInfo() const { return mUseMacWiFiInfo; }
    const Context &context() const { return mContext; }
    void setHaveMacWiFiInfo(bool have) { mContext.haveMacWiFiInfo = have; }

private:
    int nextFrom(int code);
    int endOrComplete() const;
    int setupModeOrStay(int code) const;

    Context mContext;
    int mWindowCode = WinBASE;
    int mFirstWindowCode = WinBASE;
    QList<int> mHistory{WinBASE};
    int mIsConnectStatus = StatusUnknown;
    int mIsSettingStatus = StatusUnknown;
    bool mUseMacWiFiInfo = true;
    std::array<int, WinWA5100 + 1> mRows;
};
