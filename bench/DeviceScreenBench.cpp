// How soon the assistant's device screen lists the network devices, and how long its event loop
// is ever held up meanwhile: from Next on the connection type screen (wireless LAN, the sample
// medium's NV-2450DW chosen) to the first row of the list and to the last responsive one, with
// devices of qn-virtual-device announced through a private avahi-daemon, their agents on loopback
// addresses, one of them silent when there are several. The assistant runs in this process,
// offscreen, on the real clock, as the program drives it. After each run avahi-browse resolves the
// same devices, for the ratio of the two.
//
// QN_BENCH_DEVICE_COUNTS: the device counts to run, comma-separated (default 1,100,250,1000). The
// console shows the aggregates; --benchmark_out=FILE also keeps every repetition, the first run
// after the devices started among them.
#include "AssistantState.h"
#include "AvahiBrowse.h"
#include "AvahiFixture.h"
#include "Bundle.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "LogAgreementView.h"
#include "ModelListView.h"
#include "OndaraOSXAppDelegate.h"
#include "Settings.h"
#include "VirtualDeviceProcess.h"
#include "ui_ChooseDeviceView.h"
#include "ui_LogAgreementView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace {

AvahiFixture *avahi = nullptr;

// The offscreen platform cannot raise a window, and says so every time the assistant brings
// itself to the front; other messages go on as usual.
QtMessageHandler usualHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support raise()"))
        usualHandler(type, context, message);
}

// qn-virtual-device with `count` wireless NV-2450DW devices, each at its own address from
// 127.0.97.1 on and all served by one agent (one entry standing for the whole group); the agent
// never answers for the first `silent` of them.
struct VirtualDevices
{
    VirtualDevices(int count, int silent) : count(count), silent(silent) {}

    // Empty once every device is announced, else why not.
    QString start()
    {
        QByteArrayList silentAddresses;
        for (int i = 1; i <= silent; ++i)
            silentAddresses.append("\"127.0.97." + QByteArray::number(i) + '"');
        return process.start(R"({"snmpPort": 16897, "devices": [{"name": "bench", "make": "Norvale",
            "model": "NV-2450DW", "serial": "E7N970000", "repeat": )" +
                                 QByteArray::number(count) + R"(,
            "faults": {"noSnmpReplyOn": [)" +
                                 silentAddresses.join(',') +
                                 R"(]},
            "network": {"address": "127.0.97.1", "activeIF": "wireless", "hostName": "nv-bench",
                        "instanceName": "Norvale NV-2450DW",
                        "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})",
                             "dnssd \"", count);
    }
    QString snmpPort() const { return process.snmpPort(); }

    const int count;
    const int silent;
    VirtualDeviceProcess process;
};

std::unique_ptr<VirtualDevices> devices;

// The devices of this count, started when another group (or none) runs.
QString useDevices(int count, int silent)
{
    if (devices && devices->count == count && devices->silent == silent)
        return QString();
    devices.reset();
    devices = std::make_unique<VirtualDevices>(count, silent);
    const QString failure = devices->start();
    if (failure.isEmpty())
        qputenv("QN_SNMP_PORT", devices->snmpPort().toLatin1());
    else
        devices.reset();   // the next repetition starts them anew
    return failure;
}

void clickNext(OndaraOSXAppDelegate &delegate)
{
    delegate.rightMostButton()->click();
    QCoreApplication::processEvents();
}

// The assistant from its start to the connection type screen with wireless LAN chosen.
std::unique_ptr<OndaraOSXAppDelegate> toConnectionType()
{
    auto delegate = std::make_unique<OndaraOSXAppDelegate>();
    if (!delegate->applicationWillFinishLaunching())
        return nullptr;
    delegate->applicationDidFinishLaunching();
    auto *agreement = qobject_cast<LogAgreementView *>(delegate->currentView());
    if (!agreement)
        return nullptr;
    agreement->controls().agreeCheckBoxButton->click();
    agreement->controls().logCheckBoxButton->setChecked(false);
    clickNext(*delegate);
    auto *models = qobject_cast<ModelListView *>(delegate->currentView());
    if (!models)
        return nullptr;
    models->setChoosedModel(QStringLiteral("Norvale NV-2450DW"));
    clickNext(*delegate);
    auto *connection = qobject_cast<ConnectionTypeView *>(delegate->currentView());
    if (!connection)
        return nullptr;
    connection->setChooseButton(0, 0);
    return delegate;
}

// The longest time the event loop went without running a timer due every 5 ms, less those 5 ms.
class StallMeter
{
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 gap = since.nsecsElapsed();
            since.start();
            longest = std::max(longest, gap - 5'000'000);
        });
        since.start();
        timer.start();
    }
    double longestMs() const { return std::max(longest, since.nsecsElapsed() - 5'000'000) / 1e6; }

private:
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
};

// How long avahi-browse takes to resolve the `count` devices announced now; none when it does not
// within 60 s.
std::optional<qint64> avahiBrowseTime(int count)
{
    QElapsedTimer clock;
    clock.start();
    AvahiBrowse browse(*avahi, QStringLiteral("_pdl-datastream._tcp"), clock, false);
    // avahi-browse -p writes the spaces of a name escaped: the prefix has none.
    const QString prefix = QStringLiteral("Norvale");
    while (browse.count(prefix) < count) {
        if (clock.hasExpired(60000))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return browse.last();
}

void BM_DeviceScreenRows(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int silent = int(state.range(1));
    const int responsive = count - silent;
    if (const QString failure = useDevices(count, silent); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<OndaraOSXAppDelegate> delegate = toConnectionType();
        if (!delegate) {
            state.SkipWithError("the assistant did not reach the connection type screen");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        StallMeter stalls;
        clickNext(*delegate);
        auto *screen = qobject_cast<ChooseDeviceView *>(delegate->currentView());
        if (!screen || gConnectionType != ConnectionWirelessLAN) {
            state.SkipWithError("Next did not lead to the wireless LAN device screen");
            break;
        }
        std::optional<qint64> first, all;
        QEventLoop loop;
        const auto note = [&] {
            const int rows = screen->deviceArrayControllerCnt();
            if (rows > 0 && !first)
                first = clock.nsecsElapsed();
            if (rows >= responsive && !all) {
                all = clock.nsecsElapsed();
                loop.quit();
            }
        };
        const QAbstractItemModel *model = screen->controls().deviceListView->model();
        QObject::connect(model, &QAbstractItemModel::modelReset, &loop, note);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &loop, note);
        note();
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!all)
            loop.exec();
        const int rows = screen->deviceArrayControllerCnt();
        const double stallMs = stalls.longestMs();
        delegate.reset();
        state.counters["listed"] = rows;
        state.counters["max_stall_ms"] = stallMs;
        if (!all) {
            std::fprintf(stderr, "%d of %d responsive rows listed, longest stall %.0f ms\n", rows, responsive,
                         stallMs);
            state.SkipWithError("not every responsive device was listed");
            break;
        }
        state.SetIterationTime(*first / 1e9);
        state.counters["all_rows_ms"] = *all / 1e6;
        const std::optional<qint64> browsed = avahiBrowseTime(count);
        if (!browsed) {
            state.SkipWithError("avahi-browse did not resolve every device");
            break;
        }
        state.counters["avahi_browse_ms"] = *browsed / 1e6;
        state.counters["all_rows_per_avahi_browse"] = *browsed > 0 ? double(*all) / *browsed : 0;
    }
}
// The device counts of QN_BENCH_DEVICE_COUNTS, one device silent where there are several; fewer
// repetitions for the larger counts, which take a while.
void registerDeviceCounts()
{
    const QByteArray setting = qgetenv("QN_BENCH_DEVICE_COUNTS");
    const QByteArrayList counts = (setting.isEmpty() ? QByteArray("1,100,250,1000") : setting).split(',');
    for (const QByteArray &text : counts) {
        bool ok = false;
        const int count = text.trimmed().toInt(&ok);
        if (!ok || count < 1) {
            std::fprintf(stderr, "QN_BENCH_DEVICE_COUNTS: not a device count: %s\n", text.constData());
            continue;
        }
        benchmark::RegisterBenchmark("BM_DeviceScreenRows", BM_DeviceScreenRows)
            ->Args({count, count > 1 ? 1 : 0})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(count >= 1000  ? 2
                          : count >= 250 ? 3
                                         : 5)
            ->DisplayAggregatesOnly(true);
    }
}

// The assistant's surroundings as the program has them on the sample medium, with its folders
// private and its analytics and firmware server addresses on a closed loopback port.
void prepareAssistant(const QTemporaryDir &folder)
{
    Bundle::setMainBundlePath(QStringLiteral(QN_SAMPLE_BUNDLE));
    const Bundle bundle = Bundle::main();
    Settings::instance().load(bundle.resource(QStringLiteral("URLSetting"), QStringLiteral("plist")));
    CurrentLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
    Localization::load(bundle.resourcePath(), QStringLiteral("Ondara"), CurrentLocale::get());
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(closedPort);
    const auto setting = [](const char *key, const QByteArray &value) {
        qputenv(Settings::environmentName(QLatin1String(key)).toLatin1().constData(), value);
    };
    setting("kKFBaseURLDeployPath", closed + "/collect");
    setting("kKFBaseURLDevelopmentPath", closed + "/collect");
    setting("kQNFirmUpdateCheckControllerServerURL", closed + "/notice");
    const QByteArray path = folder.path().toLocal8Bit();
    qputenv("QN_SYSTEM_CACHE_FOLDER", path + "/cache");
    qputenv("QN_INSTALLER_COMMAND", "true");
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CONFIG_HOME", path + "/config");
}

}   // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    usualHandler = qInstallMessageHandler(quietHandler);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    QTemporaryDir folder;
    prepareAssistant(folder);
    avahi = new AvahiFixture;
    const QString failure = avahi->start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "qn_bench_device_screen: no private avahi-daemon: %s\n", qPrintable(failure));
        delete avahi;
        return 1;
    }
    registerDeviceCounts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    devices.reset();
    delete avahi;
    return 0;
}
