// ondara-probe discover [--type T ...] [--seconds N]
// Browses for network devices and prints each device record as one JSON line when it resolves,
// and {"removed": record} when it goes. Ends after N seconds (default 5) or on SIGINT; without a
// running avahi-daemon it says so and ends at once, since nothing could be found.
#include "Commands.h"
#include "DnssdClient.h"
#include "QNBonjourSearch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int interruptPipe[2] = {-1, -1};

// Only wakes the event loop: writing one byte is all a signal handler may safely do here.
void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
}

void printLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

// Prints each record once: every browser relays every resolution, so the same record comes again.
class Printer : public QNDeviceObserver
{
public:
    void addQNDevice(const QVariantMap &device) override { resolved(device); }
    void updateQNDevice(const QVariantMap &device) override { resolved(device); }
    void removeQNDevice(const QVariantMap &device) override
    {
        printed.remove(device.value(QNDeviceKey::deviceURI).toString());
        printLine(QJsonObject{{QStringLiteral("removed"), QJsonObject::fromVariantMap(device)}});
    }

private:
    void resolved(const QVariantMap &device)
    {
        QVariantMap &last = printed[device.value(QNDeviceKey::deviceURI).toString()];
        if (last == device)
            return;
        last = device;
        printLine(QJsonObject::fromVariantMap(device));
    }

    QHash<QString, QVariantMap> printed;
};

int usage(const QString &reason)
{
    return usageFailure("discover", reason, "usage: ondara-probe discover [--type T ...] [--seconds N]\n");
}

bool daemonRuns()
{
    AvahiClient *client = DnssdClient::instance().client();
    if (!client)
        return false;
    const AvahiClientState state = avahi_client_get_state(client);
    return state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
           state == AVAHI_CLIENT_S_COLLISION;
}

}   // namespace

int runDiscoverCommand(const QStringList &arguments)
{
    QStringList types;
    int seconds = 5;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i + 1 >= arguments.size())
            return usage(QStringLiteral("%1 needs a value").arg(argument));
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--type")) {
            types.append(value.endsWith(QLatin1Char('.')) ? value : value + QLatin1Char('.'));
        } else if (argument == QLatin1String("--seconds")) {
            bool ok = false;
            seconds = value.toInt(&ok);
            if (!ok || seconds < 0)
                return usage(
                    QStringLiteral("--seconds wants a whole number of 0 or more, not %1").arg(value));
        } else {
            return usage(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    if (types.isEmpty())
        types = {QStringLiteral("_pdl-datastream._tcp."), QStringLiteral("_printer._tcp."),
                 QStringLiteral("_ipp._tcp."), QStringLiteral("_scanner._tcp.")};

    if (!daemonRuns())
        return operationFailure("discover", QStringLiteral("no avahi-daemon is running, so no device can be "
                                                           "discovered (start it, e.g. systemctl start "
                                                           "avahi-daemon)"));

    if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("pipe");
        return 1;
    }
    QEventLoop loop;
    QSocketNotifier interrupted(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupted, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);

    Printer printer;
    {
        QNBonjourSearch search(types);
        search.addQNDeviceObserver(&printer);
        search.startBrowsing();
        loop.exec();
        search.stopBrowsing();
    }
    sigaction(SIGINT, &previous, nullptr);
    ::close(interruptPipe[0]);
    ::close(interruptPipe[1]);
    return 0;
}
