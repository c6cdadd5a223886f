// How fast the device search reports a service once avahi has registered it, measured in the same
// run as avahi-browse -r -p seeing the same service; and how long 250 and 1,000 announced services
// take, beside avahi-browse finding them in the same run, with the longest stall of the event loop
// while they are found and while the search is torn down.
#include "AvahiBrowse.h"
#include "AvahiFixture.h"
#include "QNBonjourSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

AvahiFixture *avahi = nullptr;
const QString benchType = QStringLiteral("_ipp._tcp");

// Names of the devices the search has reported, with the time each was first reported.
struct Seen : QNDeviceObserver
{
    QHash<QString, qint64> at;
    const QElapsedTimer *clock = nullptr;
    void addQNDevice(const QVariantMap &d) override { note(d); }
    void updateQNDevice(const QVariantMap &d) override { note(d); }
    void removeQNDevice(const QVariantMap &) override {}
    void note(const QVariantMap &d)
    {
        const QString name = d.value(QNDeviceKey::displayName).toString();
        if (!at.contains(name))
            at.insert(name, clock->nsecsElapsed());
    }
};

// The longest time the event loop went without turning, sampled by a timer of 1 ms.
class StallMeter
{
public:
    StallMeter()
    {
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] { sample(); });
        tick.start(1);
        last.start();
    }
    void reset()
    {
        longest = 0;
        last.restart();
    }
    // Counts the time since the last turn too, for a stall that has only just ended.
    double longestMs()
    {
        sample();
        return longest / 1e6;
    }

private:
    void sample()
    {
        longest = std::max(longest, last.nsecsElapsed());
        last.restart();
    }
    QTimer tick;
    QElapsedTimer last;
    qint64 longest = 0;
};

// Runs the event loop until `done` holds; the times themselves are taken in the callbacks.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void BM_ReportAfterRegistration(benchmark::State &state)
{
    int round = 0;
    std::vector<double> browseMs;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Seen seen;
        seen.clock = &clock;
        QNBonjourSearch search({benchType + QLatin1Char('.')});
        search.addQNDeviceObserver(&seen);
        search.startBrowsing();
        AvahiBrowse browse(*avahi, benchType, clock, false);
        runUntil([] { return false; }, 300);   // both browsers settled before the announcement

        const QString name = QStringLiteral("Latency-%1").arg(++round);
        // Declared before the publisher: its end still delivers output to the handler below.
        qint64 registered = -1;
        QByteArray output;
        // The registration is noticed inside the event loop, so the search is never held up by the wait.
        Publisher publisher = avahi->startPublisher(
            name, benchType, 631, {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=L1")});
        QObject::connect(publisher.get(), &QProcess::readyReadStandardOutput, publisher.get(), [&] {
            output += publisher->readAll();
            if (registered < 0 && output.contains("Established under name"))
                registered = clock.nsecsElapsed();
        });
        if (!runUntil([&] { return registered >= 0 && seen.at.contains(name) && browse.at(name); }, 10000)) {
            state.SkipWithError(registered < 0           ? "avahi-publish did not register the service"
                                : seen.at.contains(name) ? "avahi-browse did not report the service"
                                                         : "the search did not report the service");
            break;
        }
        state.SetIterationTime(std::max<qint64>(0, seen.at.value(name) - registered) / 1e9);
        browseMs.push_back(std::max<qint64>(0, *browse.at(name) - registered) / 1e6);
    }
    double sum = 0;
    for (double ms : browseMs)
        sum += ms;
    state.counters["avahi_browse_ms"] = browseMs.empty() ? 0 : sum / browseMs.size();
}
BENCHMARK(BM_ReportAfterRegistration)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ManyServices(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<Publisher> publishers;
    for (int i = 0; i < count; ++i)
        publishers.push_back(
            avahi->startPublisher(QStringLiteral("Many-%1").arg(i), benchType, 631,
                                  {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=M%1").arg(i)}));
    for (Publisher &publisher : publishers)
        if (!AvahiFixture::waitRegistered(*publisher, 60000)) {
            state.SkipWithError("cannot announce the services");
            return;
        }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Seen seen;
        seen.clock = &clock;
        StallMeter stalls;
        auto search = std::make_unique<QNBonjourSearch>(QStringList{benchType + QLatin1Char('.')});
        search->addQNDeviceObserver(&seen);
        search->startBrowsing();
        AvahiBrowse browse(*avahi, benchType, clock, true);
        const QString prefix = QStringLiteral("Many-");
        auto many = [&](const QHash<QString, qint64> &at) {
            int n = 0;
            for (auto it = at.cbegin(); it != at.cend(); ++it)
                n += it.key().startsWith(prefix);
            return n;
        };
        if (!runUntil([&] { return many(seen.at) >= count && browse.count(prefix) >= count; }, 60000)) {
            std::fprintf(stderr, "search %d, avahi-browse %d of %d\n", many(seen.at), browse.count(prefix),
                         count);
            state.SkipWithError("not every service was reported");
            break;
        }
        qint64 firstSearch = std::numeric_limits<qint64>::max();
        qint64 lastSearch = 0;
        for (auto it = seen.at.cbegin(); it != seen.at.cend(); ++it) {
            firstSearch = std::min(firstSearch, it.value());
            lastSearch = std::max(lastSearch, it.value());
        }
        state.SetIterationTime(lastSearch / 1e9);
        state.counters["avahi_browse_ms"] = browse.last() / 1e6;
        state.counters["search_per_avahi_browse"] =
            browse.last() > 0 ? double(lastSearch) / browse.last() : 0;
        state.counters["first_report_ms"] = firstSearch / 1e6;
        state.counters["search_stall_ms"] = stalls.longestMs();

        // The teardown as the device screen does it: stop, drop, and let the event loop go on.
        stalls.reset();
        QElapsedTimer teardown;
        teardown.start();
        search->stopBrowsing();
        search.reset();
        state.counters["teardown_ms"] = teardown.nsecsElapsed() / 1e6;
        runUntil([] { return false; }, 1000);
        state.counters["teardown_stall_ms"] = stalls.longestMs();
    }
}
BENCHMARK(BM_ManyServices)
    ->Arg(250)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    avahi = new AvahiFixture;
    const QString failure = avahi->start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "qn_bench_dnssd: no private avahi-daemon: %s\n", qPrintable(failure));
        delete avahi;
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete avahi;
    return 0;
}
