#include "WirelessRun.h"

#include <QElapsedTimer>
#include <QThread>

// The device never appears: no set-up network of it anywhere in range, neither the one the
// computer wakes nor the one of its panel's set-up mode. Each search takes its whole real time.
namespace {

// The first row of the first page (use these settings), and the second row of the page that
// reports the device was not found (set up another way).
constexpr int kUseTheseSettingsY = 143;
constexpr int kSomethingElseY = 123;
// The computer-only search with its wake-up step, and a panel-mode search, with room to spare.
constexpr int kComputerOnlySeconds = 60;
constexpr int kPanelModeSeconds = 270;

// Runs that wait out whole searches, grouped for a longer time limit.
class SearchRun : public WizardRun
{};

// The search ends on the not-found page; Retry searches again and ends there again; "something
// else" leads to the choice of the other ways. The computer stays on its own network throughout.
TEST_F(SearchRun, EndsOnTheNotFoundPageAndOffersRetryAndTheOtherWays)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    // The page of the other ways, seen once and left with Back, to tell it later.
    const QImage firstPage = wizard.pageTitle();
    ASSERT_TRUE(wizard.choose(kSecondChoiceY));
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.waitForPageChange(firstPage, 5));
    const QImage otherWays = wizard.pageTitle();
    ASSERT_TRUE(wizard.press(kBackButton));
    ASSERT_TRUE(wizard.waitForPageChange(otherWays, 5));
    ASSERT_EQ(wizard.pageTitle(), firstPage);
    ASSERT_TRUE(wizard.choose(kUseTheseSettingsY));

    ASSERT_TRUE(wizard.press(kNextButton));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(wizard.waitForSheetsToEnd(kComputerOnlySeconds));
    std::printf("the set-up mode page %lld ms after Next\n", qint64(timer.elapsed()));
    const QImage setupMode = wizard.pageTitle();
    EXPECT_NE(setupMode, firstPage);
    picture(QStringLiteral("WA430"));

    timer.restart();
    ASSERT_TRUE(wizard.waitForPageChange(setupMode, kPanelModeSeconds));
    std::printf("the not-found page %lld ms after the set-up mode page\n", qint64(timer.elapsed()));
    QThread::msleep(500);
    const QImage notFound = wizard.pageTitle();
    EXPECT_EQ(wizard.display.windows(kWizardTitle).size(), 1) << "a sheet is open over the not-found page";
    picture(QStringLiteral("WA5000"));
    EXPECT_EQ(exitStatus(0), -1);

    // Try again, chosen at first: the set-up mode page again, and its search ends on the same page.
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.waitForPageChange(notFound, 5));
    EXPECT_EQ(wizard.pageTitle(), setupMode);
    timer.restart();
    ASSERT_TRUE(wizard.waitForPageChange(setupMode, kPanelModeSeconds));
    std::printf("the not-found page again %lld ms after Retry\n", qint64(timer.elapsed()));
    QThread::msleep(500);
    EXPECT_EQ(wizard.pageTitle(), notFound);
    picture(QStringLiteral("WA5000-again"));

    // Something else: the choice of the other ways.
    ASSERT_TRUE(wizard.choose(kSomethingElseY));
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.waitForPageChange(notFound, 5));
    EXPECT_EQ(wizard.pageTitle(), otherWays);
    picture(QStringLiteral("SW_USB"));
    ASSERT_NO_FATAL_FAILURE(expectComputerAtHome());

    ASSERT_TRUE(wizard.press(kCancelButton));
    ASSERT_TRUE(wizard.answerExitSetup(true));
    EXPECT_EQ(exitStatus(10), 2);
}

}   // namespace
