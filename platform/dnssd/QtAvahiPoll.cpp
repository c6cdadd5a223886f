/*
 * Plugs avahi into a Qt event loop by filling its table of poll functions. Each watch gets a read
 * and a write notifier and each timeout a single-shot timer; when one fires, it calls the callback
 * stored in the handle. That callback may update or free the same handle, so the free functions
 * leave the Qt objects to deleteLater(). A handle is a plain heap struct that lives from its new
 * function to the matching free function.
 */
#include "QtAvahiPoll.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/time.h>

#include <algorithm>
#include <limits>

// The structures avahi only sees as opaque handles.
struct AvahiWatch
{
    int fd;
    AvahiWatchEvent wanted;
    // The event of the latest dispatch, stored before the callback runs so that watchGetEvents()
    // can answer from inside it; 0 until then.
    AvahiWatchEvent lastEvents;
    AvahiWatchCallback callback;
    void *userdata;
    QSocketNotifier *reader;
    QSocketNotifier *writer;
};

struct AvahiTimeout
{
    AvahiTimeoutCallback callback;
    void *userdata;
    QTimer *timer;
};

namespace {

void dispatchWatch(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->lastEvents = event;
    // The callback may free the watch: nothing here touches it afterwards.
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void applyEvents(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->wanted = events;
    // Errors and hang-ups have no notifier of their own, so asking for either enables the read
    // notifier.
    watch->reader->setEnabled(events & (AVAHI_WATCH_IN | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP));
    watch->writer->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void *userdata)
{
    auto *watch = new AvahiWatch{fd, events, AvahiWatchEvent(0), callback, userdata, nullptr, nullptr};
    watch->reader = new QSocketNotifier(fd, QSocketNotifier::Read);
    watch->writer = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(watch->reader, &QSocketNotifier::activated, watch->reader,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writer, &QSocketNotifier::activated, watch->writer,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_OUT); });
    // New notifiers start enabled, so a direction that was not asked for has to be switched off
    // before the event loop runs.
    applyEvents(watch, events);
    return watch;
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    applyEvents(watch, events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->lastEvents;
}

void watchFree(AvahiWatch *watch)
{
    // The notifiers may be the very senders whose activation is running: disable now, delete later.
    for (QSocketNotifier *notifier : {watch->reader, watch->writer}) {
        notifier->setEnabled(false);
        notifier->disconnect();
        notifier->deleteLater();
    }
    delete watch;
}

// Milliseconds from now until the absolute time `tv` (never negative).
int millisecondsUntil(const struct timeval *tv)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // From 10.9 s to 12.1 s: 2 * 1000 + (100000 - 900000) / 1000 = 1200 ms. The microsecond part
    // may be negative.
    const long long ms = (static_cast<long long>(tv->tv_sec) - now.tv_sec) * 1000 +
                         (static_cast<long long>(tv->tv_usec) - now.tv_usec) / 1000;
    // A time already past gives 0, so the timer fires on the next pass of the event loop.
    return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

void armTimeout(AvahiTimeout *timeout, const struct timeval *tv)
{
    // A null time disarms the timeout but keeps it for a later update; a running timer is
    // restarted.
    if (tv)
        timeout->timer->start(millisecondsUntil(tv));
    else
        timeout->timer->stop();
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback,
                         void *userdata)
{
    auto *timeout = new AvahiTimeout{callback, userdata, new QTimer};
    timeout->timer->setSingleShot(true);
    timeout->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    armTimeout(timeout, tv);
    return timeout;
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv)
{
    armTimeout(timeout, tv);
}

void timeoutFree(AvahiTimeout *timeout)
{
    // The timer's lambda holds the raw handle, so it is disconnected before the handle is deleted.
    timeout->timer->stop();
    timeout->timer->disconnect();
    timeout->timer->deleteLater();
    delete timeout;
}

}   // namespace

QtAvahiPoll::QtAvahiPoll()
    : api{nullptr, watchNew, watchUpdate, watchGetEvents, watchFree, timeoutNew, timeoutUpdate, timeoutFree}
{}
