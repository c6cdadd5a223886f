// ondara-probe snmp: one SNMP get or set through the device information facade, printed as JSON.
#include "Commands.h"
#include "QNSNMPController.h"
#include "Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Options are first lifted out of the arguments, wherever they stand, and what remains is read by
// position as verb, address and operands. get() asks the controller for a list of objects; set()
// builds a one-row, one-column table description and writes a single value through it. Community
// and port are process-wide, so they have to be settled before either one runs. A failed request
// is also printed as JSON on standard output, with status 1, while a usage error prints no JSON
// and ends with status 2.
const char usage[] = "usage: ondara-probe snmp get ADDRESS OID [OID...] [--type int|string ...]\n"
                     "       ondara-probe snmp set ADDRESS OID int|string VALUE\n"
                     "       options: --community own|oem, --community-file FILE, --port PORT\n";

int usageError()
{
    std::fputs(usage, stderr);
    return 2;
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

// Takes the options out of the arguments; false on a malformed one. The community is never taken
// from the command line itself, where other users could read it: it is a configured one or read
// from a file.
bool applyOptions(QStringList &arguments, QList<int> &types)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Anything starting with two dashes is taken as an option, even in the place of a value to
        // set. A negative number such as -5 has one dash and stays an operand.
        if (!argument.startsWith(QLatin1String("--"))) {
            rest << argument;
            continue;
        }
        if (i + 1 >= arguments.size())
            return false;
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--type")) {
            if (!typeOf(value))
                return false;
            // Types are collected in the order given and matched to the OIDs by position later,
            // not by where they stand on the command line.
            types << typeOf(value);
        } else if (argument == QLatin1String("--community")) {
            if (value == QLatin1String("own"))
                setSNMPRWCommunityStringForQNAsIs();
            else if (value == QLatin1String("oem"))
                setSNMPRWCommunityStringForOem();
            else
                return false;
        } else if (argument == QLatin1String("--community-file")) {
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            // The engine keeps the pointer for the rest of the process.
            static QByteArray community;
            // Trimming drops the line ending, which would otherwise become part of the community.
            // The pointer has to be passed on after this assignment, because assigning can replace
            // the array's buffer.
            community = file.readLine().trimmed();
            snmpSetCommunity(community.constData());
        } else if (argument == QLatin1String("--port")) {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return false;
            QVariantMap values = Settings::instance().values();
            values.insert(QStringLiteral("SnmpPort"), int(port));
            Settings::instance().setValues(values);
        } else {
            return false;
        }
    }
    arguments = rest;
    return true;
}

// Without an error-status the field is JSON null, which keeps "not known" apart from a reported 0.
QJsonObject failure(bool connectionFailure, std::optional<int32_t> errorStatus)
{
    return QJsonObject{
        {QStringLiteral("connectionFailure"), connectionFailure},
        {QStringLiteral("errorStatus"), errorStatus ? QJsonValue(*errorStatus) : QJsonValue()}};
}

int get(const QString &address, const QStringList &ids, QList<int> types)
{
    // Missing types count as string: three OIDs with one "--type int" are read as int, string,
    // string. More types than OIDs is a usage error.
    while (types.size() < ids.size())
        types << QNInformationTypeString;
    if (types.size() > ids.size())
        return usageError();
    QNSNMPController controller;
    bool connectionFailure = false;
    int32_t errorStatus = 0;
    const auto result = controller.getDeviceInformationsWithObjectIDs(ids, types, address, &connectionFailure,
                                                                      &errorStatus, nullptr);
    if (!result) {
        print(failure(connectionFailure, errorStatus));
        return 1;
    }
    print(QJsonObject::fromVariantMap(*result));
    return 0;
}

int set(const QString &address, const QString &id, const QString &typeName, const QString &text)
{
    const int type = typeOf(typeName);
    if (!type)
        return usageError();
    bool ok = true;
    // `ok` starts as true and only the integer branch can clear it, so "12x" is refused as an int
    // but accepted as a string.
    const QVariant value = type == QNInformationTypeInteger ? QVariant(text.toInt(&ok)) : QVariant(text);
    if (!ok)
        return usageError();

    QNSNMPController controller;
    QnOID row{};
    uint16_t elements[QNSNMPController::kElementCapacity];
    // The description points at row, column and the elements buffer, all local to this function,
    // so they have to stay in scope until the set call below has returned.
    row.oid.subIds = elements;
    QnTableColumn column{};
    QnTableDesc desc{&row, 1, &column};
    QByteArrayList keys;
    if (controller.makeQnTableDescWithObjectIDs({id}, {type}, &desc, keys) != 0)
        return usageError();
    // A string is handed over as its UTF-8 bytes instead of a QString; an integer keeps the value
    // parsed above. The map's key is the OID exactly as typed, the same text the description was
    // built from.
    const QVariantMap values{{id, type == QNInformationTypeString ? QVariant(text.toUtf8()) : value}};
    bool connectionFailure = false;
    const QByteArray host = address.toUtf8();
    const auto result = snmpSetTableRetry(&desc, host.constData(), &connectionFailure, &values);
    if (!result) {
        // The device's error-status is not reported on the set path.
        print(failure(connectionFailure, std::nullopt));
        return 1;
    }
    QVariantMap echoed = *result;
    // These two entries are not the value that was set, so they are taken out before the result is
    // printed.
    echoed.remove(QStringLiteral("Connection"));
    echoed.remove(QStringLiteral("IPaddress"));
    print(QJsonObject::fromVariantMap(echoed));
    return 0;
}

}   // namespace

int runSnmpCommand(const QStringList &arguments)
{
    QStringList rest = arguments;
    QList<int> types;
    // Has to come before applyOptions(): it sets the default, which --community or
    // --community-file may then replace. Called afterwards, it would undo their choice.
    setSNMPRWCommunityStringForQNAsIs();
    // Three operands are the minimum for both verbs: the verb, the address and one OID.
    if (!applyOptions(rest, types) || rest.size() < 3)
        return usageError();
    const QString verb = rest.takeFirst();
    const QString address = rest.takeFirst();
    if (verb == QLatin1String("get"))
        return get(address, rest, types);
    // A set names its type as an operand, so exactly OID, type and value must remain and any
    // --type is refused.
    if (verb == QLatin1String("set") && rest.size() == 3 && types.isEmpty())
        return set(address, rest.at(0), rest.at(1), rest.at(2));
    return usageError();
}
