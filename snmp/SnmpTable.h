#pragma once
#include "SnmpEngine.h"

#include <QVariantMap>
#include <cstdint>
#include <optional>

// Request tables: row i names the identifier of varbind i and column i says under which key and
// through which converter its value goes into the result dictionary.

struct QnOID
{
    uint16_t valueType;   // 2 INTEGER, 4 OCTET STRING
    uint16_t reserved;
    SnmpObjectId oid;   // length and capacity both hold the element count
};

struct QnTableColumn;
// Stores the varbind's value under the column's key: 0 when stored, 1 when the type does not suit.
using QnColumnConverter = int (*)(QVariantMap *result, const QnTableColumn *column,
                                  const SnmpVarBind *varBind, void *context);

struct QnTableColumn
{
    const char *keyName;   // UTF-8, zero-terminated
    QnColumnConverter converter;
};

struct QnTableDesc
{
    QnOID *oids;
    int32_t rowCount;   // at most 20
    QnTableColumn *columns;
};

int columnToInteger(QVariantMap *result, const QnTableColumn *column, const SnmpVarBind *varBind,
                    void *context);
int columnToString(QVariantMap *result, const QnTableColumn *column, const SnmpVarBind *varBind,
                   void *context);

// One GetRequest for the table. The dictionary holds every converted row plus "Connection" =
// "Network" and "IPaddress" = host. The connection-failure flag is set (never cleared) when no
// valid reply to this request came; a device error goes to errorStatus/errorIndex (each optional).
// The request carries `community`, or the process-wide community when it is null.
std::optional<QVariantMap> snmpGetTable(const QnTableDesc *table, const char *host, bool *connectionFailure,
                                        int32_t *errorStatus, int32_t *errorIndex,
                                        const char *community = nullptr);
// How many times snmpGetTableRetry and snmpSetTableRetry ask.
inline constexpr int kSnmpTableRetryAttempts = 2;

// snmpGetTable up to kSnmpTableRetryAttempts times, back to back; the first dictionary wins.
std::optional<QVariantMap> snmpGetTableRetry(const QnTableDesc *table, const char *host,
                                             bool *connectionFailure, int32_t *errorStatus,
                                             int32_t *errorIndex, const char *community = nullptr);

// One SetRequest with the values found under the columns' keys: numbers for INTEGER rows, data or
// text (sent as UTF-8) for OCTET STRING rows. A row without a usable value, or values that do not
// fit in 1500 bytes together, send nothing and answer none without raising the flag. The
// community as for snmpGetTable.
std::optional<QVariantMap> snmpSetTable(const QnTableDesc *table, const char *host, bool *connectionFailure,
                                        const QVariantMap *values, const char *community = nullptr);
std::optional<QVariantMap> snmpSetTableRetry(const QnTableDesc *table, const char *host,
                                             bool *connectionFailure, const QVariantMap *values,
                                             const char *community = nullptr);
