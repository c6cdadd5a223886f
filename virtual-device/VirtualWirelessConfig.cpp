/*
 * Builds a VirtualWirelessConfig from a JSON object, starting from the struct's defaults so that
 * an absent key leaves its field as it was. The readers return false at the first number or text
 * of the wrong kind, with a message in the shared error string, and their callers chain them so
 * that nothing is read after a failure. The caller of fromJson() therefore gets either a complete
 * configuration or none.
 */
#include "VirtualWirelessConfig.h"

#include <QJsonArray>

namespace {

// A whole number in [low, high] under `key`; the target keeps its value when the key is absent.
bool readInt(const QJsonObject &object, const char *key, int &target, int low, int high, QString &error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    // Fractions fail the round trip through an integer: 2.5 becomes 2 and differs, while 3.0 stays
    // 3 and passes. The range check then guarantees that the conversion to int below loses
    // nothing.
    const double number = value.toDouble(-1e18);
    if (!value.isDouble() || number != double(qint64(number)) || number < low || number > high) {
        error = QStringLiteral("wireless: \"%1\" is not a number from %2 to %3")
                    .arg(QLatin1String(key))
                    .arg(low)
                    .arg(high);
        return false;
    }
    target = int(number);
    return true;
}

bool readText(const QJsonObject &object, const char *key, QString &target, QString &error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only an absent key keeps the default. A JSON null is refused as not a text, and an empty
    // string is accepted and replaces the default.
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        error = QStringLiteral("wireless: \"%1\" is not a text").arg(QLatin1String(key));
        return false;
    }
    target = value.toString();
    return true;
}

bool readNetwork(const QJsonObject &object, VirtualWirelessNetwork &network, QString &error)
{
    // Without this object both lookups in it find nothing, the accepted values stay 0, and joining
    // takes the listed authentication and encryption.
    const QJsonObject accepts = object.value(QLatin1String("accepts")).toObject();
    if (!readText(object, "ssid", network.ssid, error) || !readText(object, "key", network.key, error) ||
        !readText(object, "user", network.user, error) ||
        !readText(object, "password", network.password, error) ||
        !readInt(object, "band", network.band, 0, 9, error) ||
        !readInt(object, "mode", network.mode, 0, 9, error) ||
        !readInt(object, "channel", network.channel, 0, 999, error) ||
        !readInt(object, "signal", network.signal, 0, 9, error) ||
        !readInt(object, "security", network.security, 0, 9, error) ||
        !readInt(object, "encrypted", network.encrypted, 0, 9, error) ||
        !readInt(object, "auth", network.authentication, 0, 99, error) ||
        !readInt(object, "enc", network.encryption, 0, 99, error) ||
        !readInt(accepts, "auth", network.acceptedAuthentication, 0, 99, error) ||
        !readInt(accepts, "enc", network.acceptedEncryption, 0, 99, error))
        return false;
    // Catches an absent name as well as an empty one, and also an array element that is not an
    // object, since that reads as an object without keys.
    if (network.ssid.isEmpty()) {
        error = QStringLiteral("wireless: a network without \"ssid\"");
        return false;
    }
    return true;
}

bool readLists(const QJsonObject &object, VirtualWirelessConfig &config, QString &error)
{
    // The order of the array is kept and becomes the order of the scan list; a missing array reads
    // as an empty one.
    for (const QJsonValue &value : object.value(QLatin1String("networks")).toArray()) {
        VirtualWirelessNetwork network;
        if (!readNetwork(value.toObject(), network, error))
            return false;
        config.networks.push_back(std::move(network));
    }
    // Neither key is required here: an empty entry gives a certificate with index 0 and no name.
    for (const QJsonValue &value : object.value(QLatin1String("certificates")).toArray()) {
        VirtualWirelessCertificate certificate;
        if (!readInt(value.toObject(), "index", certificate.index, 0, 999, error) ||
            !readText(value.toObject(), "name", certificate.name, error))
            return false;
        config.certificates.push_back(std::move(certificate));
    }
    return readInt(object, "extraNetworks", config.extraNetworks, 0, 999, error);
}

bool readDevice(const QJsonObject &device, VirtualWirelessConfig &config, QString &error)
{
    return readText(device, "modes", config.modes, error) &&
           readText(device, "channels", config.channels, error) &&
           readText(device, "auth", config.authMask, error) && readText(device, "mac", config.mac, error) &&
           readInt(device, "caCertificates", config.caCertificates, 0, 999, error);
}

bool readBehaviour(const QJsonObject &object, VirtualWirelessConfig &config, QString &error)
{
    const QJsonObject scan = object.value(QLatin1String("scan")).toObject();
    const QJsonObject status = object.value(QLatin1String("status")).toObject();
    const QJsonObject replies = object.value(QLatin1String("replies")).toObject();
    // Unlike the numbers and texts, a flag that is not a boolean raises no error and counts as
    // false.
    config.scanFails = scan.value(QLatin1String("fails")).toBool(false);
    config.statusSilent = status.value(QLatin1String("silent")).toBool(false);
    // readInt() fills an int, so the value passes through this local. It starts at 0, which means
    // whole replies when the key is absent, and the lower bound of 0 keeps the unsigned conversion
    // exact.
    int pieceBytes = 0;
    if (!readInt(scan, "rounds", config.scanRounds, 0, 1000, error) ||
        !readInt(scan, "incompleteRounds", config.incompleteRounds, 0, 1000, error) ||
        !readInt(status, "polls", config.statusPolls, 0, 100000, error) ||
        !readText(status, "reportCode", config.reportCode, error) ||
        !readInt(replies, "pieceBytes", pieceBytes, 0, 1 << 20, error) ||
        !readInt(replies, "gapReads", config.gapReads, 0, 1000, error))
        return false;
    config.pieceBytes = uint32_t(pieceBytes);
    QString stale;
    if (!readText(object, "stale", stale, error))
        return false;
    // Holds the text's UTF-8 bytes, so a character outside ASCII leaves more than one byte in the
    // pipe.
    config.stale = stale.toUtf8();
    return true;
}

}   // namespace

std::optional<VirtualWirelessConfig> VirtualWirelessConfig::fromJson(const QJsonObject &object,
                                                                     QString &error)
{
    VirtualWirelessConfig config;
    // Three cases differ: an absent key keeps the default answer, null removes the answer so the
    // device stays silent, and a text replaces it. Anything else, such as a bare number, is an
    // error.
    const QJsonValue option = object.value(QLatin1String("option"));
    if (option.isNull())
        config.option.reset();
    else if (!option.isUndefined()) {
        QString text;
        if (!readText(object, "option", text, error))
            return std::nullopt;
        config.option = text;
    }
    if (!readDevice(object.value(QLatin1String("device")).toObject(), config, error) ||
        !readLists(object, config, error) || !readBehaviour(object, config, error))
        return std::nullopt;
    return config;
}
