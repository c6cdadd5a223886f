#include "WindowSequence.h"

#include "Log.h"

#include <QFile>

namespace {

struct KindPages
{
    const char *kind;
    int setupMode;
    int controlPanel;
    int automaticSetup;
};

// clang-format off
constexpr KindPages kKindPages[] = {
    {"TP",     WinWA410, WinCP_LCD_TP_NetInfo,      WinAS1_LCD_TP},
    {"Cusor",  WinWA420, WinCP_LCD_NetInfo,         WinAS1_LCD},
    {"Single", WinWA430, WinCP_LCD_OneLine_NetInfo, WinAS1_LCD_OneLine},
    {"LED",    WinWA440, 0,                         WinAS1_LED},
};
// clang-format on

const KindPages *kindPages(const QString &kind)
{
    for (const KindPages &pages : kKindPages)
        if (kind == QLatin1String(pages.kind))
            return &pages;
    return nullptr;
}

// Moves a file to another name when it exists; a file already at the target is replaced.
void moveFile(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty() || !QFile::exists(from))
        return;
    QFile::remove(to);
    if (!QFile::rename(from, to))
        qnLog(QStringLiteral("! The Wi-Fi information file could not be moved to %1").arg(to));
}

}   // namespace

QString getWindowName(int code)
{
    static const char *const names[] = {
        "(end)",
        "WA310",
        "WA500",
        "WA501",
        "WA4001",
        "BASE",
        "SW_USB",
        "SW_USBCPAS",
        "SW_CPAS",
        "IN1_LCD",
        "IN1_LED",
        "IN2",
        "IN3",
        "CP_LCD_OneLine_NetInfo",
        "CP_LCD_NetInfo",
        "CP_LCD_TP_NetInfo",
        "UC1",
        "UC2",
        "AS1_LCD_OneLine",
        "AS1_LCD",
        "AS1_LCD_TP",
        "AS1_LED",
        "WA300",
        "WA410",
        "WA420",
        "WA430",
        "WA440",
        "WA5000",
        "WA5100",
    };
    if (code < WinEnd || code > WinWA5100)
        return QStringLiteral("error");
    return QLatin1String(names[code - WinEnd]);
}

int setupModeWindow(const QString &wifiButtonType)
{
    const KindPages *pages = kindPages(wifiButtonType);
    return pages ? pages->setupMode : 0;
}

int controlPanelWindow(const QString &wifiButtonType)
{
    const KindPages *pages = kindPages(wifiButtonType);
    return pages ? pages->controlPanel : 0;
}

int automaticSetupWindow(const QString &wifiButtonType)
{
    const KindPages *pages = kindPages(wifiButtonType);
    return pages ? pages->automaticSetup : 0;
}

WindowSequence::WindowSequence(Context context) : mContext(std::move(context))
{
    mRows.fill(-1);
}

void WindowSequence::setDefaultWindow()
{
    mFirstWindowCode = mContext.haveMacWiFiInfo ? WinWA300 : WinSW_USB;
    mWindowCode = mFirstWindowCode;
    mHistory = {WinBASE};
}

void WindowSequence::setSelectedRow(int code, int row)
{
    if (code >= 0 && code < int(mRows.size()))
        mRows[code] = row;
}

int WindowSequence::selectedRow(int code) const
{
    return code >= 0 && code < int(mRows.size()) ? mRows[code] : -1;
}

bool WindowSequence::enterWindow()
{
    if (mHistory.last() == mWindowCode)
        return false;
    mHistory.append(mWindowCode);
    return true;
}

void WindowSequence::setNextWinCode()
{
    mWindowCode = nextFrom(mWindowCode);
}

void WindowSequence::setBackWinCode()
{
    if (mHistory.size() <= 2)
        return;
    mHistory.removeLast();
    mWindowCode = mHistory.takeLast();
}

void WindowSequence::setWpsWinCode()
{
    if (const int code = automaticSetupWindow(mContext.wifiButtonType))
        mWindowCode = code;
}

int WindowSequence::endOrComplete() const
{
    return mContext.startFromInstaller ? WinEnd : WinIN3;
}

int WindowSequence::setupModeOrStay(int code) const
{
    const int setupMode = setupModeWindow(mContext.wifiButtonType);
    return setupMode ? setupMode : code;
}

int WindowSequence::nextFrom(int code)
{
    const QString &kind = mContext.wifiButtonType;
    const int row = selectedRow(code);
    const auto orStay = [code](int to) { return to ? to : code; };
    const auto withUsbCable = [this] { return mContext.haveMacWiFiInfo ? WinUC1 : WinIN2; };
    switch (code) {
    case WinWA300:
        mUseMacWiFiInfo = row == 0;
        if (mUseMacWiFiInfo) {
            moveFile(mContext.tmpWiFiInfoPath, mContext.wifiInfoPath);
            return WinWA501;
        }
        moveFile(mContext.wifiInfoPath, mContext.tmpWiFiInfoPath);
        return WinSW_USB;
    case WinWA501:
        if (mIsConnectStatus == StatusSuccess)
            return WinWA500;
        mIsConnectStatus = StatusUnknown;
        mIsSettingStatus = StatusUnknown;
        if (!setupModeWindow(kind))
            qnLog(QStringLiteral("WiFi Button Type Invalid !"));
        return setupModeOrStay(code);
    case WinWA410:
    case WinWA420:
    case WinWA430:
    case WinWA440:
        return mIsConnectStatus == StatusSuccess ? WinWA500 : WinWA5000;
    case WinWA500:
        if (mIsSettingStatus == StatusSuccess)
            return endOrComplete();
        if (mIsSettingStatus == StatusFailure && mIsConnectStatus == StatusSuccess)
            return WinWA5100;
        return WinWA5000;
    case WinWA5000:
        return row == 0 ? setupModeOrStay(code) : row == 1 ? WinSW_USB : code;
    case WinWA5100:
        return WinSW_USB;
    case WinSW_USB:
        if (row == 0)
            return withUsbCable();
        return kind == QLatin1String("LED") ? WinAS1_LED : WinIN2;
    case WinIN2:
        return selectedRow(WinSW_USB) == 1 ? orStay(controlPanelWindow(kind)) : WinUC1;
    case WinUC1:
        return WinUC2;
    case WinUC2:
        return endOrComplete();
    case WinCP_LCD_OneLine_NetInfo:
    case WinCP_LCD_NetInfo:
    case WinCP_LCD_TP_NetInfo:
    case WinAS1_LCD_OneLine:
    case WinAS1_LCD:
    case WinAS1_LCD_TP:
        return WinIN1_LCD;
    case WinAS1_LED:
        return WinIN1_LED;
    case WinIN1_LCD:
    case WinIN1_LED:
    case WinIN3:
        return WinEnd;
    case WinSW_USBCPAS:
        if (row == 0)
            return withUsbCable();
        return orStay(row == 1 ? controlPanelWindow(kind) : row == 2 ? automaticSetupWindow(kind) : 0);
    case WinSW_CPAS:
        return row == 0 ? WinIN2 : row == 1 ? orStay(automaticSetupWindow(kind)) : code;
    default:
        qnLog(QStringLiteral("Set next window: Window Code Error... (code is = %1)").arg(code));
        return code;
    }
}
