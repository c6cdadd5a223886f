#pragma once
#include "Clock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The rules of the device choice screen: which found devices are listed and how their rows look.

namespace DeviceChoiceFilter {

// "<USB_MFG> <USB_MDL>" of the record is one of the searched model names (exact comparison).
bool doesMatchedModel(const QVariantMap &record, const QStringList &searchModelList);

// The SNMP community of the record's brand: the own-brand community when its "USB_MFG" is the
// brand exactly, else the other brands' one. Each exchange with a device carries it.
QByteArray communityForDevice(const QVariantMap &record, const QString &brandCompany);

// One attempt to read "ActiveIF" at an address with a community: the value (0 when the reply
// lacks it), and the failure flag raised when no valid reply came.
using ActiveIFReader =
    std::function<qint64(const QString &address, const QByteArray &community, bool *connectionFailure)>;
// The SNMP read of "ActiveIF" (a table get of up to two exchanges).
qint64 readActiveIF(const QString &address, const QByteArray &community, bool *connectionFailure);

// Asks the addresses in order, each up to 3 times 20 ms apart; the first attempt that gets a
// reply gives the value. 0 when there is no address or none answered.
qint64 activeIFValue(const QStringList &addresses, const QByteArray &community, const ActiveIFReader &read);

// The longest the interface filter may take for the record: every address its three attempts of
// one snmpGetTableRetry each and the pauses between them, and a second to spare for a busy machine.
Clock::Duration checkTimeLimit(const QVariantMap &record);

// Wireless connection types accept ActiveIF 2 and 3, the others 1.
bool activeIFAccepts(int connectionType, qint64 activeIF);

// The whole interface filter for a network record.
bool checkDeviceIF(const QVariantMap &record, int connectionType, const QString &brandCompany,
                   const ActiveIFReader &read = readActiveIF);

// A row of the device list: "device", "interface" (USB, wired or wireless network), "location"
// (the first address), "note" (the location the device announces) and the record as "qndevice".
QVariantMap deviceRow(const QVariantMap &record, int connectionType);

// The rows of the device list, kept sorted by "device".
class DeviceRows
{
public:
    // Told around every row that goes in or out, so a model over the rows can follow one row at a
    // time.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void rowAboutToBeInserted(qsizetype at) = 0;
        virtual void rowInserted() = 0;
        virtual void rowAboutToBeRemoved(qsizetype at) = 0;
        virtual void rowRemoved() = 0;
        virtual void aboutToBeCleared() = 0;
        virtual void cleared() = 0;
    };
    void setObserver(Observer *observer) { mObserver = observer; }

    // Replaces an equal row of the record (so a repeated report never duplicates it).
    void setServiceToList(const QVariantMap &record, int connectionType);
    // Removes every row equal to the record's row.
    void removeServiceFromList(const QVariantMap &record, int connectionType);
    void clear();
    const QList<QVariantMap> &list() const { return rows; }

private:
    void removeRow(const QVariantMap &row);

    QList<QVariantMap> rows;
    Observer *mObserver = nullptr;
};

}   // namespace DeviceChoiceFilter
