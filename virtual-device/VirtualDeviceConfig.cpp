/*
 * Turns a JSON description of virtual devices into checked configuration values and expands a
 * device group into its members. VirtualDeviceFile::read() parses the file, reads the file-wide
 * servers and passes each entry to VirtualDeviceConfig::fromJson(). The read functions there run
 * in a fixed order, because later ones use what earlier ones stored: the network side needs the
 * identity and the repeat count, and the USB side needs nearly everything. A step that fails puts
 * its message into `error`, and the first failure ends the whole read. Names and addresses are
 * collected across the entries to keep them unique.
 */
#include "VirtualDeviceConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// The assistant reads sixteen firmware strings over SNMP.
constexpr int kFirmwareStrings = 16;
// The largest device group one entry may stand for.
constexpr int kMaxRepeat = 1000;

// The TXT keys that carry make and model for a service type, as browsers read them.
std::pair<QByteArray, QByteArray> makeAndModelKeys(const QString &type)
{
    if (type == QLatin1String("_pdl-datastream._tcp") || type == QLatin1String("_printer._tcp") ||
        type == QLatin1String("_ipp._tcp"))
        return {QByteArrayLiteral("usb_MFG"), QByteArrayLiteral("usb_MDL")};
    if (type == QLatin1String("_scanner._tcp"))
        return {QByteArrayLiteral("mfg"), QByteArrayLiteral("mdl")};
    // Two empty keys tell withIdentity() to leave the record of such a type as it is.
    return {};
}

QByteArray keyOf(const QByteArray &entry)
{
    // Splits at the first '=', so "note=a=b" has the key "note"; an entry without '=' is its own
    // key.
    const qsizetype equals = entry.indexOf('=');
    return equals < 0 ? entry : entry.left(equals);
}

// A TXT record given as an array of "key=value" texts (kept in order) or as an object.
QList<QByteArray> txtEntries(const QJsonValue &value)
{
    QList<QByteArray> entries;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            entries.append(item.toString().toUtf8());
    } else {
        // QJsonObject hands out its keys sorted, not as written, so a record whose order matters
        // has to be an array. A missing "txt" becomes an empty object and gives no entries.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            entries.append((it.key() + QLatin1Char('=') + it.value().toString()).toUtf8());
    }
    return entries;
}

// The make and model entries come first unless the configuration gives them itself.
QList<QByteArray> withIdentity(const QString &type, QList<QByteArray> entries, const QString &make,
                               const QString &model)
{
    const auto [makeKey, modelKey] = makeAndModelKeys(type);
    if (makeKey.isEmpty())
        return entries;
    QList<QByteArray> identity;
    QList<QByteArray> keys;
    for (const QByteArray &entry : entries)
        keys.append(keyOf(entry));
    // The two keys are looked up separately and by exact case. For "_ipp._tcp" with the entries
    // "usb_MDL=X" and "note", just usb_MFG is added, in front of both.
    if (!keys.contains(makeKey))
        identity.append(makeKey + '=' + make.toUtf8());
    if (!keys.contains(modelKey))
        identity.append(modelKey + '=' + model.toUtf8());
    return identity + entries;
}

int activeInterface(const QJsonValue &value, QString &error)
{
    // A missing value counts as wired. A number gets past the text comparisons because toString()
    // gives an empty string for it.
    if (value.isUndefined() || value.toString() == QLatin1String("wired"))
        return 1;
    if (value.toString() == QLatin1String("wireless"))
        return 2;
    if (value.isDouble())
        return value.toInt();
    error = QStringLiteral("\"activeIF\" is neither \"wired\", \"wireless\" nor a number");
    return -1;
}

// A host name label: letters, digits and hyphens.
QString hostLabel(const QString &text)
{
    QString label = text;
    // A whole run of other characters becomes one hyphen: "MX 5 (B)" turns into "MX-5-B-". Letters
    // outside ASCII are replaced as well.
    label.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
    return label;
}

// A loopback address in its canonical form, as the agent's arguments take it; empty when it is none.
QString loopbackAddress(const QJsonValue &value)
{
    // A value that is not text gives a null address, which fails the protocol test, as does the
    // IPv6 loopback. The canonical text lets the duplicate and membership checks elsewhere compare
    // plain strings.
    const QHostAddress address(value.toString());
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return QString();
    return address.toString();
}

// The address `offset` places after `first`, counting over the host numbers 1..254 of each
// 127.a.b block and carrying into b (and a); empty past 127.255.255.254.
QString countedAddress(quint32 first, int offset)
{
    const quint32 position = (first & 0xFF) - 1 + quint32(offset);
    const quint32 block = (first >> 8) + position / 254;
    // `block` holds the upper three bytes, so the shift leaves the first one; a carry past
    // 127.255.255 makes it 128.
    if (block >> 16 != 127)
        return QString();
    return QHostAddress((block << 8) | (position % 254 + 1)).toString();
}

// "address" (one) or "addresses" (several, the first reported first), all loopback and distinct.
bool readAddresses(const QJsonObject &object, QStringList &addresses, QString &error)
{
    const QJsonValue one = object.value(QLatin1String("address"));
    const QJsonValue several = object.value(QLatin1String("addresses"));
    if (!one.isUndefined() && !several.isUndefined()) {
        error = QStringLiteral("give either \"address\" or \"addresses\", not both");
        return false;
    }
    if (several.isUndefined()) {
        // With neither key given, `one` is undefined and fails as an empty address, so a network
        // side cannot do without an address.
        addresses = {loopbackAddress(one)};
        if (addresses[0].isEmpty()) {
            error = QStringLiteral("\"address\" must be a loopback address 127.x.y.z, not \"%1\"")
                        .arg(one.toString());
            return false;
        }
        return true;
    }
    if (!several.isArray() || several.toArray().isEmpty()) {
        error = QStringLiteral("\"addresses\" must be a non-empty array of loopback addresses");
        return false;
    }
    for (const QJsonValue &value : several.toArray()) {
        const QString address = loopbackAddress(value);
        if (address.isEmpty()) {
            error = QStringLiteral("\"addresses\" holds \"%1\", which is no loopback address 127.x.y.z")
                        .arg(value.toString());
            return false;
        }
        // Both sides are in canonical form, so comparing the texts finds equal addresses however
        // they were written.
        if (addresses.contains(address)) {
            error = QStringLiteral("\"addresses\" holds %1 twice").arg(address);
            return false;
        }
        addresses.append(address);
    }
    return true;
}

// DNS labels and instance names are at most 63 bytes long.
bool fitsLabel(const QString &label)
{
    // Counts UTF-8 bytes and not characters; a letter such as "ü" takes two of the 63.
    return label.toUtf8().size() <= 63;
}

std::optional<VirtualNetworkConfig> networkFromJson(const QJsonObject &object,
                                                    const VirtualDeviceConfig &device, QString &error)
{
    VirtualNetworkConfig network;
    if (!readAddresses(object, network.addresses, error))
        return std::nullopt;
    // The fallback is used when the key is missing or not text, and only the fallback is cleaned
    // by hostLabel(). Model "MX 5" with serial "A1" gives "MX-5-A1".
    network.hostName = object.value(QLatin1String("hostName"))
                           .toString(hostLabel(device.model + QLatin1Char('-') + device.serial));
    if (network.hostName.isEmpty() || network.hostName.contains(QLatin1Char('.'))) {
        error = QStringLiteral("\"hostName\" must be one non-empty label");
        return std::nullopt;
    }
    network.instanceName =
        object.value(QLatin1String("instanceName")).toString(device.make + QLatin1Char(' ') + device.model);
    network.activeIF = activeInterface(object.value(QLatin1String("activeIF")), error);
    if (network.activeIF < 0)
        return std::nullopt;
    for (const QJsonValue &value : object.value(QLatin1String("services")).toArray()) {
        const QJsonObject service = value.toObject();
        VirtualServiceConfig config;
        config.type = service.value(QLatin1String("type")).toString();
        // Drops the final dot of a fully qualified type, so that "_ipp._tcp." still matches the
        // types in makeAndModelKeys().
        if (config.type.endsWith(QLatin1Char('.')))
            config.type.chop(1);
        const std::optional<int> port = jsonWholeNumber(service.value(QLatin1String("port")), 0, 65535);
        if (config.type.isEmpty() || !port) {
            error = QStringLiteral("a service needs a \"type\" and a \"port\" of 0..65535");
            return std::nullopt;
        }
        config.port = quint16(*port);
        config.txt = withIdentity(config.type, txtEntries(service.value(QLatin1String("txt"))), device.make,
                                  device.model);
        network.services.push_back(std::move(config));
    }
    const QJsonValue communities = object.value(QLatin1String("communities"));
    // The default applies only when the key is missing; an empty array leaves the device without a
    // community.
    network.communities = communities.isUndefined() ? QStringList{QStringLiteral("moorland")}
                                                    : communities.toVariant().toStringList();
    for (const QString &community : std::as_const(network.communities))
        if (community.isEmpty() ||
            community.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")))) {
            error = QStringLiteral("a community may hold only letters, digits, '.', '_' and '-'");
            return std::nullopt;
        }
    const QJsonObject settings = object.value(QLatin1String("settings")).toObject();
    network.productResearch = settings.value(QLatin1String("productResearch")).toInt(0);
    network.operationHistory = settings.value(QLatin1String("operationHistory")).toInt(0);
    network.cloudService = settings.value(QLatin1String("cloudService")).toInt(0);
    return network;
}

// Two different results mean no fault and no answer: Broken::None for a missing key, nullopt for a
// name that is not known or a value that is not text. The caller refuses the device on nullopt.
std::optional<VirtualFirmwareFaults::Broken> firmwareBroken(const QJsonValue &value)
{
    using Broken = VirtualFirmwareFaults::Broken;
    if (value.isUndefined())
        return Broken::None;
    const QString name = value.toString();
    for (const auto &[key, broken] : {std::pair{"serverError", Broken::ServerError},
                                      {"badAnswer", Broken::BadAnswer},
                                      {"cutTool", Broken::CutTool},
                                      {"corruptTool", Broken::CorruptTool}})
        if (name == QLatin1String(key))
            return broken;
    return std::nullopt;
}

// A group is a network device with one address to count up from, its members all inside 127/8.
bool checkGroup(const QJsonObject &object, const VirtualDeviceConfig &device, QString &error)
{
    // This test has to stay first, as the ones below dereference the network, and the address
    // count must be checked before the first address is used.
    if (!device.network) {
        error = QStringLiteral("a device group (\"repeat\") needs a \"network\" side");
        return false;
    }
    if (object.value(QLatin1String("usb")).toBool(false)) {
        error = QStringLiteral("a device group (\"repeat\") cannot be on USB");
        return false;
    }
    if (device.network->addresses.size() != 1) {
        error = QStringLiteral("a device group (\"repeat\") takes one \"address\" to count up from");
        return false;
    }
    const QString &first = device.network->addresses[0];
    // countedAddress() numbers hosts from 1 to 254, so a start at 0 or 255 has no place in its
    // counting.
    const quint32 hostNumber = QHostAddress(first).toIPv4Address() & 0xFF;
    if (hostNumber == 0 || hostNumber == 255) {
        error =
            QStringLiteral("a device group cannot start at %1, an address ending in .0 or .255").arg(first);
        return false;
    }
    // The last member has the highest address, so when it fits, the ones before it do too.
    if (countedAddress(QHostAddress(first).toIPv4Address(), device.repeat - 1).isEmpty()) {
        error = QStringLiteral("a group of %1 devices from %2 does not fit into 127.0.0.0/8")
                    .arg(device.repeat)
                    .arg(first);
        return false;
    }
    return true;
}

// Name, make, model and serial; make and model also under their USB names.
void readIdentity(const QJsonObject &object, VirtualDeviceConfig &device)
{
    device.name = object.value(QLatin1String("name")).toString();
    // "make" wins over "manufacturer", and "model" over "product" below. The fallback serves a
    // missing key or a value that is not text; an empty text is kept.
    device.make =
        object.value(QLatin1String("make")).toString(object.value(QLatin1String("manufacturer")).toString());
    device.model =
        object.value(QLatin1String("model")).toString(object.value(QLatin1String("product")).toString());
    device.serial = object.value(QLatin1String("serial")).toString();
}

bool readFirmware(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    const QJsonObject firmware = object.value(QLatin1String("firmware")).toObject();
    device.spec = firmware.value(QLatin1String("spec")).toString();
    for (const QJsonValue &value : firmware.value(QLatin1String("parts")).toArray())
        device.firmwareParts.push_back(
            {value[QLatin1String("id")].toString(), value[QLatin1String("version")].toString()});
    // There is one line for the model, one for a spec if given, and two for each part. With a
    // spec, seven parts make 1 + 1 + 14 = 16 lines and fit; an eighth makes 18 and is refused.
    if (device.firmwareLines().size() > kFirmwareStrings) {
        error = QStringLiteral("the firmware description takes more than %1 lines").arg(kFirmwareStrings);
        return false;
    }
    return true;
}

// The faults that need nothing else of the device; those naming its addresses come with them.
bool readFaults(const QJsonObject &object, VirtualDeviceFaults &faults, QString &error)
{
    const QJsonObject section = object.value(QLatin1String("faults")).toObject();
    // toBool() and toInt() below fall back silently on a wrong type, so without this check a text
    // such as "yes" would read as no fault at all.
    for (const char *key :
         {"noSnmpReply", "snmpDelayMs", "wrongCommunity", "malformedTxt", "busyUsb", "firmwareDelayMs"}) {
        const QJsonValue value = section.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isBool() && !value.isDouble()) {
            error =
                QStringLiteral("the fault \"%1\" is neither a boolean nor a number").arg(QLatin1String(key));
            return false;
        }
    }
    faults.noSnmpReply = section.value(QLatin1String("noSnmpReply")).toBool(false);
    // A negative delay becomes 0 instead of an error.
    faults.snmpDelayMs = qMax(0, section.value(QLatin1String("snmpDelayMs")).toInt(0));
    faults.wrongCommunity = section.value(QLatin1String("wrongCommunity")).toBool(false);
    faults.malformedTxt = section.value(QLatin1String("malformedTxt")).toBool(false);
    faults.busyUsb = section.value(QLatin1String("busyUsb")).toBool(false);
    faults.firmware.delayMs = qMax(0, section.value(QLatin1String("firmwareDelayMs")).toInt(0));
    const std::optional<VirtualFirmwareFaults::Broken> broken =
        firmwareBroken(section.value(QLatin1String("firmwareBroken")));
    if (!broken) {
        error = QStringLiteral("the fault \"firmwareBroken\" is none of \"serverError\", \"badAnswer\", "
                               "\"cutTool\", \"corruptTool\"");
        return false;
    }
    faults.firmware.broken = *broken;
    return true;
}

bool readRepeat(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    const QJsonValue repeat = object.value(QLatin1String("repeat"));
    if (repeat.isUndefined())
        return true;
    const std::optional<int> count = jsonWholeNumber(repeat, 1, kMaxRepeat);
    if (!count) {
        error = QStringLiteral("\"repeat\" must be a whole number of 1..%1").arg(kMaxRepeat);
        return false;
    }
    device.repeat = *count;
    return true;
}

// The network side, the group it may stand for, and the names of its last member checked.
bool readNetwork(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    // A "network" that is no object reads as an empty one and then fails for want of an address,
    // so it is not ignored silently.
    if (object.contains(QLatin1String("network"))) {
        device.network = networkFromJson(object.value(QLatin1String("network")).toObject(), device, error);
        if (!device.network)
            return false;
    }
    // A count of 1 is an ordinary device and skips the group rules.
    if (device.repeat > 1 && !checkGroup(object, device, error))
        return false;
    if (!device.network)
        return true;
    // The last member carries the longest number.
    const VirtualNetworkConfig longest = *device.members().back().network;
    // Members get a number appended to both names. In a group of 1000 the last one gains "-1000"
    // or " 1000", five bytes, which leaves 58 for the configured name.
    if (!fitsLabel(longest.hostName) || !fitsLabel(longest.instanceName)) {
        error = QStringLiteral("the host name \"%1\" or the instance name \"%2\" is longer than 63 bytes")
                    .arg(longest.hostName, longest.instanceName);
        return false;
    }
    return true;
}

// The fault "noSnmpReplyOn": addresses of the device (of any member of its group).
bool readSilentAddresses(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    const QJsonValue silent = object.value(QLatin1String("faults"))[QLatin1String("noSnmpReplyOn")];
    if (silent.isUndefined())
        return true;
    if (!silent.isArray()) {
        error = QStringLiteral("the fault \"noSnmpReplyOn\" is not an array of addresses");
        return false;
    }
    // For a group this covers the addresses of all members, so the fault can pick out single ones.
    // members() copies the list whole, so each member carries every silent address and not just
    // its own.
    const QStringList addresses = device.allAddresses();
    for (const QJsonValue &value : silent.toArray()) {
        const QString address = loopbackAddress(value);
        if (address.isEmpty() || !addresses.contains(address)) {
            error = QStringLiteral(
                        "the fault \"noSnmpReplyOn\" names \"%1\", which is none of the device's addresses")
                        .arg(value.toString());
            return false;
        }
        device.faults.noSnmpReplyOn.append(address);
    }
    return true;
}

bool readSetup(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    const QJsonValue setup = object.value(QLatin1String("setup"));
    if (setup.isUndefined())
        return true;
    // A group is refused here because members() would copy the same set-up service into each of
    // its devices.
    if (!setup.isObject() || device.repeat > 1) {
        error = QStringLiteral("\"setup\" must be an object, of a single device");
        return false;
    }
    device.setup = VirtualSetupConfig::fromJson(setup.toObject(), error);
    return device.setup.has_value();
}

// The USB side, on by default for a device with neither a network side nor a set-up service. It takes the
// identity, the firmware parts and the busy fault unless it names its own descriptors, PJL replies and
// holding.
bool readUsb(const QJsonObject &object, VirtualDeviceConfig &device, QString &error)
{
    // The default depends on the network and set-up sides, so both must have been read by now. An
    // explicit true adds USB to a device that has them, and an explicit false leaves it off.
    if (!object.value(QLatin1String("usb")).toBool(!device.network && !device.setup))
        return true;
    // A copy that is filled up with the device's values, so the USB parser finds them under its
    // own keys and the caller's object stays as it was.
    QJsonObject usb = object;
    if (!usb.contains(QLatin1String("manufacturer")))
        usb.insert(QLatin1String("manufacturer"), device.make);
    if (!usb.contains(QLatin1String("product")))
        usb.insert(QLatin1String("product"), device.model);
    if (device.faults.busyUsb)
        usb.insert(QLatin1String("held"), true);
    QJsonObject pjl = usb.value(QLatin1String("pjl")).toObject();
    // The lines are derived only when there are firmware parts; a spec alone does not bring them
    // about.
    if (!pjl.contains(QLatin1String("firmware")) && !device.firmwareParts.empty()) {
        pjl.insert(QLatin1String("firmware"), QJsonArray::fromStringList(device.firmwareLines()));
        // value() returned a copy, so the changed object has to be put back to take effect.
        usb.insert(QLatin1String("pjl"), pjl);
    }
    device.usb = VirtualPrinterConfig::fromJson(usb, error);
    return device.usb.has_value();
}

}   // namespace

std::vector<VirtualDeviceConfig> VirtualDeviceConfig::members() const
{
    // A device that is no group is its own single member, so callers can loop over the result in
    // both cases. The test for a network also protects the dereference below.
    if (repeat <= 1 || !network)
        return {*this};
    const quint32 first = QHostAddress(network->addresses.value(0)).toIPv4Address();
    std::vector<VirtualDeviceConfig> group;
    group.reserve(size_t(repeat));
    for (int number = 1; number <= repeat; ++number) {
        VirtualDeviceConfig member = *this;
        // Makes the member an ordinary device; with the old count its own members() and
        // allAddresses() would expand it again.
        member.repeat = 1;
        const QString suffix = QString::number(number);
        member.name += QLatin1Char('-') + suffix;
        // An empty serial stays empty instead of becoming a bare "-1".
        if (!serial.isEmpty())
            member.serial += QLatin1Char('-') + suffix;
        member.network->instanceName += QLatin1Char(' ') + suffix;
        member.network->hostName += QLatin1Char('-') + suffix;
        member.network->addresses = {countedAddress(first, number - 1)};
        group.push_back(std::move(member));
    }
    return group;
}

QStringList VirtualDeviceConfig::allAddresses() const
{
    if (!network)
        return {};
    if (repeat <= 1)
        return network->addresses;
    // Counts the addresses without building the members, in the same order and from the same start
    // as members(), so the two must be changed together.
    const quint32 first = QHostAddress(network->addresses.value(0)).toIPv4Address();
    QStringList addresses;
    for (int offset = 0; offset < repeat; ++offset)
        addresses.append(countedAddress(first, offset));
    return addresses;
}

QStringList VirtualDeviceConfig::firmwareLines() const
{
    const auto line = [](const char *key, const QString &value) {
        // Both values go into one arg() call, which replaces in a single pass; a "%1" or "%2"
        // inside a value is therefore left as it is.
        return QStringLiteral("%1=\"%2\"").arg(QLatin1String(key), value);
    };
    // The model line is there even when the model is empty, so the list has at least one line.
    QStringList lines{line("MODEL", model)};
    if (!spec.isEmpty())
        lines.append(line("SPEC", spec));
    for (const VirtualFirmwarePart &part : firmwareParts)
        lines << line("FIRMID", part.id) << line("FIRMVER", part.version);
    return lines;
}

std::optional<VirtualDeviceConfig> VirtualDeviceConfig::fromJson(const QJsonObject &object, QString &error)
{
    VirtualDeviceConfig device;
    readIdentity(object, device);
    // The order matters, and || stops at the first failure, so `error` keeps the message of the
    // step that failed.
    if (!readFirmware(object, device, error) || !readFaults(object, device.faults, error) ||
        !readRepeat(object, device, error) || !readNetwork(object, device, error) ||
        !readSilentAddresses(object, device, error) || !readSetup(object, device, error) ||
        !readUsb(object, device, error))
        return std::nullopt;
    return device;
}

namespace {

bool readSnmpPort(const QJsonObject &document, VirtualDeviceFile &result, QString &error)
{
    const QJsonValue port = document.value(QLatin1String("snmpPort"));
    if (port.isUndefined())
        return true;
    const std::optional<int> number = jsonWholeNumber(port, 1024, 65535);
    if (!number) {
        error = QStringLiteral("\"snmpPort\" must be a port of 1024..65535");
        return false;
    }
    result.snmpPort = quint16(*number);
    return true;
}

// The tool file is named relative to the folder of the file at `path`.
bool readFirmwareServer(const QJsonObject &document, const QString &path, VirtualDeviceFile &result,
                        QString &error)
{
    const QJsonValue firmware = document.value(QLatin1String("firmwareServer"));
    if (firmware.isUndefined())
        return true;
    const QJsonObject server = firmware.toObject();
    const QJsonValue portValue = server.value(QLatin1String("port"));
    // A missing port counts as 0, while a port that is given but does not fit gives nullopt and is
    // refused below.
    const std::optional<int> port = portValue.isUndefined() ? 0 : jsonWholeNumber(portValue, 0, 65535);
    // toObject() made an empty object out of a wrong type, so the type is checked on the original
    // value. The range 0..65535 was checked above; this takes out 1..1023.
    if (!firmware.isObject() || !port || (*port > 0 && *port < 1024)) {
        error = QStringLiteral("\"firmwareServer\" must be an object with a port of 1024..65535 or 0");
        return false;
    }
    const int serverPort = *port;
    const QString toolFile = server.value(QLatin1String("toolFile")).toString();
    // With the file at /lab/devices.json, "tool.bin" becomes /lab/tool.bin whatever the current
    // directory is, and an absolute path is kept. An empty name is passed on empty, since
    // resolving it would give the folder itself.
    result.firmwareServer = VirtualFirmwareServerConfig{
        quint16(serverPort), server.value(QLatin1String("tool")).toString(),
        toolFile.isEmpty() ? QString() : QFileInfo(path).absoluteDir().absoluteFilePath(toolFile)};
    return true;
}

// Takes the names and addresses of the device's members; false when another device holds one.
bool claimNamesAndAddresses(const VirtualDeviceConfig &device, QStringList &names, QStringList &addresses,
                            QString &error)
{
    // Compares the members' names and not the entry's own, so a group "lab" of 3 collides with a
    // single device named "lab-2". The lists are not rolled back on failure, which does no harm as
    // read() then gives up altogether.
    for (const VirtualDeviceConfig &member : device.members()) {
        if (names.contains(member.name)) {
            error = QStringLiteral("the name \"%1\" is taken by another device").arg(member.name);
            return false;
        }
        names.append(member.name);
    }
    for (const QString &address : device.allAddresses()) {
        if (addresses.contains(address)) {
            error = QStringLiteral("the address %1 is taken by another device").arg(address);
            return false;
        }
        addresses.append(address);
    }
    return true;
}

}   // namespace

std::optional<VirtualDeviceFile> VirtualDeviceFile::read(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    // An array at the top level is valid JSON and passes the parser, so it needs its own test.
    if (!document.isObject()) {
        error = QStringLiteral("%1 is not a JSON object but an array or a single value").arg(path);
        return std::nullopt;
    }
    // A missing "devices" is accepted and gives a result without devices.
    const QJsonValue devices = document.object().value(QLatin1String("devices"));
    if (!devices.isUndefined() && !devices.isArray()) {
        error = QStringLiteral("\"devices\" must be an array of device objects");
        return std::nullopt;
    }
    VirtualDeviceFile result;
    if (!readSnmpPort(document.object(), result, error) ||
        !readFirmwareServer(document.object(), path, result, error))
        return std::nullopt;
    // Both lists live across the loop, so each entry is checked against all earlier ones.
    QStringList names, addresses;
    int index = 0;
    for (const QJsonValue &value : devices.toArray()) {
        if (!value.isObject()) {
            error = QStringLiteral("device %1: an entry of \"devices\" must be an object").arg(index);
            return std::nullopt;
        }
        auto device = VirtualDeviceConfig::fromJson(value.toObject(), error);
        if (device) {
            // The default has to be set before the names are claimed, because members() builds on
            // it: entry 3 without a name and with a repeat of 2 claims "device3-1" and
            // "device3-2".
            if (device->name.isEmpty())
                device->name = QStringLiteral("device%1").arg(index);
            // fromJson() built the USB side before the final name was known, so the name is handed
            // over here.
            if (device->usb)
                device->usb->name = device->name;
        }
        if (!device || !claimNamesAndAddresses(*device, names, addresses, error)) {
            // Puts the entry's index, counted from 0, in front of the message. The message is
            // inserted last, so a placeholder inside it is not replaced.
            error = QStringLiteral("device %1: %2").arg(index).arg(error);
            return std::nullopt;
        }
        result.devices.push_back(std::move(*device));
        ++index;
    }
    return result;
}
