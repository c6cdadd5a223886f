/*
 * Checks how an offer of new firmware is looked up in the background and waited for. An offer is
 * built around a check function; start() runs it on the global thread pool, and firmUpdateURL()
 * then gives its answer, with an empty string standing for one that is still open. The tests make
 * the order certain with waitForDone() and latches, and run the event loop for waitForAnswer(),
 * which counts ticks. The remaining tests cover the static functions that decide whether an offer
 * applies and pair installed with offered versions.
 */
#include "FirmUpdateOffer.h"
#include "QNInfoFirmUpdate.h"
#include "QNXMLConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

// Differs from std::nullopt: the empty string keeps a wait going, while nullopt is a final answer
// that ends it.
const QString kNone = QStringLiteral("");
const QString kTool = QStringLiteral("http://127.0.0.1/tool/Update.dmg");

// Short ticks keep the full waits brief: 5 ticks take 50 ms.
constexpr std::chrono::milliseconds kTick(10);

class FirmUpdateOfferTest : public ::testing::Test
{
protected:
    // Keeps a check started by one test from running on into the next.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // Waits 5 ticks at most: nullopt when it ended at once, else the milliseconds it took.
    std::optional<qint64> waited(const FirmUpdateOffer &offer, int ticks = 5)
    {
        QObject context;
        bool done = false;
        offer.waitForAnswer(
            ticks, &context, [&] { done = true; }, kTick);
        // No event has been processed yet, so done can be true here only if the callback was
        // called directly from waitForAnswer().
        if (done)
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // When no callback comes within 10 seconds the result is -1, which still has a value but
        // fails the comparisons with a minimum time.
        return done ? timer.elapsed() : -1;
    }
};

// Pairs what the check returns with whether waitForAnswer() then has to wait.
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
    // Once the pool is idle the answer must be readable, without any event having been processed.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offer.firmUpdateURL(), GetParam().checked);
    const std::optional<qint64> took = waited(offer);
    ASSERT_EQ(took.has_value(), GetParam().waits);
    if (took) {
        EXPECT_GE(*took, 5 * kTick.count());   // every tick passes
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, FirmUpdateOfferAnswers, ::testing::Values(
    AnswerCase{std::nullopt, false},   // no answer: nothing is offered, at once
    AnswerCase{kTool, false},
    AnswerCase{kNone, true}));         // the server named no tool: the answer stays "" for the whole wait
// clang-format on

TEST_F(FirmUpdateOfferTest, WithoutACheckTheWholeWaitPasses)
{
    // start() is never called, so the URL this check would return must not show up and the answer
    // stays open.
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
        // Holds the pool thread until the timer below releases it, so the answer cannot be there
        // before the wait begins.
        mayAnswer.wait();
        return kTool;
    });
    offer.start(QVariantMap{{"model name", "NV-2450DW"}});
    // Fires only while waited() processes events, hence during the wait.
    QTimer::singleShot(30, [&] { mayAnswer.count_down(); });
    const std::optional<qint64> took = waited(offer, 1000);
    ASSERT_TRUE(took);
    // The full wait would be 1000 * 10 ms = 10 seconds; the answer comes after about 30 ms.
    EXPECT_LT(*took, 1000 * kTick.count());
    EXPECT_EQ(offer.firmUpdateURL(), kTool);
}

TEST_F(FirmUpdateOfferTest, AWaitWhoseContextIsGoneCallsNothing)
{
    const FirmUpdateOffer offer([](const QVariantMap &) { return std::optional<QString>(kTool); });
    // Outlives the context, so that a callback made by mistake would still write to a valid
    // variable and be noticed.
    bool done = false;
    {
        QObject context;
        offer.waitForAnswer(
            2, &context, [&] { done = true; }, kTick);
    }
    QElapsedTimer timer;
    timer.start();
    // Runs events for 50 ms, well beyond the 20 ms after which the callback would have been due.
    while (timer.elapsed() < 5 * kTick.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(done);
}

// The first check is held back until the second has answered, so the answers arrive in the
// opposite order to the starts.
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
    // Ends when the second check's nullopt is stored, since nullopt does not equal a string, even
    // an empty one. Only then may the first check go on.
    while (offer.firmUpdateURL() == kNone)
        std::this_thread::yield();
    firstMayAnswer.count_down();
    QThreadPool::globalInstance()->waitForDone();
    // Had the late answer been accepted, kTool would stand here.
    EXPECT_EQ(offer.firmUpdateURL(), std::nullopt);
}

TEST(FirmUpdateOffer, AppliesOnlyToAChosenDeviceOnAMediumWithTheTool)
{
    const QVariantMap device{{"model name", "NV-2450DW"}};
    const QVariantMap withTool{{"Support FirmUpdate Tool", true}};
    EXPECT_TRUE(FirmUpdateOffer::applies(device, withTool));
    EXPECT_FALSE(FirmUpdateOffer::applies(std::nullopt, withTool));
    EXPECT_FALSE(FirmUpdateOffer::applies(device, QVariantMap{{"Support FirmUpdate Tool", false}}));
    // A medium that lacks the entry counts as one without the tool.
    EXPECT_FALSE(FirmUpdateOffer::applies(device, QVariantMap{}));
}

// The request's parts with the answer's versions for display: what the screen says is offered.
struct PartsCase
{
    const char *name;
    QByteArray answer;
    QList<FirmUpdateOffer::FirmwarePart> parts;
    // Found by GoogleTest through the argument's type, so a failure shows the case's name instead
    // of its raw contents.
    friend void PrintTo(const PartsCase &c, std::ostream *os) { *os << c.name; }
};

class FirmwareParts : public ::testing::TestWithParam<PartsCase>
{};

TEST_P(FirmwareParts, PairTheInstalledAndTheOfferedVersions)
{
    QNInfoFirmUpdate request;
    request.setInfo(QVariantMap{
        {"RequestInfo",
         QVariantMap{
             {"ModelInfo",
              QVariantMap{{"Name", "M1"},
                          {"FirmInfo", QVariantList{QVariantMap{{"Id", "MAIN"}, {"Version", "1.00"}},
                                                    QVariantMap{{"Id", "SUB"}, {"Version", "2.00"}}}}}}}}});
    QNInfoFirmUpdate answer;
    // When the converter yields nothing, an invalid QVariant takes its place, so an unusable
    // answer is handled as one without parts.
    answer.setInfo(QNXMLConverter::copyDictWithData(GetParam().answer).value_or(QVariant()));
    // The order counts: the request's parts come first, then those that only the answer names.
    // MAIN 1.00 with a display version of 1.10 becomes {"MAIN", "1.00", "1.10"}; a side that is
    // not known stays empty.
    EXPECT_EQ(FirmUpdateOffer::firmwareParts(request, answer), GetParam().parts);
}

using Part = FirmUpdateOffer::FirmwarePart;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, FirmwareParts, ::testing::Values(
    PartsCase{"display_version", "<ResponseInfo><ModelInfo><Name>M1</Name><FirmInfo><Id>MAIN</Id><Version>1.00</Version>"
              "<DisplayVersion>1.10</DisplayVersion></FirmInfo><FirmInfo><Id>SUB</Id></FirmInfo></ModelInfo></ResponseInfo>",
              {Part{"MAIN", "1.00", "1.10"}, Part{"SUB", "2.00", ""}}},
    // The answer's own "Version" is the one it was asked about, not an offer.
    PartsCase{"no_display_version", "<ResponseInfo><ModelInfo><Name>M1</Name><FirmInfo><Id>MAIN</Id><Version>1.00</Version>"
              "</FirmInfo></ModelInfo></ResponseInfo>",
              {Part{"MAIN", "1.00", ""}, Part{"SUB", "2.00", ""}}},
    PartsCase{"part_only_the_answer_names", "<ResponseInfo><ModelInfo><Name>M1</Name><FirmInfo><Id>NET</Id>"
              "<DisplayVersion>3.1</DisplayVersion></FirmInfo></ModelInfo></ResponseInfo>",
              {Part{"MAIN", "1.00", ""}, Part{"SUB", "2.00", ""}, Part{"NET", "", "3.1"}}},
    PartsCase{"no_answer", "", {Part{"MAIN", "1.00", ""}, Part{"SUB", "2.00", ""}}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FirmUpdateOfferTest, KeepsThePartsTheCheckFound)
{
    const QList<FirmUpdateOffer::FirmwarePart> parts{{"MAIN", "1.00", "1.10"}};
    // This check returns the URL together with the parts, while the checks above return a bare
    // URL; the constructor takes both kinds.
    FirmUpdateOffer offer([&](const QVariantMap &) { return FirmUpdateOffer::CheckResult{kTool, parts}; });
    // Before a check has answered there are no parts.
    EXPECT_TRUE(offer.firmwareParts().isEmpty());
    offer.start(QVariantMap{{"model name", "NV-2450DW"}});
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offer.firmwareParts(), parts);
}

}   // namespace
