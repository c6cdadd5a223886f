/*
 * Drives a WindowSequence on its own, with no window on screen, and checks which page code its
 * steps lead to. The table test puts a sequence on one page, gives it the statuses and choices of
 * a row and takes a single Next step. The tests after it cover the starting page, the reset of the
 * statuses, Back through the history, the jump to automatic setup, the file moved by the choice on
 * WA300, and the page names. The order of calls matters: choices and statuses must be in place
 * before setNextWinCode, which picks the page from them.
 */
#include "WindowSequence.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The transitions on Next, one line per row of the table: the page, what it depends on, where Next
// leads. Statuses: 1 success, 0 failure, 2 unknown.
struct NextCase
{
    int from;
    // The table also uses "Dial", a kind with no pages of its own, to show that the sequence then
    // stays where it is.
    const char *kind;
    bool inst;
    bool haveMac;
    int row;        // the page's own choice
    // IN2 has no choice of its own in the table, so this value decides its next page: with kind
    // TP, 1 leads to the control-panel page and 0 to UC1.
    int swUsbRow;   // the choice made on SW_USB
    // The value 2 means the setter is not called at all, because it takes a bool and cannot
    // express "unknown".
    int connect;
    int setting;
    int to;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row with it when a
    // case fails. It leaves out haveMac, so two rows that differ only there print the same text
    // and are told apart by their index.
    friend void PrintTo(const NextCase &c, std::ostream *os)
    {
        *os << getWindowName(c.from).toStdString() << " kind " << c.kind << " row " << c.row << " sw "
            << c.swUsbRow << " connect " << c.connect << " setting " << c.setting << (c.inst ? " inst" : "");
    }
};

class NextTransition : public ::testing::TestWithParam<NextCase>
{};

// For example, the row WA500, TP, connect 1, setting 0 calls setConnectStatus(true) and
// setSettingStatus(false), then expects Next to lead to WA5100. With setting 1 the same page leads
// to IN3, or to the end when inst is set.
TEST_P(NextTransition, LeadsWhereTheTableSays)
{
    const NextCase &c = GetParam();
    // The two empty members are the path of the Wi-Fi information file and the path it is moved
    // aside to; only the test of that move fills them in.
    WindowSequence sequence({QLatin1String(c.kind), c.inst, c.haveMac, {}, {}});
    // This sets the window code to the starting page, so it has to come before setWindowCode
    // below, which puts the sequence on the page of the row.
    sequence.setDefaultWindow();
    if (c.connect != StatusUnknown)
        sequence.setConnectStatus(c.connect == StatusSuccess);
    if (c.setting != StatusUnknown)
        sequence.setSettingStatus(c.setting == StatusSuccess);
    sequence.setSelectedRow(WinSW_USB, c.swUsbRow);
    // For a row that starts on SW_USB this overwrites the choice set just above, so such rows
    // carry the same number in both columns.
    sequence.setSelectedRow(c.from, c.row);
    sequence.setWindowCode(c.from);
    sequence.setNextWinCode();
    // Comparing names instead of numbers makes a failure show the pages, such as WA500, and not
    // bare codes.
    EXPECT_EQ(getWindowName(sequence.windowCode()), getWindowName(c.to));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NextTransition, ::testing::Values(
    NextCase{WinWA300,   "TP",     false, true,  0, -1, 2, 2, WinWA501},
    NextCase{WinWA300,   "TP",     false, true,  1, -1, 2, 2, WinSW_USB},
    NextCase{WinWA501,   "TP",     false, true, -1, -1, 1, 2, WinWA500},
    NextCase{WinWA501,   "TP",     false, true, -1, -1, 0, 2, WinWA410},
    NextCase{WinWA501,   "Cusor",  false, true, -1, -1, 0, 2, WinWA420},
    NextCase{WinWA501,   "Single", false, true, -1, -1, 0, 2, WinWA430},
    NextCase{WinWA501,   "LED",    false, true, -1, -1, 0, 2, WinWA440},
    NextCase{WinWA501,   "Dial",   false, true, -1, -1, 0, 2, WinWA501},   // an unknown kind stays
    NextCase{WinWA410,   "TP",     false, true, -1, -1, 1, 2, WinWA500},
    NextCase{WinWA420,   "Cusor",  false, true, -1, -1, 0, 2, WinWA5000},
    NextCase{WinWA430,   "Single", false, true, -1, -1, 2, 2, WinWA5000},
    NextCase{WinWA440,   "LED",    false, true, -1, -1, 1, 2, WinWA500},
    NextCase{WinWA500,   "TP",     true,  true, -1, -1, 1, 1, WinEnd},
    NextCase{WinWA500,   "TP",     false, true, -1, -1, 1, 1, WinIN3},
    NextCase{WinWA500,   "TP",     false, true, -1, -1, 1, 0, WinWA5100},
    NextCase{WinWA500,   "TP",     false, true, -1, -1, 0, 0, WinWA5000},
    NextCase{WinWA500,   "TP",     false, true, -1, -1, 2, 2, WinWA5000},
    NextCase{WinWA5000,  "Cusor",  false, true,  0, -1, 2, 2, WinWA420},
    NextCase{WinWA5000,  "Dial",   false, true,  0, -1, 2, 2, WinWA5000},  // retry with an unknown kind
    NextCase{WinWA5000,  "TP",     false, true,  1, -1, 2, 2, WinSW_USB},
    NextCase{WinWA5100,  "TP",     false, true, -1, -1, 1, 0, WinSW_USB},
    NextCase{WinSW_USB,  "TP",     false, true,  0,  0, 2, 2, WinUC1},
    NextCase{WinSW_USB,  "TP",     false, false, 0,  0, 2, 2, WinIN2},
    NextCase{WinSW_USB,  "LED",    false, true,  1,  1, 2, 2, WinAS1_LED},
    NextCase{WinSW_USB,  "TP",     false, true,  1,  1, 2, 2, WinIN2},
    NextCase{WinIN2,     "TP",     false, true, -1,  1, 2, 2, WinCP_LCD_TP_NetInfo},
    NextCase{WinIN2,     "Cusor",  false, true, -1,  1, 2, 2, WinCP_LCD_NetInfo},
    NextCase{WinIN2,     "Single", false, true, -1,  1, 2, 2, WinCP_LCD_OneLine_NetInfo},
    NextCase{WinIN2,     "LED",    false, true, -1,  1, 2, 2, WinIN2},     // no control-panel page
    NextCase{WinIN2,     "TP",     false, false,-1,  0, 2, 2, WinUC1},
    NextCase{WinUC1,     "TP",     false, true, -1,  0, 2, 2, WinUC2},
    NextCase{WinUC2,     "TP",     true,  true, -1,  0, 2, 2, WinEnd},
    NextCase{WinUC2,     "TP",     false, true, -1,  0, 2, 2, WinIN3},
    NextCase{WinCP_LCD_OneLine_NetInfo, "Single", false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinCP_LCD_NetInfo,    "Cusor",  false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinCP_LCD_TP_NetInfo, "TP",     false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinAS1_LCD_OneLine,   "Single", false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinAS1_LCD,           "Cusor",  false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinAS1_LCD_TP,        "TP",     false, true, -1, 1, 2, 2, WinIN1_LCD},
    NextCase{WinAS1_LED,           "LED",    false, true, -1, 1, 2, 2, WinIN1_LED},
    NextCase{WinIN1_LCD, "TP",     false, true, -1, 1, 2, 2, WinEnd},
    NextCase{WinIN1_LED, "LED",    true,  true, -1, 1, 2, 2, WinEnd},
    NextCase{WinIN3,     "TP",     false, true, -1, 1, 2, 2, WinEnd},
    NextCase{WinSW_USBCPAS, "TP",  false, true,  0, -1, 2, 2, WinUC1},
    NextCase{WinSW_USBCPAS, "TP",  false, false, 0, -1, 2, 2, WinIN2},
    NextCase{WinSW_USBCPAS, "TP",  false, true,  1, -1, 2, 2, WinCP_LCD_TP_NetInfo},
    NextCase{WinSW_USBCPAS, "Single", false, true, 2, -1, 2, 2, WinAS1_LCD_OneLine},
    NextCase{WinSW_CPAS, "TP",     false, true,  0, -1, 2, 2, WinIN2},
    NextCase{WinSW_CPAS, "Cusor",  false, true,  1, -1, 2, 2, WinAS1_LCD},
    NextCase{WinWA4001,  "TP",     false, true, -1, -1, 2, 2, WinWA4001},  // no transition: stays
    NextCase{WinBASE,    "TP",     false, true, -1, -1, 2, 2, WinBASE},
    NextCase{2,          "TP",     false, true, -1, -1, 2, 2, 2},
    NextCase{30,         "TP",     false, true, -1, -1, 2, 2, 30}));
// clang-format on

TEST(WindowSequence, StartsOnWA300WithTheComputersNetworkElseOnSW_USB)
{
    for (const bool haveMac : {true, false}) {
        WindowSequence sequence({QStringLiteral("TP"), false, haveMac, {}, {}});
        sequence.setDefaultWindow();
        EXPECT_EQ(sequence.firstWindowCode(), haveMac ? WinWA300 : WinSW_USB);
        EXPECT_EQ(sequence.windowCode(), sequence.firstWindowCode());
        // The starting page is not in the history yet: setDefaultWindow only selects it, and
        // enterWindow adds it once it is shown.
        EXPECT_EQ(sequence.history(), QList<int>{WinBASE});
        EXPECT_EQ(sequence.isConnectStatus(), StatusUnknown);
        EXPECT_EQ(sequence.isSettingStatus(), StatusUnknown);
    }
}

TEST(WindowSequence, ResetsBothStatusesOnTheWayToTheSetupModePage)
{
    WindowSequence sequence({QStringLiteral("Cusor"), false, true, {}, {}});
    // Both statuses are set to failure first, so that finding them unknown at the end proves a
    // reset and not merely values that were never set. The failed connection is also what sends
    // WA501 on to the page of the kind, here WA420 for "Cusor".
    sequence.setConnectStatus(false);
    sequence.setSettingStatus(false);
    sequence.setWindowCode(WinWA501);
    sequence.setNextWinCode();
    EXPECT_EQ(sequence.windowCode(), WinWA420);
    EXPECT_EQ(sequence.isConnectStatus(), StatusUnknown);
    EXPECT_EQ(sequence.isSettingStatus(), StatusUnknown);
}

TEST(WindowSequence, BackReturnsThroughTheHistoryAndStopsAtTheFirstPage)
{
    WindowSequence sequence({QStringLiteral("TP"), false, false, {}, {}});
    sequence.setDefaultWindow();
    // enterWindow records the current code in the history and returns true. The second call finds
    // the same page still current, returns false, and must leave no duplicate behind, as the
    // history checked below shows.
    ASSERT_TRUE(sequence.enterWindow());
    EXPECT_FALSE(sequence.enterWindow()) << "a page already shown is not shown again";
    sequence.setSelectedRow(WinSW_USB, 1);
    sequence.setNextWinCode();   // IN2
    ASSERT_TRUE(sequence.enterWindow());
    EXPECT_EQ(sequence.history(), (QList<int>{WinBASE, WinSW_USB, WinIN2}));

    // Going back from {BASE, SW_USB, IN2} selects SW_USB. After enterWindow the history is {BASE,
    // SW_USB}: IN2 is gone and SW_USB is not listed twice.
    sequence.setBackWinCode();
    EXPECT_EQ(sequence.windowCode(), WinSW_USB);
    ASSERT_TRUE(sequence.enterWindow());
    EXPECT_EQ(sequence.history(), (QList<int>{WinBASE, WinSW_USB}));

    // BASE only marks the bottom of the history and is not a page to return to, so Back leaves
    // both the code and the history as they are.
    sequence.setBackWinCode();   // two codes: nothing to go back to
    EXPECT_EQ(sequence.windowCode(), WinSW_USB);
    EXPECT_EQ(sequence.history(), (QList<int>{WinBASE, WinSW_USB}));
}

TEST(WindowSequence, JumpsToTheAutomaticSetupPageOfTheKind)
{
    // clang-format off
    const struct { const char *kind; int to; } cases[] = {
        {"Cusor", WinAS1_LCD}, {"TP", WinAS1_LCD_TP}, {"Single", WinAS1_LCD_OneLine}, {"LED", WinAS1_LED},
        {"Dial", WinIN2},
    };
    // clang-format on
    for (const auto &c : cases) {
        WindowSequence sequence({QLatin1String(c.kind), false, true, {}, {}});
        // Starting on IN2 gives the "Dial" case its meaning: with no automatic setup page for that
        // kind, the code must still be IN2 after the jump.
        sequence.setWindowCode(WinIN2);
        sequence.setWpsWinCode();
        EXPECT_EQ(sequence.windowCode(), c.to) << c.kind;
    }
}

TEST(WindowSequence, MovesTheWiFiInformationFileAsideAndBackWithTheChoiceOnWA300)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("WiFiInfo.plist"));
    const QString aside = file + QStringLiteral(".tmp");
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("home");
    made.close();

    // Both paths lie in the same temporary folder, and after either choice the file must exist
    // under exactly one of the two names.
    WindowSequence sequence({QStringLiteral("TP"), false, true, file, aside});
    sequence.setDefaultWindow();
    // Row 1 declines the computer's network: Next renames WiFiInfo.plist to WiFiInfo.plist.tmp and
    // goes to SW_USB, and useMacWiFiInfo turns false.
    sequence.setSelectedRow(WinWA300, 1);
    sequence.setNextWinCode();
    EXPECT_EQ(sequence.windowCode(), WinSW_USB);
    EXPECT_FALSE(sequence.useMacWiFiInfo());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(aside));

    // The page is set directly instead of through Back, so this part checks only that choosing row
    // 0 afterwards undoes the move.
    sequence.setWindowCode(WinWA300);
    sequence.setSelectedRow(WinWA300, 0);
    sequence.setNextWinCode();
    EXPECT_EQ(sequence.windowCode(), WinWA501);
    EXPECT_TRUE(sequence.useMacWiFiInfo());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(aside));
}

TEST(WindowSequence, NamesEveryCodeAndErrorForOthers)
{
    EXPECT_EQ(getWindowName(WinWA300), QStringLiteral("WA300"));
    EXPECT_EQ(getWindowName(WinCP_LCD_TP_NetInfo), QStringLiteral("CP_LCD_TP_NetInfo"));
    EXPECT_EQ(getWindowName(WinWA5100), QStringLiteral("WA5100"));
    // A code without a page yields the text "error", not an empty string; 30 is such a code too,
    // and the table above uses it as a page that Next does not leave.
    EXPECT_EQ(getWindowName(0), QStringLiteral("error"));
    EXPECT_EQ(getWindowName(30), QStringLiteral("error"));
}
