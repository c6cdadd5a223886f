#include "DeviceCheckQueue.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>
#include <algorithm>

namespace {

// The checks' threads, shared by every queue: a queue that goes away never waits for them.
QThreadPool &checkPool()
{
    // Never deleted, because a pool's destructor waits for its running checks.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *pool;
}

// Guards the queues' `self` pointers against a worker reading one as its queue clears it.
QMutex selfLock;

}   // namespace

DeviceCheckQueue::DeviceCheckQueue(Check check_, int maxInFlight_, QObject *parent)
    : QObject(parent), check(std::move(check_)), maxInFlight(std::max(1, maxInFlight_)),
      self(std::make_shared<DeviceCheckQueue *>(this))
{
    overdueTimer.setInterval(100);
    connect(&overdueTimer, &QTimer::timeout, this, &DeviceCheckQueue::giveUpOverdue);
}

DeviceCheckQueue::~DeviceCheckQueue()
{
    const QMutexLocker lock(&selfLock);
    *self = nullptr;
}

void DeviceCheckQueue::enqueue(Job job)
{
    jobs.append({std::move(job), nextId++});
    startWhatCan();
}

void DeviceCheckQueue::clear()
{
    // Ids are not reused, so a late verdict finds no entry in finish().
    jobs.clear();
    overdueTimer.stop();
}

void DeviceCheckQueue::startWhatCan()
{
    int running = int(std::ranges::count_if(jobs, &Entry::running));
    QStringList busyKeys;
    for (const Entry &entry : std::as_const(jobs))
        if (entry.running)
            busyKeys.append(entry.job.key);
    for (Entry &entry : jobs) {
        if (running >= maxInFlight)
            break;
        const bool keyBusy = busyKeys.contains(entry.job.key);
        if (!entry.running)
            busyKeys.append(entry.job.key);
        if (entry.running || keyBusy)
            continue;
        entry.running = true;
        entry.deadline = Clock::current().now() + entry.job.timeLimit;
        ++running;
        checkPool().start([check = check, job = entry.job, id = entry.id, owner = self] {
            const bool accepted = check(job);
            const QMutexLocker lock(&selfLock);
            if (DeviceCheckQueue *queue = *owner)
                QMetaObject::invokeMethod(queue, [queue, id, accepted] { queue->finish(id, accepted); });
        });
    }
    if (running > 0 && !overdueTimer.isActive())
        overdueTimer.start();
}

void DeviceCheckQueue::finish(quint64 id, bool accepted)
{
    const auto entry = std::ranges::find(jobs, id, &Entry::id);
    if (entry == jobs.end())
        return;
    // Copied because erasing the entry invalidates the reference.
    const Job job = entry->job;
    jobs.erase(entry);
    if (jobs.isEmpty())
        overdueTimer.stop();
    startWhatCan();
    emit checked(job.event, job.record, accepted);
}

void DeviceCheckQueue::giveUpOverdue()
{
    const auto now = Clock::current().now();
    // The ids are collected first, since finish() changes the list being walked.
    QList<quint64> overdue;
    for (const Entry &entry : std::as_const(jobs))
        if (entry.running && entry.deadline <= now)
            overdue.append(entry.id);
    for (quint64 id : std::as_const(overdue))
        finish(id, false);
}
