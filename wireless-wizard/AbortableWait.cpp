#include "AbortableWait.h"

#include <algorithm>

bool sleepUnlessAborted(std::chrono::milliseconds duration, const std::atomic<bool> &abort)
{
    constexpr std::chrono::milliseconds step{100};
    Clock &clock = Clock::current();
    const auto end = clock.now() + duration;
    for (auto now = clock.now(); now < end; now = clock.now()) {
        if (abort.load())
            return false;
        clock.sleepFor(std::min(step, std::chrono::duration_cast<std::chrono::milliseconds>(end - now)));
    }
    return !abort.load();
}
