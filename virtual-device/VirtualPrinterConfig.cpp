/*
 * Turns the JSON description of one printer into a VirtualPrinterConfig. fromJson runs a reader
 * per section; those that can fail set the error text and return false, and the caller then gets
 * no configuration at all. Numbers are checked strictly by readNumber, where a missing key keeps
 * the default already in the target. Texts, switches and lists are read leniently: a value of the
 * wrong type counts as empty or as the default. readDescriptors has to run before readPjl, which
 * falls back on the serial it read.
 */
#include "VirtualPrinterConfig.h"

#include <QJsonArray>

namespace {

// Numbers may be written as JSON numbers or as strings such as "0x0D2B".
std::optional<qint64> number(const QJsonValue &value)
{
    // A fraction is cut off, so 1.9 reads as 1.
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // Base 0 takes the base from the prefix: "0x10" is 16, "16" is 16, but "010" is octal and
        // gives 8.
        const qint64 parsed = value.toString().toLongLong(&ok, 0);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

template <typename T>
bool readNumber(const QJsonObject &object, const char *key, T &target, QString &error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only an absent key keeps the default. A key set to null is not undefined and fails below as
    // an invalid number.
    if (value.isUndefined())
        return true;
    const auto parsed = number(value);
    // The range is checked before the cast, which would otherwise wrap silently: for a uint8_t
    // target 255 passes, while 256 is refused instead of becoming 0.
    if (!parsed || *parsed < 0 || *parsed > qint64(std::numeric_limits<T>::max())) {
        error = QStringLiteral("\"%1\" is not a valid number").arg(QLatin1String(key));
        return false;
    }
    target = T(*parsed);
    return true;
}

// Returns the transfer type codes of USB endpoint descriptors. A missing or unknown name counts as
// bulk, 2, the only type VirtualPrinter's pipes serve.
uint8_t transferType(const QString &name)
{
    if (name == QLatin1String("isochronous"))
        return 1;
    if (name == QLatin1String("interrupt"))
        return 3;
    if (name == QLatin1String("control"))
        return 0;
    return 2;
}

std::vector<UsbInterfaceInfo> defaultInterfaces()
{
    UsbInterfaceInfo printer;
    // Class 7 is the USB printer class, and protocol 2 its bidirectional interface.
    printer.interfaceClass = 7;
    printer.interfaceSubClass = 1;
    printer.interfaceProtocol = 2;
    // The top bit of an address gives the direction: 0x01 is the bulk OUT pipe and 0x82 the bulk
    // IN pipe.
    printer.endpoints = {{0x01, 2, 512, 0}, {0x82, 2, 512, 0}};
    return {printer};
}

bool readInterfaces(const QJsonArray &array, std::vector<UsbInterfaceInfo> &interfaces, QString &error)
{
    // The result is flat, with one entry per alternate setting: an interface with three alternates
    // adds three entries of the same number, and one without alternates adds none.
    for (const QJsonValue &interfaceValue : array) {
        const QJsonObject interfaceObject = interfaceValue.toObject();
        uint8_t number = 0;
        if (!readNumber(interfaceObject, "number", number, error))
            return false;
        uint8_t alternate = 0;
        for (const QJsonValue &settingValue : interfaceObject.value(QLatin1String("alternates")).toArray()) {
            const QJsonObject setting = settingValue.toObject();
            UsbInterfaceInfo info;
            info.interfaceNumber = number;
            // Settings are numbered by their place in the array, from 0, so reordering the
            // alternates in the JSON renumbers them.
            info.alternateSetting = alternate++;
            if (!readNumber(setting, "class", info.interfaceClass, error) ||
                !readNumber(setting, "subclass", info.interfaceSubClass, error) ||
                !readNumber(setting, "protocol", info.interfaceProtocol, error))
                return false;
            for (const QJsonValue &endpointValue : setting.value(QLatin1String("endpoints")).toArray()) {
                const QJsonObject endpoint = endpointValue.toObject();
                UsbEndpointInfo e;
                e.transferType = transferType(endpoint.value(QLatin1String("type")).toString());
                // Set before the reads below, so that it stands when the key is absent.
                e.maxPacketSize = 512;
                if (!readNumber(endpoint, "address", e.address, error) ||
                    !readNumber(endpoint, "maxPacketSize", e.maxPacketSize, error) ||
                    !readNumber(endpoint, "interval", e.interval, error))
                    return false;
                info.endpoints.push_back(e);
            }
            interfaces.push_back(std::move(info));
        }
    }
    return true;
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// A number that, when given, overrides what the device would report itself.
template <typename T>
bool readOptionalNumber(const QJsonObject &object, const char *key, std::optional<T> &target, QString &error)
{
    // readNumber also succeeds on a missing key, so without this test the target would become 0
    // instead of staying unset, and an override of 0 would take effect.
    if (!object.contains(QLatin1String(key)))
        return true;
    T value = 0;
    if (!readNumber(object, key, value, error))
        return false;
    target = value;
    return true;
}

// The identity and the descriptors: IDs, location, strings and the IEEE 1284 ID.
bool readDescriptors(const QJsonObject &object, VirtualPrinterConfig &config, QString &error)
{
    config.manufacturer = object.value(QLatin1String("manufacturer")).toString();
    config.product = object.value(QLatin1String("product")).toString();
    config.serial = object.value(QLatin1String("serial")).toString();
    if (!readNumber(object, "vendorID", config.vendorID, error) ||
        !readNumber(object, "productID", config.productID, error) ||
        !readNumber(object, "locationID", config.locationID, error) ||
        !readNumber(object, "configurationValue", config.configurationValue, error) ||
        !readNumber(object, "currentAlternate", config.initialAlternate, error) ||
        !readOptionalNumber(object, "serialIndex", config.serialIndex, error) ||
        !readOptionalNumber(object, "deviceIDLength", config.deviceIDLength, error))
        return false;
    // A given deviceID is used as it stands. Otherwise one is built from the names read above:
    // manufacturer A and product B give "MFG:A;MDL:B;CMD:PJL;".
    if (object.contains(QLatin1String("deviceID")))
        config.deviceID = object.value(QLatin1String("deviceID")).toString().toUtf8();
    else
        config.deviceID =
            QStringLiteral("MFG:%1;MDL:%2;CMD:PJL;").arg(config.manufacturer, config.product).toUtf8();
    const QJsonObject raw = object.value(QLatin1String("rawStrings")).toObject();
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        bool ok = false;
        // Keys follow the same prefix rule as numbers, so "0x10" and "16" both name index 16.
        // Anything above 255 would not fit the one-byte string index.
        const uint index = it.key().toUInt(&ok, 0);
        if (!ok || index > 255) {
            error = QStringLiteral("\"rawStrings\" has a bad index %1").arg(it.key());
            return false;
        }
        // fromHex skips characters that aren't hex digits, so the bytes may be written with spaces
        // between them.
        config.rawStrings.insert(uint8_t(index), QByteArray::fromHex(it.value().toString().toLatin1()));
    }
    return true;
}

// What the printer does wrong on purpose: held by another program, stalled requests, short
// pieces on its pipes.
bool readFaults(const QJsonObject &object, VirtualPrinterConfig &config, QString &error)
{
    config.held = object.value(QLatin1String("held")).toBool(false);
    config.stalledRequests = stringList(object.value(QLatin1String("stall")));
    // Without this key the object is empty and both reads below keep their defaults, so no write
    // is cut short. Giving "times" without "bytes" makes that many writes accept nothing.
    const QJsonObject shortWrite = object.value(QLatin1String("shortWrite")).toObject();
    // The chain stops at the first bad value, so error describes that one.
    return readNumber(object, "bulkInChunk", config.bulkInChunk, error) &&
           readNumber(shortWrite, "bytes", config.shortWriteBytes, error) &&
           readNumber(shortWrite, "times", config.shortWrites, error);
}

void readPjl(const QJsonObject &object, VirtualPrinterConfig &config)
{
    const QJsonObject pjl = object.value(QLatin1String("pjl")).toObject();
    config.pjl.silent = pjl.value(QLatin1String("silent")).toBool(false);
    config.pjl.firmware = stringList(pjl.value(QLatin1String("firmware")));
    // The printer's own serial is used when the key is missing or isn't a string.
    config.pjl.serial = pjl.value(QLatin1String("serial")).toString(config.serial);
    const QJsonObject responses = pjl.value(QLatin1String("responses")).toObject();
    for (auto it = responses.begin(); it != responses.end(); ++it)
        config.pjl.responses.insert(it.key().toUtf8(), stringList(it.value()));
}

}   // namespace

std::optional<VirtualPrinterConfig> VirtualPrinterConfig::fromJson(const QJsonObject &object, QString &error)
{
    VirtualPrinterConfig config;
    config.name = object.value(QLatin1String("name")).toString();
    config.attached = object.value(QLatin1String("attached")).toBool(true);
    // Stops at the first failing reader, so its error text isn't overwritten by the next.
    if (!readDescriptors(object, config, error) || !readFaults(object, config, error))
        return std::nullopt;
    // The key's presence decides, not its content: an empty array gives a printer without
    // interfaces, not the default one.
    if (!object.contains(QLatin1String("interfaces")))
        config.interfaces = defaultInterfaces();
    else if (!readInterfaces(object.value(QLatin1String("interfaces")).toArray(), config.interfaces, error))
        return std::nullopt;
    readPjl(object, config);
    if (object.contains(QLatin1String("wireless"))) {
        config.pjl.wireless =
            VirtualWirelessConfig::fromJson(object.value(QLatin1String("wireless")).toObject(), error);
        // A wireless section that can't be read fails the whole printer; leaving the key out is
        // how to have none.
        if (!config.pjl.wireless)
            return std::nullopt;
    }
    return config;
}
