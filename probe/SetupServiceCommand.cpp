// ondara-probe setup-service: hands a network's name and key to a device's set-up web service,
// polls its association result, closes the set-up and prints the final state.
#include "Commands.h"
#include "QNWirelessHTTPUtility.h"

#include <QFile>
#include <cstdio>
#include <optional>

namespace {

// Collects the network name, the key and the service's address, then drives
// `QNWirelessHTTPUtility` through the set-up. The result is asked for only after the service has
// accepted the network, and the utility's final state decides the exit status. Address and port
// start from the utility's own defaults, so --ssid and --key-file are the two options that must be
// given.
const char usage[] =
    "usage: ondara-probe setup-service --ssid SSID --key-file FILE|- [--address A] [--port P]\n";

int usageError()
{
    std::fputs(usage, stderr);
    return 2;
}

// The key is the file's first line ("-": standard input), so it never appears on a command line.
std::optional<QString> readKey(const QString &path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    // Takes at most 4096 bytes. Only line endings are removed, so "secret \r\n" gives "secret "
    // with its space kept. An empty file gives an empty key, not a failure.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

}   // namespace

int runSetupServiceCommand(const QStringList &arguments)
{
    std::optional<QString> ssid;
    QString keyFile;
    QString address = QNWirelessHTTPUtility::setupAddress();
    quint16 port = QNWirelessHTTPUtility::setupPort();
    // Options come in pairs of name and value, so an odd number of arguments is a usage error.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return usageError();
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("--ssid")) {
            ssid = value;
        } else if (option == QLatin1String("--key-file")) {
            keyFile = value;
        } else if (option == QLatin1String("--address")) {
            address = value;
        } else if (option == QLatin1String("--port")) {
            bool ok = false;
            const uint number = value.toUInt(&ok);
            // The range is checked before the cast to 16 bits, where 70000 would wrap to 4464.
            if (!ok || number < 1 || number > 65535)
                return usageError();
            port = quint16(number);
        } else {
            return usageError();
        }
    }
    // The SSID is optional-typed so that an empty one still counts as given; an empty file name
    // does not.
    if (!ssid || keyFile.isEmpty())
        return usageError();
    const std::optional<QString> key = readKey(keyFile);
    if (!key) {
        std::fprintf(stderr, "cannot read the key from %s\n", qPrintable(keyFile));
        return 2;
    }

    QNWirelessHTTPUtility utility(address, port);
    if (utility.setWiFiSetting(ssid, key) == QNWirelessHTTPUtility::NetworkAccepted)
        utility.resultWiFiSetting();
    // Read on both paths, so a refused network also gets its state printed, with status 1 unless
    // it is Completed.
    const int state = utility.wlanAssistantState();
    std::printf("{\"state\": %d}\n", state);
    return state == QNWirelessHTTPUtility::Completed ? 0 : 1;
}
