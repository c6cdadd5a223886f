/*
 * Drives an offer through a check function supplied by each test, so the answer and its moment are
 * under the test's control. start() runs that check on the global thread pool, while
 * waitForAnswer() counts ticks on the caller's event loop and then runs a callback. Both meet in
 * firmUpdateURL(), which holds "" until an answer arrives, nullopt when nothing is offered, or the
 * tool's address. A test that needs a settled answer therefore drains the pool before it looks.
 */
#include "FirmUpdateOffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

const QString kNone = QStringLiteral("");
const QString kTool = QStringLiteral("http://127.0.0.1/tool/Update.dmg");

constexpr std::chrono::milliseconds kTick(10);

class FirmUpdateOfferTest : public ::testing::Test
{
protected:
    // Drains the shared pool so that no check started by one test runs on into the next.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // Waits 5 ticks at most: nullopt when it ended at once, else the milliseconds it took.
    std::optional<qint64> waited(const FirmUpdateOffer &offer, int ticks = 5)
    {
        // Dies with this call, so a wait that outlasts the time limit cannot write to the dead
        // done flag later.
        QObject context;
        bool done = false;
        offer.waitForAnswer(
            ticks, &context, [&] { done = true; }, kTick);
        // Set before any event was processed: the callback ran inside waitForAnswer() itself,
        // which is kept apart from a wait of 0 ms.
        if (done)
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        // The ticks arrive as events on this thread, so sleeping here would stall the wait. After
        // 10 seconds the result is -1, which fails a check for at least 50 ms.
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done ? timer.elapsed() : -1;
    }
};

struct AnswerCase
{
    std::optional<QString> checked;
    bool waits;
};

class FirmUpdateOfferAnswers : public FirmUpdateOfferTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(FirmUpdateOfferAnswers, WaitOnlyWhileTheAnswerIsEmpty)
{
    const std::optional<QString> checked = GetParam().checked;
    FirmUpdateOffer offer([checked](const QVariantMap &) { return checked; });
    offer.start(QVariantMap{{"model name", "NV-2450DW"}});
    // The answer must be in before the wait starts; otherwise even a URL could find the offer
    // still at "" and wait.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offer.firmUpdateURL(), GetParam().checked);
    const std::optional<qint64> took = waited(offer);
    ASSERT_EQ(took.has_value(), GetParam().waits);
    if (took)
        EXPECT_GE(*took, 5 * kTick.count());   // every tick passes
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, FirmUpdateOfferAnswers, ::testing::Values(
    AnswerCase{std::nullopt, false},   // no answer: nothing is offered, at once
    AnswerCase{kTool, false},
    AnswerCase{kNone, true}));         // the server named no tool: the answer stays "" for the whole wait
// clang-format on

TEST_F(FirmUpdateOfferTest, WithoutACheckTheWholeWaitPasses)
{
    // start() is not called, so the "" below shows that constructing an offer does not run the
    // check.
    const FirmUpdateOffer offer([](const QVariantMap &) { return std::optional<QString>(kTool); });
    EXPECT_EQ(offer.firmUpdateURL(), kNone);
    const std::optional<qint64> took = waited(offer);
    ASSERT_TRUE(took);
    EXPECT_GE(*took, 5 * kTick.count());
}

TEST_F(FirmUpdateOfferTest, AnAnswerDuringTheWaitEndsIt)
{
    std::latch mayAnswer(1);
    FirmUpdateOffer offer([&](const QVariantMap &) -> std::optional<QString> {
        mayAnswer.wait();
        return kTool;
    });
    offer.start(QVariantMap{{"model name", "NV-2450DW"}});
    // The timer fires only while waited() processes events, so the check stays blocked until the
    // wait has begun.
    QTimer::singleShot(30, [&] { mayAnswer.count_down(); });
    const std::optional<qint64> took = waited(offer, 1000);
    ASSERT_TRUE(took);
    EXPECT_LT(*took, 1000 * kTick.count());
    EXPECT_EQ(offer.firmUpdateURL(), kTool);
}

TEST_F(FirmUpdateOfferTest, AWaitWhoseContextIsGoneCallsNothing)
{
    const FirmUpdateOffer offer([](const QVariantMap &) { return std::optional<QString>(kTool); });
    bool done = false;
    {
        QObject context;
        offer.waitForAnswer(
            2, &context, [&] { done = true; }, kTick);
    }
    QElapsedTimer timer;
    timer.start();
    // 50 ms is well past the 2 ticks (20 ms) the wait would have taken, so a surviving tick would
    // have set done.
    while (timer.elapsed() < 5 * kTick.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(done);
}

TEST_F(FirmUpdateOfferTest, ALateAnswerOfAnEarlierCheckIsDropped)
{
    std::latch firstMayAnswer(1);
    FirmUpdateOffer offer([&](const QVariantMap &device) -> std::optional<QString> {
        if (device.value("model name") == "first") {
            firstMayAnswer.wait();
            return kTool;
        }
        return std::nullopt;
    });
    offer.start(QVariantMap{{"model name", "first"}});
    offer.start(QVariantMap{{"model name", "second"}});
    // The first check is blocked, so only the second can replace "". Once its nullopt is in, the
    // first is released and its kTool must not overwrite it. The blocked check occupies one pool
    // thread, so the second needs another.
    while (offer.firmUpdateURL() == kNone)
        std::this_thread::yield();
    firstMayAnswer.count_down();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offer.firmUpdateURL(), std::nullopt);
}

TEST(FirmUpdateOffer, AppliesOnlyToAChosenDeviceOnAMediumWithTheTool)
{
    const QVariantMap device{{"model name", "NV-2450DW"}};
    const QVariantMap withTool{{"Support FirmUpdate Tool", true}};
    EXPECT_TRUE(FirmUpdateOffer::applies(device, withTool));
    EXPECT_FALSE(FirmUpdateOffer::applies(std::nullopt, withTool));
    EXPECT_FALSE(FirmUpdateOffer::applies(device, QVariantMap{{"Support FirmUpdate Tool", false}}));
    // A missing key counts the same as false.
    EXPECT_FALSE(FirmUpdateOffer::applies(device, QVariantMap{}));
}

}   // namespace
