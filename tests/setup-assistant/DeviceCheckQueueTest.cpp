/*
 * Runs DeviceCheckQueue with checks that block until the test opens a gate for their device, so
 * the test decides in which order they end. The checks run on other threads and share GatedChecks
 * with the test thread, guarded by a mutex and atomic counters. Verdicts arrive through the
 * checked signal while waitFor processes events. TearDown opens the gates, since a check left
 * blocked would never end.
 */
#include "DeviceCheckQueue.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QWaitCondition>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using Event = DeviceCheckQueue::Event;

// Checks that wait until the test opens their device's gate, counting how many run at once.
struct GatedChecks
{
    // Guards open and started. The two counters are atomic because the tests read them without the
    // lock.
    QMutex lock;
    QWaitCondition opened;
    // A gate stays open once opened, so a later check of the same key passes straight through.
    QStringList open;
    QStringList started;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};

    bool run(const DeviceCheckQueue::Job &job)
    {
        // Counted before the gate, so running includes the checks that are blocked there.
        const int now = ++running;
        mostRunning = std::max(mostRunning.load(), now);
        QMutexLocker locker(&lock);
        started.append(job.key);
        // wakeAll wakes the checks of other devices too, so each one looks for its own key again
        // before going on. The wait gives up the lock, which lets further checks enter.
        while (!open.contains(job.key))
            opened.wait(&lock);
        --running;
        // The result follows the kind of event, so each verdict shows which event it came from:
        // added gives true, removed gives false.
        return job.event == Event::Added;
    }
    void openGate(const QString &key)
    {
        QMutexLocker locker(&lock);
        open.append(key);
        opened.wakeAll();
    }
    QStringList startedKeys()
    {
        QMutexLocker locker(&lock);
        return started;
    }
};

struct Verdict
{
    Event event;
    QString key;
    bool accepted;
    bool operator==(const Verdict &) const = default;
    friend void PrintTo(const Verdict &v, std::ostream *os)
    {
        *os << (v.event == Event::Added ? "added " : "removed ") << v.key.toStdString()
            << (v.accepted ? " accepted" : " refused");
    }
};

class CheckQueue : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Let every check still running end before its gates go.
        for (const char *key : {"a", "b", "c", "d", "e", "silent", "x"})
            checks->openGate(QLatin1String(key));
        // The queue goes first, then events are processed until the last check has left run().
        queue.reset();
        while (checks->running > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Clock::setCurrent(nullptr);
    }

    void makeQueue(int inFlight)
    {
        // The lambda holds its own share of the checks, so a check that outlasts the queue or the
        // fixture still has valid gates to wait on.
        queue = std::make_unique<DeviceCheckQueue>(
            [c = checks](const DeviceCheckQueue::Job &job) { return c->run(job); }, inFlight);
        QObject::connect(queue.get(), &DeviceCheckQueue::checked,
                         [this](Event e, const QVariantMap &r, bool a) {
                             verdicts.append({e, r.value(QStringLiteral("key")).toString(), a});
                         });
    }
    // The default limit is far above the 10 seconds that waitFor allows, so time plays no part in
    // tests that don't set one.
    void add(Event event, const char *key, Clock::Duration timeLimit = std::chrono::seconds(60))
    {
        // The key is passed twice: inside the record, from which the signal handler reads it back,
        // and as the job's own key, which the gates use.
        queue->enqueue({event, {{QStringLiteral("key"), QLatin1String(key)}}, QLatin1String(key), timeLimit});
    }
    bool waitFor(const std::function<bool()> &condition)
    {
        // Measures real time, so the wait also ends when a test has installed a manual clock that
        // stands still.
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    std::shared_ptr<GatedChecks> checks = std::make_shared<GatedChecks>();
    std::unique_ptr<DeviceCheckQueue> queue;
    QList<Verdict> verdicts;
};

TEST_F(CheckQueue, ASilentDeviceHoldsUpOnlyItself)
{
    makeQueue(4);
    add(Event::Added, "silent");
    add(Event::Added, "a");
    add(Event::Added, "b");
    // Opened before "a" although queued after it, so the verdicts must follow completion and not
    // the order of queuing.
    checks->openGate(QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 1; }));
    checks->openGate(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 2; }));
    EXPECT_EQ(verdicts, (QList<Verdict>{{Event::Added, "b", true}, {Event::Added, "a", true}}));
    EXPECT_EQ(queue->outstanding(), 1);
}

TEST_F(CheckQueue, KeepsTheOrderOfOneDevicesEvents)
{
    makeQueue(4);
    add(Event::Added, "a");
    add(Event::Removed, "a");
    add(Event::Added, "a");
    // The later events of the device wait for its first check.
    ASSERT_TRUE(waitFor([&] { return checks->startedKeys().size() == 1; }));
    // Gives a second check of the same device a chance to start wrongly before the list is
    // compared. The bound of 4 would leave room for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(checks->startedKeys(), QStringList{"a"});
    checks->openGate(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 3; }));
    EXPECT_EQ(
        verdicts,
        (QList<Verdict>{{Event::Added, "a", true}, {Event::Removed, "a", false}, {Event::Added, "a", true}}));
}

TEST_F(CheckQueue, RunsNoMoreThanItsBoundAtOnce)
{
    makeQueue(2);
    // Five different keys, so only the bound of 2 can hold a check back.
    for (const char *key : {"a", "b", "c", "d", "e"})
        add(Event::Added, key);
    ASSERT_TRUE(waitFor([&] { return checks->running == 2; }));
    for (const char *key : {"a", "b", "c", "d", "e"})
        checks->openGate(QLatin1String(key));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 5; }));
    EXPECT_EQ(checks->mostRunning, 2);
}

TEST_F(CheckQueue, RefusesACheckPastItsTimeLimitAndDropsItsLateVerdict)
{
    ManualClock clock;
    Clock::setCurrent(&clock);
    makeQueue(4);
    add(Event::Added, "silent", std::chrono::seconds(12));
    add(Event::Added, "x", std::chrono::seconds(26));
    ASSERT_TRUE(waitFor([&] { return checks->running == 2; }));
    clock.advance(std::chrono::seconds(11));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(verdicts.isEmpty());
    // 11 + 1 = 12 seconds reaches the first limit exactly, and that already counts as past it. The
    // second check has 26 seconds and goes on.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 1; }));
    EXPECT_EQ(verdicts.first(), (Verdict{Event::Added, "silent", false}));
    // The other check keeps the time its own limit gives it.
    checks->openGate(QStringLiteral("x"));
    ASSERT_TRUE(waitFor([&] { return verdicts.size() == 2; }));
    EXPECT_EQ(verdicts.last(), (Verdict{Event::Added, "x", true}));
    // The refused check is still blocked in its thread. Now it returns true, and that must not
    // become a third verdict.
    checks->openGate(QStringLiteral("silent"));
    ASSERT_TRUE(waitFor([&] { return checks->running == 0; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(verdicts.size(), 2);
    EXPECT_EQ(queue->outstanding(), 0);
}

TEST_F(CheckQueue, DropsTheVerdictsOfClearedAndDestroyedQueues)
{
    makeQueue(4);
    add(Event::Added, "a");
    add(Event::Added, "b");
    ASSERT_TRUE(waitFor([&] { return checks->running == 2; }));
    // Clearing resets the count at once but does not end the checks: both stay in run() until
    // their gates open.
    queue->clear();
    EXPECT_EQ(queue->outstanding(), 0);
    checks->openGate(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return checks->running == 1; }));
    // "b" is still blocked here, so its check ends only after its queue is gone.
    queue.reset();
    checks->openGate(QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return checks->running == 0; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(verdicts.isEmpty());
}

}   // namespace
