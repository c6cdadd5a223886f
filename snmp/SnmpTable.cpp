/*
 * Reads or writes a table of SNMP values with one request and turns the reply into a dictionary.
 * Get and set take the same path: check the table, copy its identifiers, fill one varbind per row,
 * take a request id, exchange, then convert the reply row by row against the caller's untouched
 * table. The message only points into locals of the call, so those must outlive both the exchange
 * and the conversion. Calls share the request counter and the last failure reason; the retry
 * variants repeat the whole path until a dictionary comes back.
 */
#include "SnmpTable.h"

#include "Dictionary.h"
#include "QNCFDictionaryUtility.h"

#include <QStringDecoder>
#include <cstring>

namespace {

constexpr uint16_t kNameCapacity = 256;

// Per-call copies of the rows' identifiers. The request is encoded from them and the reply's names
// are decoded into them, so a reply never rewrites the caller's table.
struct RequestNames
{
    // Each id points into storage of the same object, so a copied or moved RequestNames would
    // still refer to the old one.
    SnmpObjectId ids[kSnmpMaxVarBinds];
    uint16_t storage[kSnmpMaxVarBinds][kNameCapacity];

    bool copyFrom(const QnTableDesc &table)
    {
        for (int i = 0; i < table.rowCount; ++i) {
            const SnmpObjectId &row = table.oids[i].oid;
            // Lengths count 16-bit sub-identifiers, not bytes. An empty identifier passes even
            // with a null pointer, which is why the copy below is skipped for it.
            if (row.length > kNameCapacity || row.length > row.capacity || (row.length > 0 && !row.subIds))
                return false;
            if (row.length > 0)
                std::memcpy(storage[i], row.subIds, row.length * sizeof(uint16_t));
            // The capacity is that of the local buffer, not the row's, so a reply may bring a
            // longer name than the one asked for.
            ids[i] = SnmpObjectId{row.length, kNameCapacity, storage[i]};
        }
        return true;
    }
    // Meaningful only after the exchange, when ids hold the reply's names; before it they equal
    // the table's by construction.
    bool answers(int i, const SnmpObjectId &row) const
    {
        return ids[i].length == row.length &&
               (row.length == 0 ||
                std::memcmp(ids[i].subIds, row.subIds, row.length * sizeof(uint16_t)) == 0);
    }
};

// Also starts the request's failure reason afresh; more rows than one message carries is one.
bool usableTable(const QnTableDesc *table)
{
    // A null table or a negative count is refused as well, but leaves the reason at None.
    const bool fits = !table || table->rowCount <= kSnmpMaxVarBinds;
    snmpSetLastFailure(fits ? SnmpFailure::None : SnmpFailure::TooManyValues);
    return fits && table && table->rowCount >= 0 && (table->rowCount == 0 || (table->oids && table->columns));
}

void raise(bool *flag)
{
    if (flag)
        *flag = true;
}

// Runs every row's converter over the reply. A row the reply does not answer (missing, another
// identifier, a type its converter refuses) drops the dictionary gathered so far.
std::optional<QVariantMap> convertRows(const QnTableDesc &table, const SnmpMessage &reply,
                                       const RequestNames &names, const char *host)
{
    if (table.rowCount == 0)
        return std::nullopt;
    std::optional<QVariantMap> result;
    for (int i = 0; i < table.rowCount; ++i) {
        // A refused row does not end the loop: the next row starts a new dictionary. With three
        // rows and row 1 refused, the result holds row 2 alone; with row 2 refused there is no
        // result.
        if (!result)
            result.emplace();
        const QnTableColumn &column = table.columns[i];
        // The bound comes first because a reply may carry fewer varbinds than the table has rows.
        // Reply and table are matched by position, so the right identifier at another index does
        // not count.
        const bool converted = i < reply.varBindCount && names.answers(i, table.oids[i].oid) &&
                               column.converter &&
                               column.converter(&*result, &column, &reply.varBinds[i], nullptr) == 0;
        if (!converted)
            result.reset();
    }
    if (result) {
        QNCFDictionaryUtilityAddCString(&*result, "Connection", "Network");
        QNCFDictionaryUtilityAddCString(&*result, "IPaddress", host);
    }
    return result;
}

}   // namespace

int columnToInteger(QVariantMap *result, const QnTableColumn *column, const SnmpVarBind *varBind, void *)
{
    if (!result || !column || !column->keyName || !varBind || varBind->type != SnmpValueType::Integer)
        return 1;
    // Keeps the low 32 bits and reads them as signed: 4294967295 is stored as -1.
    QNCFDictionaryUtilityAddNumber(result, column->keyName, int32_t(uint32_t(uint64_t(varBind->integer))));
    return 0;
}

int columnToString(QVariantMap *result, const QnTableColumn *column, const SnmpVarBind *varBind, void *)
{
    if (!result || !column || !column->keyName || !varBind || varBind->type != SnmpValueType::OctetString)
        return 1;
    // One byte more than the longest value copied, so the terminator fits even after a value was
    // cut to the area size.
    char text[kSnmpValueAreaSize + 1];
    size_t length = 0;
    if (const SnmpOctets *octets = varBind->octets; octets && octets->bytes) {
        length = octets->length < kSnmpValueAreaSize ? octets->length : kSnmpValueAreaSize;
        std::memcpy(text, octets->bytes, length);
    }
    text[length] = '\0';
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text ends at the first zero byte: the four bytes A, B, 0, C give "AB".
    QString value = decoder.decode(QByteArrayView(text, qsizetype(std::strlen(text))));
    // Malformed UTF-8 still counts as stored, so it does not make convertRows drop the other rows.
    if (decoder.hasError())
        value = QString(QLatin1String(""));
    QNCFDictionaryUtilityAddValue(result, column->keyName, value);
    return 0;
}

std::optional<QVariantMap> snmpGetTable(const QnTableDesc *table, const char *host, bool *connectionFailure,
                                        int32_t *errorStatus, int32_t *errorIndex, const char *community)
{
    SnmpMessage message;
    // usableTable must run first: it guards the dereference of table and resets the failure
    // reason.
    if (!usableTable(table) || snmpInitMessage(&message, table->rowCount, community) != SnmpResultOk)
        return std::nullopt;
    RequestNames names;
    if (!names.copyFrom(*table)) {
        raise(connectionFailure);
        return std::nullopt;
    }
    uint8_t values[kSnmpValueAreaSize] = {};
    SnmpOctets octets[kSnmpMaxVarBinds];
    for (int i = 0; i < table->rowCount; ++i) {
        octets[i] = SnmpOctets{uint16_t(kSnmpValueAreaSize), uint16_t(kSnmpValueAreaSize), values};
        message.varBinds[i].name = &names.ids[i];
        message.varBinds[i].octets = &octets[i];
    }
    // Tested before an id is taken; the connection flag stays as it was, since nothing was sent.
    if (!host)
        return std::nullopt;
    message.pduType = SnmpPduGetRequest;
    // Every attempt takes a new id, so a late answer to an earlier attempt is not mistaken for
    // this one's.
    message.requestId = snmpRequestCounter.fetch_add(1);

    // The exchange takes only the reply to this request's id.
    if (snmpExchange(&message, host) != SnmpResultOk) {
        raise(connectionFailure);
        return std::nullopt;
    }
    // The device did answer, so the connection flag is not raised here.
    if (message.errorStatus != 0) {
        if (errorStatus)
            *errorStatus = message.errorStatus;
        if (errorIndex)
            *errorIndex = message.errorIndex;
        return std::nullopt;
    }
    if (errorStatus)
        *errorStatus = 0;
    if (errorIndex)
        *errorIndex = message.errorIndex;
    return convertRows(*table, message, names, host);
}

std::optional<QVariantMap> snmpGetTableRetry(const QnTableDesc *table, const char *host,
                                             bool *connectionFailure, int32_t *errorStatus,
                                             int32_t *errorIndex, const char *community)
{
    // Any empty result is retried, a device error included. Outputs carry over between attempts:
    // the flag raised by the first stays set even when the second succeeds.
    for (int attempt = 0; attempt < kSnmpTableRetryAttempts; ++attempt)
        if (std::optional<QVariantMap> result =
                snmpGetTable(table, host, connectionFailure, errorStatus, errorIndex, community))
            return result;
    return std::nullopt;
}

std::optional<QVariantMap> snmpSetTable(const QnTableDesc *table, const char *host, bool *connectionFailure,
                                        const QVariantMap *values, const char *community)
{
    SnmpMessage message;
    if (!usableTable(table) || !values ||
        snmpInitMessage(&message, table->rowCount, community) != SnmpResultOk)
        return std::nullopt;
    RequestNames names;
    if (!names.copyFrom(*table)) {
        raise(connectionFailure);
        return std::nullopt;
    }
    uint8_t area[kSnmpValueAreaSize] = {};
    SnmpOctets octets[kSnmpMaxVarBinds];
    // Strings are packed one after another: values of 5 and 3 bytes take offsets 0 to 4 and 5 to
    // 7, leaving used at 8.
    size_t used = 0;
    for (int i = 0; i < table->rowCount; ++i) {
        SnmpVarBind &varBind = message.varBinds[i];
        varBind.name = &names.ids[i];
        varBind.type = SnmpValueType(table->oids[i].valueType);
        const std::optional<QVariant> value =
            QNCFDictionaryUtilityGetValue(values, table->columns[i].keyName);
        if (!value)
            return std::nullopt;
        if (varBind.type == SnmpValueType::Integer) {
            if (!Dict::isNumber(*value))
                return std::nullopt;
            // Wider numbers are cut to their low 32 bits, so 4294967295 is sent as -1.
            varBind.integer = int32_t(uint32_t(uint64_t(value->toLongLong())));
            octets[i] = SnmpOctets{0, uint16_t(kSnmpValueAreaSize - used), area + used};
        } else if (varBind.type == SnmpValueType::OctetString) {
            QByteArray bytes;
            if (value->typeId() == QMetaType::QByteArray)
                bytes = value->toByteArray();
            else if (Dict::isString(*value))
                bytes = value->toString().toUtf8();
            else
                return std::nullopt;
            // Keeps used within the area, so the unsigned subtraction cannot wrap. An empty value
            // still fits when the area is full.
            if (size_t(bytes.size()) > kSnmpValueAreaSize - used)
                return std::nullopt;
            std::memcpy(area + used, bytes.constData(), size_t(bytes.size()));
            octets[i] = SnmpOctets{uint16_t(bytes.size()), uint16_t(kSnmpValueAreaSize - used), area + used};
            used += size_t(bytes.size());
        } else {
            return std::nullopt;
        }
        varBind.octets = &octets[i];
    }
    if (!host)
        return std::nullopt;
    message.pduType = SnmpPduSetRequest;
    message.requestId = snmpRequestCounter.fetch_add(1);

    // The exchange takes only the reply to this request's id.
    if (snmpExchange(&message, host) != SnmpResultOk) {
        raise(connectionFailure);
        return std::nullopt;
    }
    // Without error outputs, a caller cannot tell a device's refusal from an unusable value by the
    // result and flag alone.
    if (message.errorStatus != 0)
        return std::nullopt;
    // The dictionary is built from the values in the reply, not from those passed in.
    return convertRows(*table, message, names, host);
}

std::optional<QVariantMap> snmpSetTableRetry(const QnTableDesc *table, const char *host,
                                             bool *connectionFailure, const QVariantMap *values,
                                             const char *community)
{
    // A repeat sends the whole set again, so a device whose first reply was lost may receive the
    // same values twice.
    for (int attempt = 0; attempt < kSnmpTableRetryAttempts; ++attempt)
        if (std::optional<QVariantMap> result =
                snmpSetTable(table, host, connectionFailure, values, community))
            return result;
    return std::nullopt;
}
