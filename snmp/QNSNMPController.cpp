/*
 * Translates dotted identifier strings into the row and column tables of the SNMP engine and runs
 * the set and get exchanges on them. Each request owns a RequestTable, which the builders fill:
 * first the identifiers with their value types, then the keys and converters under which results
 * come back. A table with any bad row is not sent. The exchanges themselves, with their retries,
 * are done by snmpSetTableRetry and snmpGetTableRetry, which receive the instance's community or
 * null for the process-wide one.
 */
#include "QNSNMPController.h"

#include "Clock.h"
#include "Log.h"
#include "SnmpCommunity.h"

#include <array>
#include <vector>

namespace {

const QString kOIDElementCountInvalid = QStringLiteral("! OID element count is invalid");
const QString kOIDElementInvalid = QStringLiteral("! OID element is invalid");
const QString kUnknownInformationType = QStringLiteral("! Detect Unknown InformationType");

// Gives the type code for a row, or nullopt for an unknown information type. It must accept the
// same types as converterOf, since a row needs both.
std::optional<uint16_t> valueTypeOf(int informationType)
{
    switch (informationType) {
    case QNInformationTypeInteger:
        return uint16_t(SnmpValueType::Integer);
    case QNInformationTypeString:
        return uint16_t(SnmpValueType::OctetString);
    default:
        return std::nullopt;
    }
}

// A null result marks an unknown type, which the column builder reports as a bad row.
QnColumnConverter converterOf(int informationType)
{
    switch (informationType) {
    case QNInformationTypeInteger:
        return columnToInteger;
    case QNInformationTypeString:
        return columnToString;
    default:
        return nullptr;
    }
}

// A component of a dotted identifier: decimal digits only, 0..65535.
std::optional<uint16_t> component(const QString &text)
{
    // An empty part comes from a leading, trailing or doubled dot, as in \"1..3\". The limit of
    // five characters keeps the number far below the range of uint, so toUInt cannot overflow;
    // \"123456\" is refused here.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // Checked by hand because toUInt would also take a sign or surrounding blanks.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const uint value = text.toUInt();
    // Five digits can still be too many: 65535 passes and 65536 is refused.
    if (value > 0xFFFF)
        return std::nullopt;
    return uint16_t(value);
}

// Rows, columns, element storage and keys of one request table.
struct RequestTable
{
    // All three vectors get their final size here, because the descriptor and the rows keep raw
    // pointers into them. They must not be resized afterwards, and a copy of the table would still
    // point at the storage of the one it was copied from.
    explicit RequestTable(int rows) : oids(size_t(rows)), columns(size_t(rows)), elements(size_t(rows))
    {
        for (int i = 0; i < rows; ++i)
            oids[size_t(i)].oid.subIds = elements[size_t(i)].data();
        // The row count starts at 0 and is set by makeQnTableDescWithObjectIDs.
        desc = QnTableDesc{oids.data(), 0, columns.data()};
    }
    std::vector<QnOID> oids;
    std::vector<QnTableColumn> columns;
    std::vector<std::array<uint16_t, QNSNMPController::kElementCapacity>> elements;
    QByteArrayList keys;
    QnTableDesc desc;
};

}   // namespace

int QNSNMPController::makeQnOIDWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                                             QnOID *makeQnOID)
{
    return makeQnOIDWithObjectIDs(objectIDs, informationTypes, makeQnOID, int(objectIDs.size()));
}

int QNSNMPController::makeQnOIDWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                                             QnOID *makeQnOID, int countOID)
{
    // countOID may be smaller than the lists, in which case only the leading entries are used, but
    // it may not exceed either of them. A count of 0 succeeds without touching a row.
    if (!makeQnOID || countOID < 0 || countOID > objectIDs.size() || countOID > informationTypes.size())
        return 1;
    int result = 0;
    for (int i = 0; i < countOID; ++i) {
        QnOID &row = makeQnOID[i];
        const QStringList parts = objectIDs.at(i).split(QLatin1Char('.'));
        row.reserved = 0;
        // The length stays 0 unless every component proves valid, so a bad row never carries a
        // shortened identifier that would name another object.
        row.oid.length = 0;
        row.oid.capacity = 0;
        // At most 255 components are accepted: 255 pass and 256 are refused, although the storage
        // would hold them.
        if (parts.size() >= kElementCapacity) {
            qnLog(kOIDElementCountInvalid);
            result = 1;
        } else {
            bool valid = true;
            // Stops at the first bad component. Those before it are already stored, but the zero
            // length keeps them out of use.
            for (qsizetype j = 0; j < parts.size() && valid; ++j) {
                const std::optional<uint16_t> value = component(parts.at(j));
                if (value)
                    row.oid.subIds[j] = *value;
                valid = value.has_value();
            }
            if (valid) {
                row.oid.length = uint16_t(parts.size());
                row.oid.capacity = uint16_t(parts.size());
            } else {
                qnLog(kOIDElementInvalid);
                result = 1;
            }
        }
        // Checked even when the identifier was bad, so one pass logs both kinds of error for a
        // row.
        const std::optional<uint16_t> valueType = valueTypeOf(informationTypes.at(i));
        row.valueType = valueType.value_or(0);
        if (!valueType) {
            qnLog(kUnknownInformationType);
            result = 1;
        }
    }
    return result;
}

int QNSNMPController::makeQnTableColumnWithObjectIDs(const QStringList &objectIDs,
                                                     const QList<int> &informationTypes,
                                                     QnTableColumn *makeQnTableColumn,
                                                     QByteArrayList &keyStorage)
{
    // Lists of unequal length are cut to the shorter one here, without an error; callers that need
    // equal lengths check them beforehand.
    const qsizetype rows = qMin(objectIDs.size(), informationTypes.size());
    if (!makeQnTableColumn)
        return 1;
    // Drops the keys of an earlier build, so columns filled from the same storage before must no
    // longer be used.
    keyStorage.clear();
    keyStorage.reserve(rows);
    int result = 0;
    for (qsizetype i = 0; i < rows; ++i) {
        keyStorage.append(objectIDs.at(i).toUtf8());
        // The column borrows the bytes held by keyStorage. Taking the pointer from the stored
        // element, not from a temporary, is what keeps it valid after this statement.
        makeQnTableColumn[i].keyName = keyStorage.last().constData();
        makeQnTableColumn[i].converter = converterOf(informationTypes.at(i));
        if (!makeQnTableColumn[i].converter) {
            qnLog(kUnknownInformationType);
            result = 1;
        }
    }
    return result;
}

int QNSNMPController::makeQnTableDescWithObjectIDs(const QStringList &objectIDs,
                                                   const QList<int> &informationTypes,
                                                   QnTableDesc *makeQnTableDesc, int countOID,
                                                   QByteArrayList &keyStorage)
{
    // Tested before anything is written, so a refused call leaves the descriptor as it was.
    if (!makeQnTableDesc || countOID < 0 || countOID > objectIDs.size() || countOID > informationTypes.size())
        return 1;
    const QStringList ids = objectIDs.mid(0, countOID);
    const QList<int> types = informationTypes.mid(0, countOID);
    makeQnTableDesc->rowCount = countOID;
    // The columns are built only when all identifiers are good. On a failure here the row count is
    // already set, while the columns and keyStorage are untouched.
    if (const int result = makeQnOIDWithObjectIDs(ids, types, makeQnTableDesc->oids, countOID))
        return result;
    return makeQnTableColumnWithObjectIDs(ids, types, makeQnTableDesc->columns, keyStorage);
}

int QNSNMPController::makeQnTableDescWithObjectIDs(const QStringList &objectIDs,
                                                   const QList<int> &informationTypes,
                                                   QnTableDesc *makeQnTableDesc, QByteArrayList &keyStorage)
{
    return makeQnTableDescWithObjectIDs(objectIDs, informationTypes, makeQnTableDesc, int(objectIDs.size()),
                                        keyStorage);
}

bool QNSNMPController::setDeviceInformationsWithObjectID(const QString &objectID, int informationType,
                                                         const QVariant &setValue, const QString &ipAddress)
{
    // Five attempts unless the caller gives a number.
    return setDeviceInformationsWithObjectID(objectID, informationType, setValue, ipAddress, 5);
}

bool QNSNMPController::setDeviceInformationsWithObjectID(const QString &objectID, int informationType,
                                                         const QVariant &setValue, const QString &ipAddress,
                                                         int tryNum)
{
    if (objectID.isNull() || ipAddress.isNull())
        return false;
    const QByteArray host = ipAddress.toUtf8();

    QVariantMap values;
    // Stays 0 when the type is unknown or a string type comes with a value that is not a QString.
    // The table builder refuses type 0, so no request is sent and the result is false.
    int type = 0;
    if (informationType == QNInformationTypeString && setValue.typeId() == QMetaType::QString) {
        // The key is the identifier string itself, the same text the table's column carries as its
        // key name.
        values.insert(objectID, setValue.toString().toUtf8());
        type = QNInformationTypeString;
    } else if (informationType == QNInformationTypeInteger) {
        // Keeps the low 32 bits and reads them as signed: 3000000000 is written as -1294967296, so
        // unsigned values keep their bit pattern.
        values.insert(objectID, int(int32_t(uint32_t(uint64_t(setValue.toLongLong())))));
        type = QNInformationTypeInteger;
    }
    if (tryNum < 1)
        return false;

    for (int attempt = 0; attempt < tryNum; ++attempt) {
        // Built anew for each attempt, so nothing an earlier exchange may have left in the rows is
        // carried over.
        RequestTable table(1);
        if (makeQnTableDescWithObjectIDs({objectID}, {type}, &table.desc, table.keys) == 0) {
            // Only the exchange's result decides about another attempt; the flag is there because
            // the call wants one.
            bool connectionFailure = false;
            if (snmpSetTableRetry(&table.desc, host.constData(), &connectionFailure, &values, community()))
                return true;
        }
        // The pause follows the last failed attempt as well, so five failures add five seconds to
        // the time of the exchanges.
        Clock::current().sleepFor(std::chrono::seconds(1));
    }
    return false;
}

std::optional<QVariantMap>
QNSNMPController::getDeviceInformationsWithObjectIDs(const QStringList &objectIDs,
                                                     const QList<int> &informationTypes,
                                                     const QString &ipAddress, bool *connectionErrorStatus)
{
    return getDeviceInformationsWithObjectIDs(objectIDs, informationTypes, ipAddress, connectionErrorStatus,
                                              nullptr, nullptr);
}

std::optional<QVariantMap> QNSNMPController::getDeviceInformationsWithObjectIDs(
    const QStringList &objectIDs, const QList<int> &informationTypes, const QString &ipAddress,
    bool *connectionErrorStatus, int32_t *errorStatusOut, int32_t *errorIndexOut)
{
    // The connection flag is required because the outcome is judged by it below. This return and
    // the next one leave the flag and both error outputs unchanged.
    if (ipAddress.isNull() || !connectionErrorStatus || objectIDs.size() != informationTypes.size())
        return std::nullopt;
    RequestTable table(int(objectIDs.size()));
    if (makeQnTableDescWithObjectIDs(objectIDs, informationTypes, &table.desc, int(objectIDs.size()),
                                     table.keys) != 0)
        return std::nullopt;

    const QByteArray host = ipAddress.toUtf8();
    // Both start at 1, so values the exchange does not fill in count as a failure, not as success.
    int32_t errorStatus = 1;
    int32_t errorIndex = 1;
    std::optional<QVariantMap> result = snmpGetTableRetry(
        &table.desc, host.constData(), connectionErrorStatus, &errorStatus, &errorIndex, community());
    // Handed out before the result is judged, so the caller also gets them when the answer is
    // refused.
    if (errorStatusOut)
        *errorStatusOut = errorStatus;
    if (errorIndexOut)
        *errorIndexOut = errorIndex;
    // The flag is the caller's own, so one that was already true on entry makes even a good answer
    // come back as nullopt.
    if (*connectionErrorStatus || !result || errorStatus != 0 || errorIndex != 0)
        return std::nullopt;
    // Removes the two entries that are not identifiers, leaving the map keyed by what the caller
    // asked for.
    result->remove(QStringLiteral("Connection"));
    result->remove(QStringLiteral("IPaddress"));
    return result;
}

std::optional<QVariant> QNSNMPController::getDeviceInformationWithObjectID(const QString &objectID,
                                                                           int informationType,
                                                                           const QString &ipAddress,
                                                                           bool *connectionErrorStatus)
{
    const std::optional<QVariantMap> result =
        getDeviceInformationsWithObjectIDs({objectID}, {informationType}, ipAddress, connectionErrorStatus);
    // Looks for the key first, because value() would return an invalid QVariant for a missing one
    // and hide the difference from an answer.
    if (!result || !result->contains(objectID))
        return std::nullopt;
    return result->value(objectID);
}

void setSNMPRWCommunityStringForQNAsIs()
{
    // The text behind the pointer is interned, so it stays valid until the program ends even if
    // the setting changes later.
    snmpSetCommunity(snmpCommunityForQNAsIs());
}

void setSNMPRWCommunityStringForOem()
{
    snmpSetCommunity(snmpCommunityForOem());
}
