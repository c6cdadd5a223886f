/*
 * Turns the "setup" JSON object of a virtual device into a checked VirtualSetupConfig. fromJson
 * starts from the struct's defaults and overwrites them member by member, so an absent member
 * keeps its default. The first value it refuses ends the reading: `error` gets the reason and the
 * caller gets no configuration instead of a half-filled one. The per-command helpers write
 * straight into that same local configuration.
 */
#include "VirtualSetupConfig.h"

#include <QHostAddress>
#include <QJsonValue>
#include <cmath>

namespace {

// An object of whole numbers per command; false (with `error`) when a member is no whole number.
template <typename Number>
bool readPerCommand(const QJsonObject &object, const char *key, QHash<QString, Number> &values,
                    QString &error)
{
    const QJsonValue section = object.value(QLatin1String(key));
    if (section.isUndefined())
        return true;
    if (!section.isObject()) {
        error = QStringLiteral("\"setup\": \"%1\" is not an object of commands").arg(QLatin1String(key));
        return false;
    }
    const QJsonObject commands = section.toObject();
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        const double number = it.value().toDouble(0.5);
        if (!it.value().isDouble() || number != qint64(number)) {
            error = QStringLiteral("\"setup\": \"%1\" of \"%2\" is no whole number")
                        .arg(QLatin1String(key), it.key());
            return false;
        }
        values.insert(it.key(), Number(number));
    }
    return true;
}

bool readBrokenReplies(const QJsonObject &object, VirtualSetupConfig &setup, QString &error)
{
    const QJsonObject broken = object.value(QLatin1String("brokenReply")).toObject();
    for (auto it = broken.begin(); it != broken.end(); ++it) {
        // For a value of another type toString is empty and toInt is 0, so both tests fail and it
        // ends in the error. 503 is kept as a status, 200 is refused because it would break
        // nothing.
        if (it.value().toString() == QLatin1String("notJson")) {
            setup.notJson.insert(it.key(), true);
        } else if (const int status = it.value().toInt(0); status >= 100 && status <= 599 && status != 200) {
            setup.replyStatus.insert(it.key(), status);
        } else {
            error = QStringLiteral("\"setup\": the broken reply of \"%1\" is neither \"notJson\" nor an HTTP "
                                   "status other than 200")
                        .arg(it.key());
            return false;
        }
    }
    return true;
}

}   // namespace

std::optional<int> jsonWholeNumber(const QJsonValue &value, int min, int max)
{
    const double number = value.toDouble();
    // The range is checked before the cast, so the number fits an int. With 0..65535, 443 passes
    // while 443.5, 65536 and the text "443" give nothing.
    if (!value.isDouble() || number != std::floor(number) || number < min || number > max)
        return std::nullopt;
    return int(number);
}

std::optional<VirtualSetupConfig> VirtualSetupConfig::fromJson(const QJsonObject &object, QString &error)
{
    VirtualSetupConfig setup;
    setup.address = object.value(QLatin1String("address")).toString(setup.address);
    if (QHostAddress(setup.address).protocol() != QAbstractSocket::IPv4Protocol) {
        error = QStringLiteral("\"setup\": \"address\" is no IPv4 address");
        return std::nullopt;
    }
    const QJsonValue portValue = object.value(QLatin1String("port"));
    // Only an absent port keeps the default; a port of the wrong type is refused rather than
    // replaced.
    const std::optional<int> port =
        portValue.isUndefined() ? std::optional<int>(setup.port) : jsonWholeNumber(portValue, 0, 65535);
    if (!port) {
        error = QStringLiteral("\"setup\": \"port\" must be 0..65535");
        return std::nullopt;
    }
    setup.port = quint16(*port);
    if (!readPerCommand(object, "success", setup.success, error) ||
        !readPerCommand(object, "waitTime", setup.waitTime, error) ||
        !readBrokenReplies(object, setup, error))
        return std::nullopt;
    // A negative count is raised to 0, and a value that is no whole number also counts as 0.
    setup.pendingPolls = qMax(0, object.value(QLatin1String("pendingPolls")).toInt(0));
    const QJsonValue result = object.value(QLatin1String("assocResult"));
    if (result.toString() == QLatin1String("missing"))
        setup.assocResult = std::nullopt;
    else if (result.isDouble())
        setup.assocResult = result.toInt();
    else if (!result.isUndefined()) {
        error = QStringLiteral("\"setup\": \"assocResult\" is neither a number nor \"missing\"");
        return std::nullopt;
    }
    setup.dropFirst = qMax(0, object.value(QLatin1String("dropFirst")).toInt(0));
    setup.changeCertificate = object.value(QLatin1String("changeCertificate")).toBool(false);
    return setup;
}
