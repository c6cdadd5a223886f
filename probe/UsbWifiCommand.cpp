// ondara-probe usb wifi: a USB printer's wireless option, its network scan and a whole wireless
// setting, through the library the USB wireless setup tool runs on. Keys and passwords come from
// a file or standard input, never from the command line.
#include "Commands.h"
#include "ZAVISettingInfo.h"
#include "ZAVISetupMachineController.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <optional>

namespace {

const char *const usageText = "usage: ondara-probe usb wifi option --model M | scan --model M | set --model "
                              "M --ssid S --auth N --enc N\n"
                              "         [--key-file F] [--user-id U] [--password-file F] [--inner N] "
                              "[--server-cert N] [--server-id S]\n"
                              "         [--client-cert N] [--static ADDRESS/MASK/GATEWAY] [--channel N "
                              "--adhoc] [--simple] [--advanced]\n"
                              "         [--mac MAC]   (F may be - for standard input)\n";

int usage(const char *why)
{
    std::fprintf(stderr, "ondara-probe: %s\n%s", why, usageText);
    return 2;
}

void printJson(const QJsonObject &object)
{
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// "--name VALUE" options and bare flags, each at most once.
struct Options
{
    QMap<QString, QString> values;
    QSet<QString> flags;

    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    QString value(const char *name) const { return values.value(QLatin1String(name)); }
};

// Walks the arguments once, left to right. An unknown name, a repeated one or a valued option at
// the very end makes the whole parse fail. The word after a valued option is taken as it stands,
// even if it looks like an option: "--ssid --simple" stores "--simple" as the SSID and sets no
// flag.
std::optional<Options> parse(const QStringList &arguments, const QStringList &valued,
                             const QStringList &flags)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &name = arguments[i];
        // A repeated name fails both membership tests and so ends in the last branch.
        if (flags.contains(name) && !options.flags.contains(name))
            options.flags.insert(name);
        else if (valued.contains(name) && !options.values.contains(name) && i + 1 < arguments.size())
            options.values.insert(name, arguments[++i]);
        else
            return std::nullopt;
    }
    // Every wifi action addresses a printer by its model, so this one requirement is checked here
    // for all of them.
    if (!options.has("--model") || options.value("--model").isEmpty())
        return std::nullopt;
    return options;
}

// An absent option reads as an empty string, which is not a number, so absent and malformed both
// give nullopt. A caller that must tell them apart asks has() first.
std::optional<int> integer(const Options &options, const char *name)
{
    bool ok = false;
    const int value = options.value(name).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A secret from a file, or from standard input for "-"; one final line break is not part of it.
std::optional<QString> readSecret(const QString &path)
{
    QFile file(path);
    // For "-" the already open stdin handle is used, and the name given to the QFile plays no
    // part.
    const bool opened =
        path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // The line feed has to go before the carriage return, so that "key\r\n" becomes "key". Just
    // one of each is removed: "key\n\n" keeps a line feed, and spaces are kept too.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QJsonObject jsonOf(const QVariant &entry)
{
    return QJsonObject::fromVariantMap(entry.toMap());
}

int option(const Options &options)
{
    ZAVISetupMachineController controller(options.value("--model"));
    const std::optional<QString> answer = controller.wifiOptionAvailable();
    // Without an answer the entry is still printed, as JSON null, and the exit status is 1.
    printJson({{"wirelessOption", answer ? QJsonValue(*answer) : QJsonValue()}});
    return answer ? 0 : 1;
}

// The scan result: the device entry first, then the network and certificate entries in the
// device's order; nullopt with a sentence on stderr when nothing was found.
std::optional<QVariantList> scanned(ZAVISetupMachineController &controller)
{
    int status = 0;
    const std::optional<QVariantList> result = controller.getWirelessNetworkScanDataArray(status);
    // The first entry is the device itself, so a result of one entry holds no network. Callers
    // rely on this check: they use first() and start at index 1 without testing the size.
    if (!result || result->size() < 2) {
        std::fprintf(stderr,
                     "ondara-probe: no wireless networks found: the device is absent, its scan failed "
                     "or it sees none%s\n",
                     status ? qPrintable(QStringLiteral(" (request status 0x%1)").arg(uint(status), 0, 16))
                            : "");
        return std::nullopt;
    }
    return result;
}

int scan(const Options &options)
{
    ZAVISetupMachineController controller(options.value("--model"));
    const std::optional<QVariantList> result = scanned(controller);
    if (!result)
        return 1;
    // Entries are sorted by the key they contain, with "LAP" tested first. An entry with neither
    // key is left out of the output.
    QJsonArray networks, certificates;
    for (qsizetype i = 1; i < result->size(); ++i) {
        const QVariantMap entry = result->at(i).toMap();
        if (entry.contains(QStringLiteral("LAP")))
            networks.append(jsonOf(entry));
        else if (entry.contains(QStringLiteral("LCE")))
            certificates.append(jsonOf(entry));
    }
    printJson({{"device", jsonOf(result->first())}, {"networks", networks}, {"certificates", certificates}});
    return 0;
}

// The static addressing "ADDRESS/MASK/GATEWAY", each a dotted IPv4 address.
bool setStaticAddress(const QString &text, ZAVIUserSettings &user)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    for (const QString &part : parts) {
        QHostAddress address;
        if (!address.setAddress(part) || address.protocol() != QAbstractSocket::IPv4Protocol ||
            part.count(QLatin1Char('.')) != 3)
            return false;
    }
    user.setIsStaticIP(true);
    user.setIPAddress(parts[0]);
    user.setSubnetMask(parts[1]);
    user.setGateway(parts[2]);
    return true;
}

// Fills the user settings from the options; a sentence for what is wrong, or empty.
QString fillUserSettings(const Options &options, ZAVIUserSettings &user)
{
    const auto authentication = integer(options, "--auth");
    const auto encryption = integer(options, "--enc");
    if (!options.has("--ssid") || !authentication || !encryption)
        return QStringLiteral("set needs --ssid, --auth N and --enc N");
    if (options.value("--key-file") == QLatin1String("-") &&
        options.value("--password-file") == QLatin1String("-"))
        return QStringLiteral("only one secret can come from standard input");
    user.setSsid(options.value("--ssid"));
    user.setAuthentication(*authentication);
    user.setEncryption(*encryption);
    user.setWlanMode(1);
    user.setWlanCommMode(options.flags.contains(QStringLiteral("--adhoc")) ? 2 : 1);
    const std::pair<const char *, void (ZAVIUserSettings::*)(int)> numbers[] = {
        {"--inner", &ZAVIUserSettings::setInnerAuthentication},
        {"--server-cert", &ZAVIUserSettings::setServerCertificate},
        {"--client-cert", &ZAVIUserSettings::setClientCerIndex},
        {"--channel", &ZAVIUserSettings::setChannel}};
    for (const auto &[name, setter] : numbers) {
        if (!options.has(name))
            continue;
        const auto value = integer(options, name);
        if (!value)
            return QStringLiteral("%1 needs a number").arg(QLatin1String(name));
        (user.*setter)(*value);
    }
    if (options.has("--channel") && user.wlanCommMode() != 2)
        return QStringLiteral("--channel goes with --adhoc");
    user.setUserID(options.value("--user-id"));
    user.setServerID(options.value("--server-id"));
    if (options.has("--static") && !setStaticAddress(options.value("--static"), user))
        return QStringLiteral("--static needs ADDRESS/MASK/GATEWAY, each a dotted IPv4 address");
    const std::pair<const char *, void (ZAVIUserSettings::*)(const QString &)> secrets[] = {
        {"--key-file", &ZAVIUserSettings::setNetworkKey}, {"--password-file", &ZAVIUserSettings::setUserKey}};
    for (const auto &[name, setter] : secrets) {
        if (!options.has(name))
            continue;
        const std::optional<QString> secret = readSecret(options.value(name));
        if (!secret)
            return QStringLiteral("cannot read %1 %2").arg(QLatin1String(name), options.value(name));
        (user.*setter)(*secret);
    }
    if (user.encryption() == 2)
        user.setWepKeySizeAndTypeFromKey();
    return QString();
}

// Exit status 2 means wrong options, 1 that the scan found nothing or the setting failed, and 0
// that the setting succeeded.
int set(const Options &options)
{
    ZAVISettingInfo info;
    // Done before the controller is created, so wrong options end the command before the printer
    // is involved.
    const QString problem = fillUserSettings(options, info.userSettings());
    if (!problem.isEmpty())
        return usage(qPrintable(problem));
    info.setIsSimpleWiz(options.flags.contains(QStringLiteral("--simple")));
    info.setIsAdvanced(options.flags.contains(QStringLiteral("--advanced")));
    ZAVISetupMachineController controller(options.value("--model"));
    // A given MAC address saves the scan. Otherwise the address is read from the device entry of a
    // scan, which must also have found at least one further entry, or the command stops here.
    if (options.has("--mac")) {
        info.deviceInfo().setMacAddress(options.value("--mac"));
    } else {
        const std::optional<QVariantList> result = scanned(controller);
        if (!result)
            return 1;
        info.deviceInfo().setMacAddress(result->first().toMap().value(QStringLiteral("458971.2")).toString());
    }
    const int result = controller.setAndGetStatusWirelessNetworkSetting(info);
    // The library's result is printed as it is, on success and on failure; only the exit status is
    // reduced to 0 or 1.
    printJson({{"result", result}});
    return result == 0 ? 0 : 1;
}

}   // namespace

int runUsbWifiCommand(const QStringList &arguments)
{
    const QString action = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    const QStringList model = {QStringLiteral("--model")};
    if (action == QLatin1String("option") || action == QLatin1String("scan")) {
        // These two actions take the model and nothing else, so any option of set makes them fail.
        const auto options = parse(rest, model, {});
        if (!options)
            return usage("wrong arguments");
        return action == QLatin1String("option") ? option(*options) : scan(*options);
    }
    if (action == QLatin1String("set")) {
        // Every option that takes a value must be listed here and every bare flag in the parse
        // call below, since parse() rejects a name found in neither.
        const QStringList valued =
            model + QStringList{"--ssid",      "--auth",          "--enc",    "--key-file",
                                "--user-id",   "--password-file", "--inner",  "--server-cert",
                                "--server-id", "--client-cert",   "--static", "--channel",
                                "--mac"};
        const auto options = parse(rest, valued, {"--adhoc", "--simple", "--advanced"});
        if (!options)
            return usage("wrong arguments");
        return set(*options);
    }
    return usage("unknown wifi action");
}
