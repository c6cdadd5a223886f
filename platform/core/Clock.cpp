/*
 * Routes waits through one replaceable clock, held in an atomic pointer that starts at the real
 * one. The manual clock counts steady-clock ticks from zero, and sleeping on it adds to that count
 * and returns at once. A clock passed to setCurrent() must stay alive until it is replaced and no
 * thread still uses it.
 */
#include "Clock.h"

#include <atomic>
#include <thread>

namespace {
Clock realClock;
std::atomic<Clock *> currentClock{&realClock};
}   // namespace

std::chrono::steady_clock::time_point Clock::now() const
{
    return std::chrono::steady_clock::now();
}

void Clock::sleepFor(Duration duration)
{
    std::this_thread::sleep_for(duration);
}

Clock &Clock::current()
{
    return *currentClock.load();
}

void Clock::setCurrent(Clock *clock)
{
    currentClock.store(clock ? clock : &realClock);
}

std::chrono::steady_clock::time_point ManualClock::now() const
{
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(elapsed.load()));
}

void ManualClock::sleepFor(Duration duration)
{
    advance(duration);
}

void ManualClock::advance(Duration duration)
{
    elapsed += std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration).count();
}
