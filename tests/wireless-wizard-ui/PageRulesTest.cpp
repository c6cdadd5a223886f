#include "PageRules.h"
#include "WindowSequence.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The buttons as letters in the order Next, Back, Cancel, Finish, Help, Info, WPS ("N B C F H I W"):
// the letter when shown and enabled, lower case when shown but disabled, "." when hidden.
std::string letters(const PageButtons &buttons)
{
    const char names[] = "NBCFHIW";
    std::string out;
    for (int b = 0; b < PageButtonCount; ++b)
        out += !buttons[b].shown ? '.' : buttons[b].enabled ? names[b] : char(names[b] + ('a' - 'A'));
    return out;
}

}   // namespace

struct PageCase
{
    int code;
    bool inst;
    int first;
    int row;
    int swUsbRow;
    bool confirmed;
    const char *buttons;
    friend void PrintTo(const PageCase &c, std::ostream *os)
    {
        *os << getWindowName(c.code).toStdString() << (c.inst ? " inst" : "") << " row " << c.row << " sw "
            << c.swUsbRow << (c.confirmed ? " confirmed" : "");
    }
};

class PageTable : public ::testing::TestWithParam<PageCase>
{};

TEST_P(PageTable, ShowsAndEnablesTheButtonsOfThePage)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(letters(pageButtons(c.code, {c.inst, c.first, c.row, c.swUsbRow, c.confirmed})), c.buttons);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, PageTable, ::testing::Values(
    PageCase{WinBASE,      false, WinWA300,  -1, -1, false, "NBCFHIW"},
    PageCase{WinSW_USB,    false, WinSW_USB, -1, -1, false, "n.C...."},   // first page, no row: no Back, Next off
    PageCase{WinSW_USB,    false, WinSW_USB,  0,  0, false, "N.C...."},
    PageCase{WinSW_USB,    true,  WinSW_USB,  1,  1, false, "NBC...."},
    PageCase{WinSW_USB,    false, WinWA300,   1,  1, false, "NBC...."},
    PageCase{WinSW_USBCPAS, false, WinWA300,  0, -1, false, "N.C...."},
    PageCase{WinSW_USBCPAS, true,  WinWA300,  0, -1, false, "NBC...."},
    PageCase{WinSW_CPAS,   false, WinWA300,   0, -1, false, "NBC...."},
    PageCase{WinIN1_LCD,   true,  WinWA300,  -1,  1, false, "nBC...."},
    PageCase{WinIN1_LCD,   true,  WinWA300,  -1,  1, true,  "NBC...."},
    PageCase{WinIN1_LCD,   false, WinWA300,  -1,  1, false, ".BCf..."},
    PageCase{WinIN1_LCD,   false, WinWA300,  -1,  1, true,  ".BCF..."},
    PageCase{WinIN1_LED,   false, WinWA300,  -1,  1, true,  ".BCF..."},
    PageCase{WinIN2,       false, WinSW_USB, -1,  1, false, "nBC...W"},
    PageCase{WinIN2,       false, WinSW_USB, -1,  0, true,  "NBC...."},
    PageCase{WinIN3,       true,  WinWA300,  -1, -1, false, "N.C...."},
    PageCase{WinIN3,       false, WinWA300,  -1, -1, false, "..CF..."},
    PageCase{WinCP_LCD_OneLine_NetInfo, false, WinSW_USB, -1, 1, false, "NBC...."},
    PageCase{WinCP_LCD_NetInfo,         false, WinSW_USB, -1, 1, false, "NBC...."},
    PageCase{WinCP_LCD_TP_NetInfo,      false, WinSW_USB, -1, 1, false, "NBC...."},
    PageCase{WinUC1,       false, WinSW_USB, -1,  0, false, "n.C...."},   // the USB monitor leads on
    PageCase{WinUC2,       true,  WinSW_USB, -1,  0, false, "n.C...."},
    PageCase{WinAS1_LCD_OneLine, false, WinSW_USB, -1, 1, false, "NBC.H.."},
    PageCase{WinAS1_LCD,         false, WinSW_USB, -1, 1, false, "NBC.H.."},
    PageCase{WinAS1_LCD_TP,      false, WinSW_USB, -1, 1, false, "NBC.H.."},
    PageCase{WinAS1_LED,         false, WinSW_USB, -1, 1, false, "NBC.H.."},
    PageCase{WinWA300,     false, WinWA300,   0, -1, false, "N.C..I."},
    PageCase{WinWA300,     true,  WinWA300,   0, -1, false, "NBC..I."},
    PageCase{WinWA410,     false, WinWA300,  -1, -1, false, "..C...."},
    PageCase{WinWA420,     true,  WinWA300,  -1, -1, false, "..C...."},
    PageCase{WinWA430,     false, WinWA300,  -1, -1, false, "..C...."},
    PageCase{WinWA440,     false, WinWA300,  -1, -1, false, "..C...."},
    PageCase{WinWA5000,    false, WinWA300,   0, -1, false, "N.C...."},
    PageCase{WinWA5100,    true,  WinWA300,  -1, -1, false, "N.C...."},
    PageCase{WinWA500,     false, WinWA300,  -1, -1, false, "......."}));
// clang-format on

TEST(PageRules, PicksTheUsbPicturesByModelType)
{
    // clang-format off
    const struct { const char *type; const char *suffix; } cases[] = {
        {"FB_INK", "InkJet"}, {"FB_ML", "TVR"}, {"FB_CL", "TVR"}, {"PRT", "PRT"}, {"PRT_SINK", "PRTSInk"},
        {"SCANNER", "KQL"}, {"LPRT", "LabelPRT"}, {"PLOTTER", "TVR"}, {"", "TVR"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(modelSuffix(QLatin1String(c.type)), QLatin1String(c.suffix)) << c.type;
}

TEST(PageRules, StartsTheToolOrTheRunOnlyFromTheirPagesAndRows)
{
    // clang-format off
    const struct { int code; int row; LaunchAction action; } cases[] = {
        {WinSW_USB, 0, LaunchZaviSettings},  {WinSW_USB, 1, LaunchNothing},
        {WinSW_USBCPAS, 0, LaunchZaviSettings}, {WinSW_USBCPAS, 2, LaunchNothing},
        {WinUC1, -1, LaunchZavi},
        {WinWA300, 0, LaunchComputerOnly}, {WinWA300, 1, LaunchNothing},
        {WinUC2, -1, LaunchNothing}, {WinIN2, 0, LaunchNothing},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(checkLaunchToolWindow(c.code, c.row), c.action) << getWindowName(c.code).toStdString();
}
