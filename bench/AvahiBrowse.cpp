/*
 * Runs avahi-browse on a reader thread, which notes when each name is first resolved, while the
 * caller asks for counts and times from its own thread. The mutex guards the map both sides use,
 * and the atomic flag ends the reader.
 */
#include "AvahiBrowse.h"

#include "AvahiFixture.h"

#include <QProcess>
#include <algorithm>

// The caller's clock is held by reference and must outlive this object; the bus address and type
// are copied. The thread is the last member, so the mutex, map and flag exist before it runs.
AvahiBrowse::AvahiBrowse(const AvahiFixture &avahi, const QString &type, const QElapsedTimer &clock,
                         bool terminate)
    : reader([this, bus = avahi.busAddress(), type, &clock, terminate] { run(bus, type, clock, terminate); })
{}

AvahiBrowse::~AvahiBrowse()
{
    // Set before the join, which would otherwise wait forever on the reader's loop.
    stop = true;
    reader.join();
}

int AvahiBrowse::count(const QString &prefix) const
{
    std::lock_guard lock(mutex);
    int n = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        n += it.key().startsWith(prefix);
    return n;
}

std::optional<qint64> AvahiBrowse::at(const QString &name) const
{
    std::lock_guard lock(mutex);
    const auto found = seen.constFind(name);
    return found == seen.constEnd() ? std::nullopt : std::optional<qint64>(*found);
}

qint64 AvahiBrowse::last() const
{
    std::lock_guard lock(mutex);
    qint64 latest = 0;
    for (qint64 t : seen)
        latest = std::max(latest, t);
    return latest;
}

void AvahiBrowse::run(const QString &busAddress, const QString &type, const QElapsedTimer &clock,
                      bool terminate)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
    process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-r"), QStringLiteral("-p")};
    if (terminate)
        arguments << QStringLiteral("-t");
    process.start(QStringLiteral("avahi-browse"), arguments << type);
    process.waitForStarted();
    while (!stop) {
        process.waitForReadyRead(20);
        while (process.canReadLine()) {
            const QList<QByteArray> fields = process.readLine().split(';');
            // A resolved line reads "=;interface;protocol;name;...", so the name is field 3. A
            // name resolved on several interfaces or protocols keeps its first time.
            if (fields.size() > 3 && fields[0] == "=") {
                const qint64 now = clock.nsecsElapsed();
                std::lock_guard lock(mutex);
                const QString name = QString::fromUtf8(fields[3]);
                if (!seen.contains(name))
                    seen.insert(name, now);
            }
        }
    }
    process.terminate();
    process.waitForFinished(3000);
}
