// qn-virtual-device: simulated printers for tests and the demo. Serves the devices described in
// a JSON file: the USB ones on a virtual USB bus, the network ones with an SNMP agent at a
// loopback address of their own and their DNS-SD announcements, the set-up web service of those
// in wireless set-up mode, and the firmware update server.
// Reads "attach NAME", "detach NAME", "hold NAME" and "free NAME" lines on standard input to
// change the bus at run time. Ends on SIGINT or SIGTERM, removing everything it started.
#include "DnssdClient.h"
#include "VirtualDeviceConfig.h"
#include "VirtualFirmwareServer.h"
#include "VirtualNetworkDevice.h"
#include "VirtualSetupService.h"
#include "VirtualUsbBus.h"
#include "VirtualUsbServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: qn-virtual-device --config FILE.json [--usb-socket PATH]\n");
    return 2;
}

int failure(const QString &why)
{
    std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(why));
    return 1;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// One control line: "attach NAME", "detach NAME", "hold NAME" or "free NAME".
void runControl(VirtualUsbBus &bus, const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2) {
        std::fprintf(stderr, "qn-virtual-device: expected ACTION NAME\n");
        return;
    }
    bool done = false;
    if (words[0] == QLatin1String("attach"))
        done = bus.attach(words[1]);
    else if (words[0] == QLatin1String("detach"))
        done = bus.detach(words[1]);
    else if (words[0] == QLatin1String("hold") || words[0] == QLatin1String("free"))
        done = bus.setHeld(words[1], words[0] == QLatin1String("hold"));
    say(QStringLiteral("%1 %2: %3")
            .arg(words[0], words[1], done ? QStringLiteral("done") : QStringLiteral("no such device")));
}

// Reads the control lines from standard input in the event loop, so no reader outlives the bus
// it changes.
class ControlLines
{
public:
    explicit ControlLines(VirtualUsbBus &bus)
        : bus(bus), notifier(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read))
    {
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { readSome(); });
    }

private:
    void readSome()
    {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {   // end of input: no more controls
            notifier->setEnabled(false);
            return;
        }
        pending.append(chunk, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            runControl(bus, QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
        if (pending.size() > qsizetype(sizeof chunk))   // no control line is this long
            pending.clear();
    }

    VirtualUsbBus &bus;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pending;
};

struct Options
{
    QString configPath;
    QString socketPath;
};

std::optional<Options> parseArguments(const QStringList &arguments)
{
    Options options;
    if (arguments.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--config"))
            options.configPath = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--usb-socket"))
            options.socketPath = arguments[i + 1];
        else
            return std::nullopt;
    }
    if (options.configPath.isEmpty())
        return std::nullopt;
    return options;
}

// SIGINT and SIGTERM are read from a descriptor by the event loop, never by a handler, so every
// thread blocks them (the snmpd children unblock them again). Call before any thread starts.
sigset_t blockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// Ends the event loop when a stop signal arrives.
class StopOnSignal
{
public:
    StopOnSignal(const sigset_t &stopSignals, QCoreApplication &app)
        : descriptor(signalfd(-1, &stopSignals, SFD_CLOEXEC))
    {
        if (descriptor < 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, [this, &app] {
            signalfd_siginfo received{};
            if (::read(descriptor, &received, sizeof received) > 0)
                app.quit();
        });
    }
    ~StopOnSignal()
    {
        notifier.reset();
        if (descriptor >= 0)
            ::close(descriptor);
    }
    StopOnSignal(const StopOnSignal &) = delete;
    StopOnSignal &operator=(const StopOnSignal &) = delete;

    bool listening() const { return descriptor >= 0; }

private:
    const int descriptor;
    std::unique_ptr<QSocketNotifier> notifier;
};

// Everything the program serves. The parts start in order and stop in the reverse order when the
// simulation is destroyed, also when a later part failed to start.
class Simulation
{
public:
    explicit Simulation(const VirtualDeviceFile &file) : file(file), bus(say), usbServer(bus)
    {
        for (const VirtualDeviceConfig &device : file.devices)
            if (device.usb) {
                bus.add(*device.usb);
                ++usbDevices;
            }
    }

    bool needsSocket() const { return usbDevices > 0; }

    // Whether any network device (one in set-up mode too, once it joins) announces services.
    bool announces() const
    {
        for (const VirtualDeviceConfig &device : file.devices)
            if (device.network && !device.network->services.empty())
                return true;
        return false;
    }

    // Empty when all started, else why the first part that failed did not.
    QString start(const QString &socketPath)
    {
        QString error;
        if (!socketPath.isEmpty())
            error = startUsb(socketPath);
        if (error.isEmpty())
            error = startNetwork();
        if (error.isEmpty() && file.firmwareServer)
            error = startFirmware(*file.firmwareServer);
        return error;
    }

private:
    QString startUsb(const QString &socketPath)
    {
        QString error;
        if (!usbServer.start(socketPath, error))
            return error;
        say(QStringLiteral("qn-virtual-device: %1 device(s) on %2").arg(usbDevices).arg(socketPath));
        controls = std::make_unique<ControlLines>(bus);
        return QString();
    }

    QString startNetwork()
    {
        // As root the agents take the standard port; otherwise the configured high port.
        const quint16 snmpPort = geteuid() == 0 ? 161 : file.snmpPort;
        int count = 0;   // a group counts with all its members
        for (const VirtualDeviceConfig &device : file.devices) {
            if (device.setup) {
                if (const QString error = startSetup(device, snmpPort); !error.isEmpty())
                    return error;
                continue;
            }
            if (!device.network)
                continue;
            const QString error =
                networkDevices.emplace_back(std::make_unique<VirtualNetworkDevice>(device, say))
                    ->start(snmpPort);
            if (!error.isEmpty())
                return error;
            count += device.repeat;
        }
        if (count > 0)
            say(QStringLiteral("qn-virtual-device: %1 network device(s)").arg(count));
        return QString();
    }

    // The set-up service of a device in set-up mode; its network side starts once a set-up
    // has succeeded.
    QString startSetup(const VirtualDeviceConfig &device, quint16 snmpPort)
    {
        VirtualNetworkDevice *joined = nullptr;
        if (device.network)
            joined = networkDevices.emplace_back(std::make_unique<VirtualNetworkDevice>(device, say)).get();
        const QString name = device.name;
        auto join = [joined, name, snmpPort] {
            if (!joined)
                return;
            if (const QString error = joined->start(snmpPort); !error.isEmpty())
                say(QStringLiteral("%1: cannot join the network: %2").arg(name, error));
        };
        return setupServices
            .emplace_back(std::make_unique<VirtualSetupService>(device.name, *device.setup, say, join))
            ->start();
    }

    QString startFirmware(const VirtualFirmwareServerConfig &config)
    {
        std::vector<VirtualFirmwareDevice> firmwareDevices;
        for (const VirtualDeviceConfig &device : file.devices) {
            QStringList parts;
            for (const VirtualFirmwarePart &part : device.firmwareParts)
                parts.append(part.id + QLatin1Char(' ') + part.version);
            firmwareDevices.push_back({device.model, device.spec, parts, device.faults.firmware});
        }
        if (!config.toolFile.isEmpty() && !QFileInfo(config.toolFile).isFile())
            std::fprintf(stderr, "qn-virtual-device: no tool file %s yet; the tool address answers 404\n",
                         qPrintable(config.toolFile));
        firmwareServer = std::make_unique<VirtualFirmwareServer>(config.tool, config.toolFile,
                                                                 std::move(firmwareDevices), say);
        const QString error = firmwareServer->start(config.port);
        if (error.isEmpty())
            say(QStringLiteral("qn-virtual-device: firmware server %1").arg(firmwareServer->url()));
        return error;
    }

    const VirtualDeviceFile &file;
    size_t usbDevices = 0;
    // Declared in the order of their start: destroyed, they stop in the reverse one.
    VirtualUsbBus bus;
    VirtualUsbServer usbServer;
    std::unique_ptr<ControlLines> controls;
    std::vector<std::unique_ptr<VirtualNetworkDevice>> networkDevices;
    std::vector<std::unique_ptr<VirtualSetupService>> setupServices;
    std::unique_ptr<VirtualFirmwareServer> firmwareServer;
};

// Whether the avahi-daemon takes announcements, waiting a little for one that is still coming up:
// without it nothing could ever find the devices.
bool avahiRuns()
{
    const QDeadlineTimer deadline(5000);
    for (;;) {
        AvahiClient *client = DnssdClient::instance().client();
        const AvahiClientState state = client ? avahi_client_get_state(client) : AVAHI_CLIENT_FAILURE;
        if (state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
            state == AVAHI_CLIENT_S_COLLISION)
            return true;
        if (!client || deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
}

}   // namespace

int main(int argc, char **argv)
{
    const sigset_t stopSignals = blockStopSignals();
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parseArguments(app.arguments().mid(1));
    if (!options)
        return usage();

    QString error;
    const std::optional<VirtualDeviceFile> file = VirtualDeviceFile::read(options->configPath, error);
    if (!file)
        return failure(error);
    Simulation simulation(*file);
    if (simulation.needsSocket() && options->socketPath.isEmpty()) {
        std::fprintf(stderr, "qn-virtual-device: the USB devices need --usb-socket\n");
        return 2;
    }
    const StopOnSignal stop(stopSignals, app);
    if (!stop.listening()) {
        std::perror("qn-virtual-device: signalfd");
        return 1;
    }
    error = simulation.start(options->socketPath);
    if (!error.isEmpty())
        return failure(error);
    if (simulation.announces() && !avahiRuns())
        return failure(QStringLiteral("the devices' services cannot be announced: no avahi-daemon is running "
                                      "(start one, or leave the services out of the file)"));
    return app.exec();
}
