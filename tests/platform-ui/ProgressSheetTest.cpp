/*
 * Checks the dialog that shows a running job's progress and cannot be dismissed until the job is
 * done. The fixture creates it over a shown window without starting it; start() shows it and marks
 * it running, and finish() hides it with an accepted result. In between, Escape, close() and
 * reject() must have no effect. The progress itself is a percentage held within 0 to 100, or -1
 * while it is indeterminate, and can be set without starting the sheet.
 */
#include "ProgressSheet.h"
#include "UiTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ProgressSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = showWindow(QStringLiteral("Firmware"));
        ASSERT_TRUE(window);
        // The text holds markup so that a label which interprets it would show up.
        sheet =
            new ProgressSheet(window.get(), QStringLiteral("Sending <b>the</b> firmware to the printer..."));
    }

    std::unique_ptr<QWidget> window;
    ProgressSheet *sheet = nullptr;   // owned by the window
};

TEST_F(ProgressSheetTest, IsWindowModalOverTheWindowWithPlainText)
{
    sheet->start();
    // The window handle read below exists once the sheet is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    saveScreen(sheet, QStringLiteral("ProgressSheetIndeterminate"));
    // Setting a percentage turns the busy display into a measured one, so both looks are pictured.
    sheet->setPercent(40);
    saveScreen(sheet, QStringLiteral("ProgressSheetPercent"));

    EXPECT_EQ(sheet->parentWidget(), window.get());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Firmware"));
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowCloseButtonHint);
    const auto *label = sheet->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

struct CloseCase
{
    const char *name;
    // One way a user or caller may try to dismiss the sheet.
    std::function<void(ProgressSheet *)> attempt;
};

class ProgressSheetClose : public ProgressSheetTest, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(ProgressSheetClose, IsRefusedWhileTheJobRunsAndTakenAfter)
{
    sheet->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    GetParam().attempt(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isRunning());

    sheet->finish();
    EXPECT_FALSE(sheet->isVisible());
    // The refused attempt must leave no trace: a rejection that got through would show in the
    // result.
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

// The three take different ways in: a key event, a close event and a direct call. Blocking one of
// them alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Attempts, ProgressSheetClose,
    ::testing::Values(CloseCase{"Escape", [](ProgressSheet *s) { QTest::keyClick(s, Qt::Key_Escape); }},
                      CloseCase{"CloseButton", [](ProgressSheet *s) { s->close(); }},
                      CloseCase{"Reject", [](ProgressSheet *s) { s->reject(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgressSheetTest, ClosesByHandOnceTheJobIsDone)
{
    sheet->start();
    sheet->finish();
    // Shown again without start(), so no job is running and Escape has to work as in an ordinary
    // dialog.
    sheet->show();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ProgressSheetTest, ClampsThePercentAndTellsIndeterminateApart)
{
    EXPECT_EQ(sheet->percent(), -1);
    // Pairs of given and shown values. 150 becomes 100, and -5 becomes 0 rather than a negative
    // number that could be taken for the indeterminate -1.
    const std::pair<int, int> cases[] = {{0, 0}, {55, 55}, {100, 100}, {150, 100}, {-5, 0}};
    for (const auto &[given, shown] : cases) {
        sheet->setPercent(given);
        EXPECT_EQ(sheet->percent(), shown) << given;
    }
    sheet->setIndeterminate();
    EXPECT_EQ(sheet->percent(), -1);
}

}   // namespace
