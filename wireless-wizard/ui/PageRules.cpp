#include "PageRules.h"

#include "WindowSequence.h"

namespace {

constexpr ButtonRule kOn{true, true};
constexpr ButtonRule kOff{false, false};
constexpr ButtonRule kShownOnly{true, false};

ButtonRule shownIf(bool on)
{
    return on ? kOn : kOff;
}

ButtonRule enabledIf(bool on)
{
    return on ? kOn : kShownOnly;
}

PageButtons buttons(ButtonRule next, ButtonRule back, ButtonRule cancel, ButtonRule finish = kOff,
                    ButtonRule help = kOff, ButtonRule info = kOff, ButtonRule wps = kOff)
{
    return {next, back, cancel, finish, help, info, wps};
}

}   // namespace

PageButtons pageButtons(int windowCode, const PageInputs &in)
{
    const bool inst = in.startFromInstaller;
    switch (windowCode) {
    case WinBASE:
        return buttons(kOn, kOn, kOn, kOn, kOn, kOn, kOn);
    case WinSW_USB:
        return buttons(enabledIf(in.selectedRow == 0 || in.selectedRow == 1),
                       shownIf(inst || in.firstWindowCode != WinSW_USB), kOn);
    case WinSW_USBCPAS:
        return buttons(kOn, shownIf(inst), kOn);
    case WinSW_CPAS:
    case WinCP_LCD_OneLine_NetInfo:
    case WinCP_LCD_NetInfo:
    case WinCP_LCD_TP_NetInfo:
        return buttons(kOn, kOn, kOn);
    case WinIN1_LCD:
    case WinIN1_LED:
        return inst ? buttons(enabledIf(in.confirmed), kOn, kOn)
                    : buttons(kOff, kOn, kOn, enabledIf(in.confirmed));
    case WinIN2:
        return buttons(enabledIf(in.confirmed), kOn, kOn, kOff, kOff, kOff, shownIf(in.swUsbRow != 0));
    case WinIN3:
        return inst ? buttons(kOn, kOff, kOn) : buttons(kOff, kOff, kOn, kOn);
    case WinUC1:
    case WinUC2:
        return buttons(kShownOnly, kOff, kOn);
    case WinAS1_LCD_OneLine:
    case WinAS1_LCD:
    case WinAS1_LCD_TP:
    case WinAS1_LED:
        return buttons(kOn, kOn, kOn, kOff, kOn);
    case WinWA300:
        return buttons(kOn, shownIf(inst), kOn, kOff, kOff, kOn);
    case WinWA410:
    case WinWA420:
    case WinWA430:
    case WinWA440:
        return buttons(kOff, kOff, kOn);
    case WinWA5000:
    case WinWA5100:
        return buttons(kOn, kOff, kOn);
    default:
        return {};
    }
}

QString modelSuffix(const QString &modelType)
{
    // clang-format off
    static const struct { const char *type; const char *suffix; } suffixes[] = {
        {"FB_INK",   "InkJet"},
        {"FB_ML",    "TVR"},
        {"FB_CL",    "TVR"},
        {"PRT",      "PRT"},
        {"PRT_SINK", "PRTSInk"},
        {"SCANNER",  "KQL"},
        {"LPRT",     "LabelPRT"},
    };
    // clang-format on
    for (const auto &entry : suffixes)
        if (modelType == QLatin1String(entry.type))
            return QLatin1String(entry.suffix);
    return QStringLiteral("TVR");
}

LaunchAction checkLaunchToolWindow(int windowCode, int selectedRow)
{
    switch (windowCode) {
    case WinSW_USB:
    case WinSW_USBCPAS:
        return selectedRow == 0 ? LaunchZaviSettings : LaunchNothing;
    case WinUC1:
        return LaunchZavi;
    case WinWA300:
        return selectedRow == 0 ? LaunchComputerOnly : LaunchNothing;
    default:
        return LaunchNothing;
    }
}
