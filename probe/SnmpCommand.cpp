// ondara-probe snmp: one SNMP get or set through the device information facade, printed as JSON.
// A failure prints {"connectionFailure", "errorStatus"} on standard output (the error-status is
// null unless the device answered with one) and says what happened on standard error.
#include "Commands.h"
#include "QNSNMPController.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

namespace {

const char usage[] = "usage: ondara-probe snmp get ADDRESS OID [OID...] [--type int|string ...]\n"
                     "       ondara-probe snmp set ADDRESS OID int|string VALUE|--value-file FILE\n"
                     "       options: --community own|oem, --community-file FILE, --port PORT\n"
                     "       (FILE may be - for standard input)\n";

int usageError(const QString &reason)
{
    return usageFailure("snmp", reason, usage);
}

void print(const QJsonObject &object)
{
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// 0 stands for an unknown name and callers test the result as a truth value, so both type
// constants have to be non-zero.
int typeOf(const QString &name)
{
    if (name == QLatin1String("int"))
        return QNInformationTypeInteger;
    if (name == QLatin1String("string"))
        return QNInformationTypeString;
    return 0;
}

// Dotted decimal components of 0..65535, the form the facade sends, at most 128 of them (SNMP's
// limit).
bool isObjectId(const QString &text)
{
    const QStringList components = text.split(QLatin1Char('.'));
    if (components.size() > 128)
        return false;
    for (const QString &component : components) {
        bool ok = false;
        if (component.isEmpty() || !component.front().isDigit() || component.toUInt(&ok) > 65535 || !ok)
            return false;
    }
    return true;
}

struct Request
{
    QStringList positional;
    QList<int> types;
    std::optional<QString> valueFile;
};

// Takes the options out of the arguments; a sentence saying what is wrong with a malformed one.
// The community is never taken from the command line itself, where other users could read it: it
// is a configured one or read from a file.
std::optional<QString> applyOptions(const QStringList &arguments, Request &request)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            request.positional << argument;
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(argument);
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--type")) {
            if (!typeOf(value))
                return QStringLiteral("--type wants int or string, not %1").arg(value);
            request.types << typeOf(value);
        } else if (argument == QLatin1String("--community")) {
            if (value == QLatin1String("own"))
                setSNMPRWCommunityStringForQNAsIs();
            else if (value == QLatin1String("oem"))
                setSNMPRWCommunityStringForOem();
            else
                return QStringLiteral("--community wants own or oem, not %1").arg(value);
        } else if (argument == QLatin1String("--community-file")) {
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot read the community from %1").arg(value);
            // The engine keeps the pointer for the rest of the process.
            static QByteArray community;
            community = file.readLine().trimmed();
            snmpSetCommunity(community.constData());
        } else if (argument == QLatin1String("--port")) {
            const std::optional<quint16> port = portNumber(value);
            if (!port)
                return QString::fromLatin1(kPortRange);
            QVariantMap values = Settings::instance().values();
            values.insert(QStringLiteral("SnmpPort"), int(*port));
            Settings::instance().setValues(values);
        } else if (argument == QLatin1String("--value-file")) {
            request.valueFile = value;
        } else {
            return QStringLiteral("unknown option %1").arg(argument);
        }
    }
    return std::nullopt;
}

// Prints the failure object and says on standard error what happened; `answered` is the sentence
// for an answer that came but gave no result.
int failure(const QString &address, bool connectionFailure, std::optional<int32_t> errorStatus,
            int32_t errorIndex, const QElapsedTimer &clock, const char *answered)
{
    print(
        QJsonObject{{QStringLiteral("connectionFailure"), connectionFailure},
                    {QStringLiteral("errorStatus"), errorStatus ? QJsonValue(*errorStatus) : QJsonValue()}});
    const SnmpFailure reason = snmpLastFailure();
    const QString peer = QStringLiteral("%1:%2").arg(address).arg(
        Settings::instance().integer(QStringLiteral("SnmpPort"), 161));
    QString sentence;
    if (errorStatus)
        sentence = QStringLiteral("%1 refused the request: error-status %2 at varbind %3")
                       .arg(peer)
                       .arg(*errorStatus)
                       .arg(errorIndex);
    else if (reason == SnmpFailure::NoAnswer)
        sentence = QStringLiteral("no answer from %1 after %2 s")
                       .arg(peer)
                       .arg(std::lround(clock.elapsed() / 1000.0));
    else if (reason == SnmpFailure::BadAnswer)
        sentence = QStringLiteral("the answer from %1 cannot be decoded").arg(peer);
    else if (reason != SnmpFailure::None)
        sentence =
            QStringLiteral("nothing sent to %1: %2").arg(peer, QString::fromLatin1(snmpFailureText(reason)));
    else
        sentence = QString::fromLatin1(answered).arg(peer);
    return operationFailure("snmp", sentence);
}

int get(const QString &address, const QStringList &ids, QList<int> types)
{
    while (types.size() < ids.size())
        types << QNInformationTypeString;
    if (types.size() > ids.size())
        return usageError(QStringLiteral("more --type options than identifiers"));
    QNSNMPController controller;
    bool connectionFailure = false;
    int32_t errorStatus = 0;
    int32_t errorIndex = 0;
    QElapsedTimer clock;
    clock.start();
    const auto result = controller.getDeviceInformationsWithObjectIDs(ids, types, address, &connectionFailure,
                                                                      &errorStatus, &errorIndex);
    if (!result) {
        // The facade's error-status is the device's only when a reply came.
        const bool deviceError =
            !connectionFailure && snmpLastFailure() == SnmpFailure::None && errorStatus != 0;
        return failure(address, connectionFailure, deviceError ? std::optional(errorStatus) : std::nullopt,
                       errorIndex, clock, "the answer from %1 does not hold the values asked for");
    }
    print(QJsonObject::fromVariantMap(*result));
    return 0;
}

int set(const QString &address, const QString &id, const QString &typeName, const QString &text)
{
    const int type = typeOf(typeName);
    if (!type)
        return usageError(QStringLiteral("the value type is int or string, not %1").arg(typeName));
    bool ok = true;
    const QVariant value = type == QNInformationTypeInteger ? QVariant(text.toInt(&ok)) : QVariant(text);
    if (!ok)
        return usageError(QStringLiteral("not a 32-bit integer: %1").arg(text));

    QNSNMPController controller;
    QnOID row{};
    uint16_t elements[QNSNMPController::kElementCapacity];
    row.oid.subIds = elements;
    QnTableColumn column{};
    QnTableDesc desc{&row, 1, &column};
    QByteArrayList keys;
    if (controller.makeQnTableDescWithObjectIDs({id}, {type}, &desc, keys) != 0)
        return usageError(QStringLiteral("not an object identifier: %1").arg(id));
    const QVariantMap values{{id, type == QNInformationTypeString ? QVariant(text.toUtf8()) : value}};
    bool connectionFailure = false;
    const QByteArray host = address.toUtf8();
    QElapsedTimer clock;
    clock.start();
    const auto result = snmpSetTableRetry(&desc, host.constData(), &connectionFailure, &values);
    if (!result) {
        // The device's error-status is not reported on the set path.
        return failure(address, connectionFailure, std::nullopt, 0, clock,
                       "%1 refused the value or answered for another object");
    }
    QVariantMap echoed = *result;
    echoed.remove(QStringLiteral("Connection"));
    echoed.remove(QStringLiteral("IPaddress"));
    print(QJsonObject::fromVariantMap(echoed));
    return 0;
}

}   // namespace

int runSnmpCommand(const QStringList &arguments)
{
    Request request;
    setSNMPRWCommunityStringForQNAsIs();
    if (const std::optional<QString> wrong = applyOptions(arguments, request))
        return usageError(*wrong);
    QStringList &rest = request.positional;
    if (rest.size() < 3)
        return usageError(rest.size() < 2 ? QStringLiteral("get or set and an address are needed")
                                          : QStringLiteral("no object identifier given"));
    const QString verb = rest.takeFirst();
    const QString address = rest.takeFirst();
    if (verb != QLatin1String("get") && verb != QLatin1String("set"))
        return usageError(QStringLiteral("unknown action '%1'").arg(verb));
    for (const QString &id : verb == QLatin1String("get") ? rest : rest.mid(0, 1))
        if (!isObjectId(id))
            return usageError(QStringLiteral("not an object identifier: %1").arg(id));
    if (verb == QLatin1String("get")) {
        if (request.valueFile)
            return usageError(QStringLiteral("--value-file belongs to set"));
        return get(address, rest, request.types);
    }
    if (!request.types.isEmpty())
        return usageError(QStringLiteral("set takes its type after the identifier, not as --type"));
    if (request.valueFile) {
        if (rest.size() != 2)
            return usageError(QStringLiteral("set wants OID and TYPE with --value-file, and no VALUE"));
        const std::optional<QString> value = readFirstLine(*request.valueFile);
        if (!value)
            return usageError(QStringLiteral("cannot read the value from %1").arg(*request.valueFile));
        return set(address, rest.at(0), rest.at(1), *value);
    }
    if (rest.size() != 3)
        return usageError(QStringLiteral("set wants OID, TYPE and VALUE (or --value-file FILE)"));
    return set(address, rest.at(0), rest.at(1), rest.at(2));
}
