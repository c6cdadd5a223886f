#pragma once
#include "Clock.h"

#include <atomic>
#include <chrono>

// Sleeps `duration` on the clock in steps of at most 100 ms and ends early once `abort` is set;
// false when it ended early (or the flag was already set).
bool sleepUnlessAborted(std::chrono::milliseconds duration, const std::atomic<bool> &abort);
