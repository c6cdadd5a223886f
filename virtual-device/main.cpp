// qn-virtual-device: simulated printers for tests and the demo. Serves the printers described in
// a JSON file on a virtual USB bus; reads "attach NAME", "detach NAME", "hold NAME" and
// "free NAME" lines on standard input to change the bus at run time. Ends on SIGINT or SIGTERM.
#include "VirtualPrinterConfig.h"
#include "VirtualUsbBus.h"
#include "VirtualUsbServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: qn-virtual-device --config FILE.json --usb-socket PATH\n");
    return 2;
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
        std::printf("%s %s: %s\n", qPrintable(words[0]), qPrintable(words[1]),
                    done ? "done" : "no such device");
        std::fflush(stdout);
    }
}

}   // namespace

int main(int argc, char **argv)
{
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
    if (configPath.isEmpty() || socketPath.isEmpty() || arguments.size() % 2 != 0)
        return usage();

    QString error;
    const auto devices = readVirtualDeviceConfig(configPath, error);
    if (!devices) {
        std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(error));
        return 1;
    }

    // The signals are taken by sigwait below, never by a handler, so every thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    VirtualUsbBus bus;
    for (const VirtualPrinterConfig &device : *devices)
        bus.add(device);
    VirtualUsbServer server(bus);
    if (!server.start(socketPath, error)) {
        std::fprintf(stderr, "qn-virtual-device: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("qn-virtual-device: %zu device(s) on %s\n", devices->size(), qPrintable(socketPath));
    std::fflush(stdout);

    std::thread controls([&bus] { readControls(bus); });
    controls.detach();   // blocked in a read of standard input; ends with the process

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
