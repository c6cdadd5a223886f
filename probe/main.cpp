// ondara-probe: diagnostics over the suite's libraries, for support staff and scripts.
#include "Commands.h"

#include <QCoreApplication>
#include <cstdio>
#include <iterator>

namespace {

const ProbeCommand commands[] = {
    {"medium", "medium APP_BUNDLE [--system-version X.Y[.Z]] [--system-id ID] [--locale ll_CC]",
     runMediumCommand},
    {"snmp",
     "snmp get ADDRESS OID [OID...] [--type int|string ...] | set ADDRESS OID int|string VALUE|--value-file "
     "FILE [--community own|oem | --community-file FILE] [--port N]",
     runSnmpCommand},
    {"firmware",
     "firmware --network ADDRESS | --usb DEVICE_URI [--server URL] [--port N] [--community own|oem]",
     runFirmwareCommand},
    {"usb",
     "usb list | pjl DEVICE_URI \"COMMAND\" | watch | wifi option --model M | wifi scan --model M | wifi set "
     "--model M --ssid S --auth N --enc N [--key-file F] [--user-id U] [--password-file F] [--inner N] "
     "[--server-cert N] [--server-id S] [--client-cert N] [--static ADDRESS/MASK/GATEWAY] [--channel N "
     "--adhoc] "
     "[--simple] [--advanced] [--mac MAC]",
     runUsbCommand},
    {"discover", "discover [--type T ...] [--seconds N]", runDiscoverCommand},
    {"setup-service", "setup-service --ssid SSID --key-file FILE|- [--address A] [--port P]",
     runSetupServiceCommand},
    {"wifi", "wifi info [--show-key] | wifi scan [--pattern RE]", runWiFiCommand},
};

// The caller picks the stream: stdout when help was asked for, stderr after a mistake, so that a
// script's output stays free of usage text.
void printUsage(std::FILE *to)
{
    std::fprintf(to, "usage: ondara-probe COMMAND ...\n");
    for (const ProbeCommand &command : commands)
        std::fprintf(to, "  ondara-probe %s\n", command.usage);
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "ondara-probe: no command given\n");
        printUsage(stderr);
        return 2;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(stdout);
        return 0;
    }
    for (const ProbeCommand &command : commands)
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    std::fprintf(stderr, "ondara-probe: unknown command '%s'\n", qPrintable(name));
    printUsage(stderr);
    return 2;
}
