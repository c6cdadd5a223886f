#include "DeviceChoiceFilter.h"

#include "Clock.h"
#include "Dictionary.h"
#include "Localization.h"
#include "QNDevice.h"
#include "QNSNMPController.h"
#include "SnmpCommunity.h"
#include "SnmpTable.h"
#include "WizardSequence.h"

#include <algorithm>

namespace {

const QString kActiveIFOID = QStringLiteral("1.3.6.1.4.1.9417.2.4.4.1240.1.2.0");
const QString kActiveIF = QStringLiteral("ActiveIF");
constexpr int kActiveIFAttempts = 3;
constexpr Clock::Duration kAttemptPause = std::chrono::milliseconds(20);
// One attempt is one snmpGetTableRetry.
constexpr Clock::Duration kLongestAttempt = kSnmpTableRetryAttempts * kSnmpAnswerWait;
constexpr Clock::Duration kCheckSlack = std::chrono::seconds(1);

const QString kRowDevice = QStringLiteral("device");
const QString kRowInterface = QStringLiteral("interface");
const QString kRowLocation = QStringLiteral("location");
const QString kRowNote = QStringLiteral("note");
const QString kRowQNDevice = QStringLiteral("qndevice");

// The record's addresses as text, in their order.
QStringList recordAddresses(const QVariantMap &record)
{
    QStringList addresses;
    for (const QVariant &address : Dict::list(record, QNDeviceKey::ipAddressList).value_or(QVariantList()))
        if (Dict::isString(address))
            addresses.append(address.toString());
    return addresses;
}

}   // namespace

namespace DeviceChoiceFilter {

bool doesMatchedModel(const QVariantMap &record, const QStringList &searchModelList)
{
    // Both values go into one arg() call, so a "%2" inside the maker name is not taken as a place
    // to fill.
    const QString name = QStringLiteral("%1 %2").arg(Dict::stringOr(record, QNDeviceKey::usbMFG),
                                                     Dict::stringOr(record, QNDeviceKey::usbMDL));
    return searchModelList.contains(name, Qt::CaseSensitive);
}

QByteArray communityForDevice(const QVariantMap &record, const QString &brandCompany)
{
    return Dict::stringOr(record, QNDeviceKey::usbMFG) == brandCompany ? snmpCommunityForQNAsIs()
                                                                       : snmpCommunityForOem();
}

qint64 readActiveIF(const QString &address, const QByteArray &community, bool *connectionFailure)
{
    QNSNMPController controller;
    QnOID oid{};
    // The OID points into this local buffer, and the table points at the OID and the column, so
    // all of them must stay in scope until the table read has returned.
    uint16_t elements[QNSNMPController::kElementCapacity] = {};
    oid.oid.subIds = elements;
    QnTableColumn column{};
    QnTableDesc table{&oid, 1, &column};
    QByteArrayList keys;
    // On this early return the caller's flag is left as it was. activeIFValue sets it to false
    // beforehand and so takes the 0 as a final answer.
    if (controller.makeQnOIDWithObjectIDs({kActiveIFOID}, {QNInformationTypeInteger}, &oid, 1) != 0)
        return 0;
    controller.makeQnTableColumnWithObjectIDs({kActiveIF}, {QNInformationTypeInteger}, &column, keys);
    bool failure = false;
    const std::optional<QVariantMap> reply = snmpGetTableRetry(&table, address.toUtf8().constData(), &failure,
                                                               nullptr, nullptr, community.constData());
    // The flag is what separates a 0 for a missing reply from a 0 for a reply without the value.
    if (connectionFailure)
        *connectionFailure = failure;
    return reply ? Dict::intOr(*reply, kActiveIF) : 0;
}

qint64 activeIFValue(const QStringList &addresses, const QByteArray &community, const ActiveIFReader &read)
{
    qint64 value = 0;
    for (const QString &address : addresses) {
        for (int attempt = 0; attempt < kActiveIFAttempts; ++attempt) {
            if (attempt > 0)
                Clock::current().sleepFor(kAttemptPause);
            bool failure = false;
            value = read(address, community, &failure);
            if (!failure)
                return value;
        }
    }
    return 0;
}

Clock::Duration checkTimeLimit(const QVariantMap &record)
{
    const auto addresses = std::max<qsizetype>(1, recordAddresses(record).size());
    return addresses * (kActiveIFAttempts * kLongestAttempt + (kActiveIFAttempts - 1) * kAttemptPause) +
           kCheckSlack;
}

bool activeIFAccepts(int connectionType, qint64 activeIF)
{
    if (connectionType == ConnectionWirelessLAN || connectionType == ConnectionWirelessOption)
        return activeIF == 2 || activeIF == 3;
    // 0, the value for no answer, fits neither branch, so a silent device is refused for every
    // connection type.
    return activeIF == 1;
}

bool checkDeviceIF(const QVariantMap &record, int connectionType, const QString &brandCompany,
                   const ActiveIFReader &read)
{
    return activeIFAccepts(connectionType, activeIFValue(recordAddresses(record),
                                                         communityForDevice(record, brandCompany), read));
}

QVariantMap deviceRow(const QVariantMap &record, int connectionType)
{
    const bool usb = connectionType == ConnectionUSB;
    QString location;
    if (!usb) {
        const QVariantList addresses =
            Dict::list(record, QNDeviceKey::ipAddressList).value_or(QVariantList());
        if (!addresses.isEmpty() && Dict::isString(addresses.first()))
            location = addresses.first().toString();
    }
    // The interface filter let only devices on the chosen kind of network through.
    const bool wireless =
        connectionType == ConnectionWirelessLAN || connectionType == ConnectionWirelessOption;
    QString interface = QStringLiteral("USB");
    if (!usb)
        interface = wireless ? Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_CONNECTION_WIRELESS"),
                                                  "Wireless network")
                             : Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_CONNECTION_WIRED"),
                                                  "Wired network");
    return {
        {kRowDevice, Dict::stringOr(record, QNDeviceKey::displayName)},
        {kRowLocation, location},
        {kRowInterface, interface},
        // Where the device says it stands; a USB record's location is this computer's name.
        {kRowNote, usb ? QString() : Dict::stringOr(record, QNDeviceKey::location)},
        {kRowQNDevice, record},
    };
}

namespace {

QString rowName(const QVariantMap &row)
{
    return row.value(kRowDevice).toString();
}

}   // namespace

void DeviceRows::setServiceToList(const QVariantMap &record, int connectionType)
{
    if (record.isEmpty())
        return;
    const QVariantMap row = deviceRow(record, connectionType);
    // Removal comes before the search for the insertion point, because it shifts later rows and
    // would make an index taken earlier wrong.
    removeRow(row);
    const QString name = rowName(row);
    // upper_bound places the new row behind rows of the same name: with A, B, B, D in the list, a
    // new B goes in at index 3.
    const auto at = std::upper_bound(rows.cbegin(), rows.cend(), name,
                                     [](const QString &n, const QVariantMap &r) { return n < rowName(r); });
    const qsizetype index = at - rows.cbegin();
    if (mObserver)
        mObserver->rowAboutToBeInserted(index);
    rows.insert(index, row);
    if (mObserver)
        mObserver->rowInserted();
}

void DeviceRows::removeServiceFromList(const QVariantMap &record, int connectionType)
{
    if (record.isEmpty())
        return;
    removeRow(deviceRow(record, connectionType));
}

void DeviceRows::removeRow(const QVariantMap &row)
{
    // Equal rows have equal names, and the rows are sorted by name: only that stretch is compared.
    const QString name = rowName(row);
    const auto first =
        std::lower_bound(rows.cbegin(), rows.cend(), name,
                         [](const QVariantMap &r, const QString &n) { return rowName(r) < n; });
    // An index is kept instead of the iterator, since removing from the list invalidates
    // iterators.
    qsizetype index = first - rows.cbegin();
    while (index < rows.size() && rowName(rows.at(index)) == name) {
        // Rows are compared whole, including the record, so two devices that share a display name
        // but differ elsewhere stay apart.
        if (rows.at(index) != row) {
            ++index;
            continue;
        }
        if (mObserver)
            mObserver->rowAboutToBeRemoved(index);
        // The index is not advanced here, because the next row slides into this place. With A, B,
        // B and both B rows equal to the given one, index 1 is removed twice.
        rows.removeAt(index);
        if (mObserver)
            mObserver->rowRemoved();
    }
}

void DeviceRows::clear()
{
    if (mObserver)
        mObserver->aboutToBeCleared();
    rows.clear();
    if (mObserver)
        mObserver->cleared();
}

}   // namespace DeviceChoiceFilter
