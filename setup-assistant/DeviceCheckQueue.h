#pragma once
#include "Clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

// Runs the checks of found devices on worker threads, a bounded number at a time, and hands each
// verdict back on the thread that owns the queue. The events of one device are checked one after
// another and their verdicts come in the order the events came; different devices never wait for
// each other, so a silent one holds up only itself. A check still running at the end of its job's
// time limit counts as refused, and its late verdict is dropped.
class DeviceCheckQueue : public QObject
{
    Q_OBJECT
public:
    enum class Event
    {
        Added,
        Removed
    };
    struct Job
    {
        Event event;
        QVariantMap record;
        QString key;                // the device: jobs of one key run in order, one at a time
        Clock::Duration timeLimit;  // from the start of its check
    };
    // Runs on a worker thread; true when the device passes. It gets a copy of the job.
    using Check = std::function<bool(const Job &job)>;

    DeviceCheckQueue(Check check, int maxInFlight, QObject *parent = nullptr);
    ~DeviceCheckQueue() override;

    void enqueue(Job job);
    // Forgets every job not yet answered; checks already running end unheard.
    void clear();
    // Jobs queued or running.
    int outstanding() const { return int(jobs.size()); }

signals:
    void checked(DeviceCheckQueue::Event event, const QVariantMap &record, bool accepted);

private:
    struct Entry
    {
        Job job;
        quint64 id = 0;
        bool running = false;
        std::chrono::steady_clock::time_point deadline{};
    };

    void startWhatCan();
    void finish(quint64 id, bool accepted);
    void giveUpOverdue();

    Check check;
    int maxInFlight;
    QList<Entry> jobs;
    quint64 nextId = 1;
    QTimer overdueTimer;
    // Cleared when the queue goes, so verdicts of checks still running are dropped.
    std::shared_ptr<DeviceCheckQueue *> self;
};
