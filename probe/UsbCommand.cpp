// ondara-probe usb: the USB printers the setup assistant would list, one PJL exchange, and the
// arrivals and departures on the bus (and, in UsbWifiCommand.cpp, a printer's wireless setting). Works on the
// real bus and, with QN_USB_VIRTUAL_BUS set, on the virtual device's bus.
#include "Commands.h"
#include "QNMonitorAgent.h"
#include "QNUSBDeviceSearch.h"
#include "QNUSBMonitorAgent.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <vector>

namespace {

// The serial number comes from the parsed device URI, not from the record. A URI that can't be
// parsed counts as an empty map, so the line is still printed, with an empty serial.
QByteArray describe(const QNUSBDeviceRecord &record)
{
    const QNMonitorAgent parser;
    const QVariantMap uri = parser.getDictWithDeviceURI(record.deviceURI).value_or(QVariantMap());
    // The location is padded to eight hexadecimal digits, so 0x1410 becomes "0x00001410".
    const QJsonObject object{
        {"make", record.make},
        {"model", record.model},
        {"deviceURI", record.deviceURI},
        {"locationID", QStringLiteral("0x%1").arg(record.locationID, 8, 16, QLatin1Char('0'))},
        {"serial", uri.value(QStringLiteral("SerialNumber")).toString()}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

int list()
{
    std::vector<QByteArray> lines;
    // The callback writes to the local vector by reference, so the search must be stopped before
    // this function returns. No event loop runs here: the list is what was reported between start
    // and stop.
    QNUSBSearchStart({[&](const QNUSBDeviceRecord &record) { lines.push_back(describe(record)); }, {}});
    QNUSBSearchStop();
    if (lines.empty())
        std::fprintf(stderr, "ondara-probe: no USB printer found\n");
    for (const QByteArray &line : lines)
        std::printf("%s\n", line.constData());
    // Finding no printer is not an error: the notice goes to stderr, stdout stays empty and the
    // status is 0.
    return 0;
}

int pjl(const QString &deviceURI, QString command)
{
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(deviceURI);
    if (!agent) {
        std::fprintf(stderr, "ondara-probe: not a usb:// URI with make, model and serial: %s\n",
                     qPrintable(deviceURI));
        return 2;
    }
    // A command that already ends in CR LF is left alone; one ending in a bare LF still gets both
    // characters.
    if (!command.endsWith(QLatin1String("\r\n")))
        command += QLatin1String("\r\n");
    std::vector<uint8_t> reply(2048);
    // Starts as the buffer's capacity; the decoding below takes it as the length of the reply.
    uint32_t size = uint32_t(reply.size());
    const IOReturn status = agent->commDeviceBidirectional(command.toLatin1(), reply, size, 10, 35);
    if (status != kIOReturnSuccess) {
        std::fprintf(stderr, "ondara-probe: exchange failed with status 0x%08X\n", uint32_t(status));
        return 1;
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(reply.data()), qsizetype(size));
    // Blank lines and a lone form feed are dropped: "A\r\n\r\nB\r\n\f" prints A and B.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (!line.isEmpty() && line != QLatin1String("\f"))
            std::printf("%s\n", qPrintable(line));
    return 0;
}

// Runs until SIGINT, which the search itself answers by ending the program with status 0.
int watch()
{
    const auto print = [](const char *event, const QNUSBDeviceRecord &record) {
        std::printf("%s %s\n", event, describe(record).constData());
        // Without the flush, a script reading through a pipe would see events only once the buffer
        // fills.
        std::fflush(stdout);
    };
    // Both callbacks refer to the local print, which stays alive because exec() keeps this frame
    // open.
    QNUSBSearchStart({[&](const QNUSBDeviceRecord &record) { print("arrived", record); },
                      [&](const QNUSBDeviceRecord &record) { print("left", record); }});
    return QCoreApplication::exec();
}

}   // namespace

int runUsbCommand(const QStringList &arguments)
{
    const QString action = arguments.value(0);
    if (action == QLatin1String("list") && arguments.size() == 1)
        return list();
    if (action == QLatin1String("pjl") && arguments.size() == 3)
        return pjl(arguments[1], arguments[2]);
    if (action == QLatin1String("watch") && arguments.size() == 1)
        return watch();
    if (action == QLatin1String("wifi"))
        return runUsbWifiCommand(arguments.mid(1));
    return usageFailure("usb",
                        action.isEmpty()
                            ? QStringLiteral("list, pjl, watch or wifi is needed")
                            : QStringLiteral("unknown action or wrong arguments for '%1'").arg(action),
                        "usage: ondara-probe usb list | pjl DEVICE_URI \"COMMAND\" | watch | wifi ...\n");
}
