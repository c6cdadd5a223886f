#include "FirmUpdateOffer.h"
#include "Clock.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

const QString kNone = QStringLiteral("");
const QString kTool = QStringLiteral("http://127.0.0.1/tool/Update.dmg");

// The wizard's wait on a clock that only moves while it sleeps.
class FirmUpdateOfferTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        Clock::setCurrent(nullptr);
    }
    // The seconds the wait slept.
    long long waitedSeconds(const FirmUpdateOffer &offer)
    {
        const auto before = clock.now();
        offer.waitForAnswer(5);
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now() - before).count();
    }

    ManualClock clock;
};

struct AnswerCase
{
    std::optional<QString> checked;
    long long waited;
};

class FirmUpdateOfferAnswers : public FirmUpdateOfferTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(FirmUpdateOfferAnswers, WaitOnlyWhileTheAnswerIsEmpty)
{
    const std::optional<QString> checked = GetParam().checked;
    FirmUpdateOffer offer([checked](const QVariantMap &) { return checked; });
    offer.start(QVariantMap{{"model name", "NV-2450DW"}});
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offer.firmUpdateURL(), GetParam().checked);
    EXPECT_EQ(waitedSeconds(offer), GetParam().waited);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, FirmUpdateOfferAnswers, ::testing::Values(
    AnswerCase{std::nullopt, 0},   // no answer: nothing is offered, at once
    AnswerCase{kTool, 0},
    AnswerCase{kNone, 5}));        // the server named no tool: the answer stays "" for the whole wait
// clang-format on

TEST_F(FirmUpdateOfferTest, WithoutACheckTheWholeWaitPasses)
{
    const FirmUpdateOffer offer([](const QVariantMap &) { return std::optional<QString>(kTool); });
    EXPECT_EQ(offer.firmUpdateURL(), kNone);
    EXPECT_EQ(waitedSeconds(offer), 5);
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
    EXPECT_FALSE(FirmUpdateOffer::applies(device, QVariantMap{}));
}

}   // namespace
