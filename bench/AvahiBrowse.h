#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

class AvahiFixture;

// avahi-browse -r -p for a service type on the fixture's daemon (names are chosen so its escaping
// leaves them as they are), read on a thread of its own so its output does not compete with the
// search for the caller's event loop. Records when each name's resolved ("=") line arrives, on
// the caller's clock. With `terminate`, avahi-browse ends once its cache is dumped (-t).
class AvahiBrowse
{
public:
    AvahiBrowse(const AvahiFixture &avahi, const QString &type, const QElapsedTimer &clock, bool terminate);
    ~AvahiBrowse();
    AvahiBrowse(const AvahiBrowse &) = delete;
    AvahiBrowse &operator=(const AvahiBrowse &) = delete;

    // Resolved names that start with the prefix.
    int count(const QString &prefix) const;
    std::optional<qint64> at(const QString &name) const;
    // When the latest name was resolved; 0 before any.
    qint64 last() const;

private:
    void run(const QString &busAddress, const QString &type, const QElapsedTimer &clock, bool terminate);

    mutable std::mutex mutex;
    QHash<QString, qint64> seen;
    std::atomic<bool> stop{false};
    std::thread reader;
};
