// ondara-probe firmware: reads a device's firmware information, prints the request, asks the
// update server and prints the offered tool's address.
#include "Commands.h"
#include "QNDeviceFirmInfoGetter.h"
#include "QNFirmUpdateCheckController.h"
#include "QNSNMPController.h"
#include "Settings.h"

#include <cstdio>

namespace {

// The options build a device map, `QNDeviceFirmInfoGetter` turns that map into firmware
// information, and the update controller takes the information to the server. --server, --port and
// --community act on process-wide state as they are parsed, so the whole command line is gone
// through before the device is contacted. Standard output carries the request and then the tool's
// address, both passed through printable(); messages go to standard error.
const char usage[] =
    "usage: ondara-probe firmware --network ADDRESS | --usb DEVICE_URI [--server URL] [--port N]\n"
    "       [--community own|oem]\n";

int usageError(const QString &reason)
{
    return usageFailure("firmware", reason, usage);
}

// Changes one key in a copy of the whole map and hands the map back, so the other settings keep
// their values.
void setSetting(const QString &key, const QVariant &value)
{
    QVariantMap values = Settings::instance().values();
    values.insert(key, value);
    Settings::instance().setValues(values);
    // The command line wins over the environment, too.
    qunsetenv(Settings::environmentName(key).toLatin1().constData());
}

}   // namespace

// Works on UTF-16 units: ESC (0x1B) becomes \x1B, and a newline (0xA) is padded to \x0A. The
// backslash itself becomes \x5C, so text that already contains "\x1B" cannot be mistaken for an
// escape made here. Surrogates pass unchanged, which keeps pairs whole for toUtf8().
QByteArray printable(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == u'\\')
            escaped += QLatin1String("\\x") +
                       QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

int runFirmwareCommand(const QStringList &arguments)
{
    QVariantMap device;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (i + 1 >= arguments.size())
            return usageError(QStringLiteral("%1 needs a value").arg(option));
        const QString value = arguments.at(++i);
        if (option == QLatin1String("--network")) {
            device = {{QStringLiteral("is Network"), true},
                      {QStringLiteral("IP address list"), QVariantList{value}}};
        } else if (option == QLatin1String("--usb")) {
            device = {{QStringLiteral("is USB"), true}, {QStringLiteral("device URI"), value}};
        } else if (option == QLatin1String("--server")) {
            setSetting(QStringLiteral("kQNFirmUpdateCheckControllerServerURL"), value);
        } else if (option == QLatin1String("--port")) {
            const std::optional<quint16> port = portNumber(value);
            if (!port)
                return usageError(QString::fromLatin1(kPortRange));
            setSetting(QStringLiteral("SnmpPort"), int(*port));
        } else if (option == QLatin1String("--community")) {
            if (value == QLatin1String("own"))
                setSNMPRWCommunityStringForQNAsIs();
            else if (value == QLatin1String("oem"))
                setSNMPRWCommunityStringForOem();
            else
                return usageError(QStringLiteral("--community wants own or oem, not %1").arg(value));
        } else {
            return usageError(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (device.isEmpty())
        return usageError(QStringLiteral("--network ADDRESS or --usb DEVICE_URI is needed"));

    const std::optional<QVariantMap> info = QNDeviceFirmInfoGetter::getDeviceFirmInfo(device);
    if (!info)
        return operationFailure("firmware", QStringLiteral("no firmware information from the device"));
    QNFirmUpdateCheckController controller;
    const std::optional<QNInfoFirmUpdate> answer = controller.getNewFirmwareInfo(*info);
    std::printf("%s\n", printable(QString::fromUtf8(controller.requestXML())).constData());
    const QString tool =
        answer ? answer->firmUpdateToolJumpPathInExpandedInfoAtIndex(0).value_or(QString()) : QString();
    if (tool.isEmpty())
        return operationFailure(
            "firmware",
            answer
                ? QStringLiteral("the update server offers no update tool")
                : QStringLiteral("no answer from the update server (status %1)").arg(controller.mStatus()));
    std::printf("%s\n", printable(tool).constData());
    return 0;
}
