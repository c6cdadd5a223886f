#pragma once
#include <atomic>
#include <chrono>

// The one source of time for waits and time-outs, so tests can run long waits instantly.
class Clock
{
public:
    using Duration = std::chrono::milliseconds;
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const;
    virtual void sleepFor(Duration duration);

    static Clock &current();
    // nullptr restores the real clock. The caller keeps ownership.
    static void setCurrent(Clock *clock);
};

// A clock for tests: time only moves when someone sleeps or advances it, on any thread.
class ManualClock : public Clock
{
public:
    std::chrono::steady_clock::time_point now() const override;
    void sleepFor(Duration duration) override;
    void advance(Duration duration);

private:
    std::atomic<std::chrono::steady_clock::rep> elapsed{0};
};
