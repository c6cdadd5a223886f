#pragma once
#include "DeviceChoiceFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

// A device the user names by its host name or address, for one that discovery did not find. It is
// asked over SNMP for its IEEE 1284 device ID (the standard printer port monitor object) and then
// checked like the listed devices: a searched model whose active interface is the chosen kind.
namespace DeviceByAddress {

// A host name (letters, digits and hyphens in dot-separated labels, the last one not all digits)
// or an IPv4 or IPv6 address, with no port, scheme, path or surrounding space.
bool isHostOrAddress(const QString &text);

// The numeric addresses of a host name (a few at most); empty when it does not resolve. Blocks on
// the resolver.
QStringList resolve(const QString &hostName);

// The device ID at an address asked with a community; nullopt without a reply.
using DeviceIDReader =
    std::function<std::optional<QString>(const QString &address, const QByteArray &community)>;
// The SNMP read of the device ID.
std::optional<QString> readDeviceID(const QString &address, const QByteArray &community);

// The network record of a device at these addresses, named by its device ID's make and model, to
// be printed to over the raw port the listed devices announce.
QVariantMap deviceRecord(const QString &host, const QStringList &addresses, const QString &deviceID);

enum class Verdict
{
    Found,             // a searched model on the chosen kind of network: `record` is its record
    NotResolved,       // the host name has no address
    NoAnswer,          // nothing answered at the address
    OtherModel,        // it answered, but is not one of the searched models
    OtherConnection,   // a searched model, connected by the other kind of network
};
struct Answer
{
    Verdict verdict;
    QVariantMap record;   // also set for OtherModel and OtherConnection, for the message
};

// Everything the assistant asks: resolve, read the device ID (with the other brands' community,
// then the own brand's), then the model and interface filters. Blocks: run it off the main thread.
Answer askDevice(const QString &hostOrAddress, const QStringList &searchModelList, int connectionType,
                 const QString &brandCompany, const DeviceIDReader &readID = readDeviceID,
                 const DeviceChoiceFilter::ActiveIFReader &readInterface = DeviceChoiceFilter::readActiveIF,
                 const std::function<QStringList(const QString &hostName)> &resolver = resolve);

// askDevice on a worker thread; `done` gets the answer on the main thread, and is not called
// when `context` is gone by then. Nobody waits for the worker, so the program never hangs on a
// silent device.
void askDeviceInBackground(QObject *context, const QString &hostOrAddress, const QStringList &searchModelList,
                           int connectionType, const QString &brandCompany, std::function<void(Answer)> done);

}   // namespace DeviceByAddress
