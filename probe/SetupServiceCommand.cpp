// ondara-probe setup-service: hands a network's name and key to a device's set-up web service,
// polls its association result, closes the set-up and prints the final state.
#include "Commands.h"
#include "QNWirelessHTTPUtility.h"

#include <cstdio>

namespace {

// Collects the network name, the key and the service's address, then drives
// `QNWirelessHTTPUtility` through the set-up. The result is asked for only after the service has
// accepted the network, and the utility's final state decides the exit status. Address and port
// start from the utility's own defaults, so --ssid and --key-file are the two options that must be
// given.
const char usage[] =
    "usage: ondara-probe setup-service --ssid SSID --key-file FILE|- [--address A] [--port P]\n";

int usageError(const QString &reason)
{
    return usageFailure("setup-service", reason, usage);
}

}   // namespace

int runSetupServiceCommand(const QStringList &arguments)
{
    std::optional<QString> ssid;
    QString keyFile;
    QString address = QNWirelessHTTPUtility::setupAddress();
    quint16 port = QNWirelessHTTPUtility::setupPort();
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        if (i + 1 >= arguments.size())
            return usageError(QStringLiteral("%1 needs a value").arg(option));
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("--ssid")) {
            ssid = value;
        } else if (option == QLatin1String("--key-file")) {
            keyFile = value;
        } else if (option == QLatin1String("--address")) {
            address = value;
        } else if (option == QLatin1String("--port")) {
            const std::optional<quint16> number = portNumber(value);
            if (!number)
                return usageError(QString::fromLatin1(kPortRange));
            port = *number;
        } else {
            return usageError(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (!ssid || keyFile.isEmpty())
        return usageError(QStringLiteral("--ssid and --key-file are needed"));
    // The key is the file's first line, so it never appears on a command line.
    const std::optional<QString> key = readFirstLine(keyFile);
    if (!key)
        return usageFailure("setup-service", QStringLiteral("cannot read the key from %1").arg(keyFile));

    QNWirelessHTTPUtility utility(address, port);
    if (utility.setWiFiSetting(ssid, key) == QNWirelessHTTPUtility::NetworkAccepted)
        utility.resultWiFiSetting();
    const int state = utility.wlanAssistantState();
    std::printf("{\"state\": %d}\n", state);
    if (state != QNWirelessHTTPUtility::Completed)
        return operationFailure("setup-service",
                                QStringLiteral("the set-up did not complete (state %1)").arg(state));
    return 0;
}
