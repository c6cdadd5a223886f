#pragma once
#include "SnmpTable.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Information types: the value kind of an identifier.
enum QNInformationType : int
{
    QNInformationTypeInteger = 1,   // INTEGER, a 32-bit signed number
    QNInformationTypeString = 2,    // OCTET STRING, a string
};

// Reads and writes a device's management values by dotted identifier strings. Results are keyed
// by the identifier strings the caller passed. An instance keeps only the community its requests
// carry, so exchanges with devices of different brands may run on several threads at once.
class QNSNMPController
{
public:
    // Requests carry the process-wide community as it is when each is sent.
    QNSNMPController() = default;
    // Requests carry `community` whatever the process-wide one is meanwhile.
    explicit QNSNMPController(const QByteArray &community) : requestCommunity(community) {}

    // Element storage of one row: room for 255 sub-identifiers plus one.
    static constexpr int kElementCapacity = 256;

    // Table builders: 0 on success, 1 when any row was bad (every row is still visited). Each
    // row's oid.subIds must point at kElementCapacity elements. A component that is not a decimal
    // number of 0..65535 makes its row bad instead of naming another object.
    int makeQnOIDWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                               QnOID *makeQnOID);
    int makeQnOIDWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                               QnOID *makeQnOID, int countOID);
    // The columns' keys point into keyStorage, which must outlive the table.
    int makeQnTableColumnWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                                       QnTableColumn *makeQnTableColumn, QByteArrayList &keyStorage);
    // makeQnTableDesc's oids and columns must point at countOID rows and columns.
    int makeQnTableDescWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                                     QnTableDesc *makeQnTableDesc, int countOID, QByteArrayList &keyStorage);
    int makeQnTableDescWithObjectIDs(const QStringList &objectIDs, const QList<int> &informationTypes,
                                     QnTableDesc *makeQnTableDesc, QByteArrayList &keyStorage);

    // Writes one value (an integer for type 1, a string for type 2), up to tryNum attempts of two
    // exchanges each, one second apart.
    bool setDeviceInformationsWithObjectID(const QString &objectID, int informationType,
                                           const QVariant &setValue, const QString &ipAddress, int tryNum);
    bool setDeviceInformationsWithObjectID(const QString &objectID, int informationType,
                                           const QVariant &setValue, const QString &ipAddress);

    // The values keyed by identifier, or nullopt. The flag is only ever raised (by the exchanges),
    // so pass one that is false: nullopt with the flag false means the device answered but refused.
    std::optional<QVariantMap> getDeviceInformationsWithObjectIDs(const QStringList &objectIDs,
                                                                  const QList<int> &informationTypes,
                                                                  const QString &ipAddress,
                                                                  bool *connectionErrorStatus);
    // The same, also handing out the device's error-status and error-index (for diagnostics).
    std::optional<QVariantMap> getDeviceInformationsWithObjectIDs(const QStringList &objectIDs,
                                                                  const QList<int> &informationTypes,
                                                                  const QString &ipAddress,
                                                                  bool *connectionErrorStatus,
                                                                  int32_t *errorStatus, int32_t *errorIndex);
    std::optional<QVariant> getDeviceInformationWithObjectID(const QString &objectID, int informationType,
                                                             const QString &ipAddress,
                                                             bool *connectionErrorStatus);

private:
    // The text for the engine: null for the process-wide community.
    const char *community() const { return requestCommunity ? requestCommunity->constData() : nullptr; }

    std::optional<QByteArray> requestCommunity;
};

// Make the own-brand or the other-brand community the community of all later requests that name
// none of their own.
void setSNMPRWCommunityStringForQNAsIs();
void setSNMPRWCommunityStringForOem();
