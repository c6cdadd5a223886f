// qn-virtual-device: simulated printers for tests and the demo. Serves the devices described in
// a JSON file: the USB ones on a virtual USB bus, the network ones with an SNMP agent at a
// loopback address of their own and their DNS-SD announcements, and the firmware update server.
// Reads "attach NAME", "detach NAME", "hold NAME" and "free NAME" lines on standard input to
// change the bus at run time. Ends on SIGINT or SIGTERM, removing everything it started.
#include "VirtualDeviceConfig.h"
#include "VirtualFirmwareServer.h"
#include "VirtualNetworkDevice.h"
#include "VirtualUsbBus.h"
#include "VirtualUsbServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: qn-virtual-device --config FILE.json [--usb-socket PATH]\n");
    return 2;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void readControls(VirtualUsbBus &bus)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2) {
            std::fprintf(stderr, "qn-virtual-device: expected ACTION NAME\n");
            continue;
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
}

}   // namespace

int main(int argc, char **argv)
{
    // The stop stopDescriptor are read from a descriptor by the event loop, never by a handler, so every
    // thread blocks them (the snmpd children unblock them again).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString configPath, socketPath;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--config"))
            configPath = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--usb-socket"))
            socketPath = arguments[i + 1];
        else
            return usage();
    }
    if (configPath.isEmpty() || arguments.size() % 2 != 0)
        return usage();

    QString error;
    const auto file = VirtualDeviceFile::read(configPath, error);
    if (!file) {
        std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(error));
        return 1;
    }

    const int stopDescriptor = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopDescriptor < 0) {
        std::perror("qn-virtual-device: signalfd");
        return 1;
    }
    QSocketNotifier stopNotifier(stopDescriptor, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo received{};
        if (::read(stopDescriptor, &received, sizeof received) > 0)
            app.quit();
    });

    VirtualUsbBus bus;
    size_t usbDevices = 0;
    for (const VirtualDeviceConfig &device : file->devices)
        if (device.usb) {
            bus.add(*device.usb);
            ++usbDevices;
        }
    VirtualUsbServer server(bus);
    if (usbDevices > 0 && socketPath.isEmpty()) {
        std::fprintf(stderr, "qn-virtual-device: the USB devices need --usb-socket\n");
        return 2;
    }
    if (!socketPath.isEmpty()) {
        if (!server.start(socketPath, error)) {
            std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(error));
            return 1;
        }
        say(QStringLiteral("qn-virtual-device: %1 device(s) on %2").arg(usbDevices).arg(socketPath));
        std::thread controls([&bus] { readControls(bus); });
        controls.detach();   // blocked in a read of standard input; ends with the process
    }

    // As root the agents take the standard port; otherwise the configured high port.
    const quint16 snmpPort = geteuid() == 0 ? 161 : file->snmpPort;
    std::vector<std::unique_ptr<VirtualNetworkDevice>> networkDevices;
    int networkDeviceCount = 0;   // a group counts with all its members
    for (const VirtualDeviceConfig &device : file->devices) {
        if (!device.network)
            continue;
        auto networkDevice = std::make_unique<VirtualNetworkDevice>(device, say);
        const QString failure = networkDevice->start(snmpPort);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(failure));
            networkDevices.clear();
            server.stop();
            return 1;
        }
        networkDevices.push_back(std::move(networkDevice));
        networkDeviceCount += device.repeat;
    }
    if (networkDeviceCount > 0)
        say(QStringLiteral("qn-virtual-device: %1 network device(s)").arg(networkDeviceCount));

    std::unique_ptr<VirtualFirmwareServer> firmwareServer;
    if (file->firmwareServer) {
        std::vector<VirtualFirmwareDevice> firmwareDevices;
        for (const VirtualDeviceConfig &device : file->devices) {
            QStringList parts;
            for (const VirtualFirmwarePart &part : device.firmwareParts)
                parts.append(part.id + QLatin1Char(' ') + part.version);
            firmwareDevices.push_back({device.model, device.spec, parts, device.faults.firmware});
        }
        const QString &toolFile = file->firmwareServer->toolFile;
        if (!toolFile.isEmpty() && !QFileInfo(toolFile).isFile())
            std::fprintf(stderr, "qn-virtual-device: no tool file %s yet; the tool address answers 404\n",
                         qPrintable(toolFile));
        firmwareServer = std::make_unique<VirtualFirmwareServer>(file->firmwareServer->tool, toolFile,
                                                                 std::move(firmwareDevices), say);
        const QString failure = firmwareServer->start(file->firmwareServer->port);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(failure));
            for (auto &networkDevice : networkDevices)
                networkDevice->stop();
            server.stop();
            return 1;
        }
        say(QStringLiteral("qn-virtual-device: firmware server %1").arg(firmwareServer->url()));
    }

    app.exec();
    if (firmwareServer)
        firmwareServer->stop();
    for (auto &networkDevice : networkDevices)
        networkDevice->stop();
    networkDevices.clear();
    server.stop();
    ::close(stopDescriptor);
    return 0;
}
