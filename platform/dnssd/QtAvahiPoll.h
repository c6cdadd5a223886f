#pragma once
#include <avahi-common/watch.h>

// An AvahiPoll whose watches and timeouts run on the calling thread's Qt event loop
// (QSocketNotifier for descriptors, single-shot QTimer for timeouts).
class QtAvahiPoll
{
public:
    QtAvahiPoll();
    QtAvahiPoll(const QtAvahiPoll &) = delete;
    QtAvahiPoll &operator=(const QtAvahiPoll &) = delete;

    const AvahiPoll *poll() const { return &api; }

private:
    AvahiPoll api;
};
