/*
 * Watches the USB bus for printers and keeps one record for each printer it accepts. Starting a
 * search connects to the backend's arrival and departure signals, then passes the devices already
 * attached through the same arrival handler. That handler drops repeats, opens the device, checks
 * its IDs against the table, reads its 1284 ID, pipes and URI, and only then stores the record and
 * reports it. The handlers and the start and stop calls share one static state without a lock, so
 * they belong on one thread with a running event loop.
 */
#include "QNUSBDeviceSearch.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "QNUSBDeviceURI.h"

#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// Devices of this vendor are accepted without the table, so they are listed even when the table
// cannot be read.
constexpr uint16_t kMakerVendorID = 0x0D2B;
constexpr uint32_t kControlTimeoutMs = 5000;
// Counted in bytes, before the UTF-8 decoding.
constexpr qsizetype kMaxValueLength = 256;

// A device that fails a check stays in seen but gets no record, so it is not opened again until it
// leaves or a new search starts.
struct SearchState
{
    QNUSBSearchCallbacks callbacks;
    QMetaObject::Connection arrivals;
    QMetaObject::Connection departures;
    std::set<quint64> seen;   // identities handled since the start, accepted or not
    std::vector<std::unique_ptr<QNUSBDeviceRecord>> records;
    bool running = false;
};

SearchState &state()
{
    static SearchState search;
    return search;
}

// SIGINT only writes to a pipe; the search is stopped and the process ended on the main loop.
int interruptPipe[2] = {-1, -1};

// Restricted to write(), which may be called from a signal handler. The pipe does not block, and a
// failed write on a full pipe loses nothing, because one pending byte is enough to wake the
// notifier.
void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
}

// Takes effect once per process and stays in place after the search stops, so a later SIGINT still
// ends the process with status 0. When the pipe cannot be made, the notifier stays null and the
// next start tries again.
void installInterruptHandler()
{
    static QSocketNotifier *notifier = nullptr;
    if (notifier || ::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        QNUSBSearchStop();
        std::exit(0);
    });
    struct sigaction action
    {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

// Scans the whole map because its own lookup is case-sensitive: the formatted key 0x0D2B must also
// find an entry written 0x0d2b.
std::optional<QVariant> lookupCaseInsensitive(const QVariantMap &map, const QString &key)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return std::nullopt;
}

void deviceAdded(const UsbDeviceInfo &device)
{
    SearchState &search = state();
    // The identity is recorded before the checks, so a device that fails one is not retried on a
    // repeated report. While the search is stopped, nothing is inserted.
    if (!search.running || !search.seen.insert(device.identity).second)
        return;
    auto record = std::make_unique<QNUSBDeviceRecord>();
    record->device = device;

    IOReturn status = kIOReturnSuccess;
    std::unique_ptr<UsbDeviceHandle> handle = UsbBackend::instance().open(device.identity, status);
    if (!handle)
        return;
    if (device.vendorID != kMakerVendorID &&
        !QNUSBSearchIsAccepted(device.vendorID, device.productID, QNUSBSearchAcceptedDeviceTable()))
        return;
    record->locationID = device.locationID;
    // The result is ignored: a printer without a readable product string is still listed, with an
    // empty name.
    if (device.productStringIndex != 0)
        QNUSBCopyStringDescriptor(*handle, device.productStringIndex, record->name);

    std::vector<uint8_t> reply(256);
    uint32_t received = 0;
    if (handle->controlRequest({0xA1, 0, 0, 0}, reply, received, kControlTimeoutMs) != kIOReturnSuccess)
        return;
    // Limits the view to the bytes received, so the zero filling of the buffer is not searched.
    const QByteArrayView bytes(reinterpret_cast<const char *>(reply.data()),
                               qsizetype(std::min<size_t>(received, reply.size())));
    const auto make = QNUSBSearchDeviceIDValue(bytes, "MFG:");
    const auto model = QNUSBSearchDeviceIDValue(bytes, "MDL:");
    // Both keys must be there, but an empty value passes: "MFG:;" gives an empty make, not
    // nullopt.
    if (!make || !model)
        return;
    record->make = *make;
    record->model = *model;

    // The pipes are read from the descriptors; the interface is not claimed, so a printer busy
    // with another program is still listed.
    const auto interfaces = handle->interfaces();
    const auto interface0 =
        std::find_if(interfaces.begin(), interfaces.end(),
                     [](const UsbInterfaceInfo &info) { return info.interfaceNumber == 0; });
    if (interface0 == interfaces.end())
        return;
    // The first bulk endpoint in each direction wins. A pipe reference is the position in the list
    // plus one, which leaves 0 for none: bulk endpoints 0x81 and 0x02, in that order, give
    // bulkInPipe 1 and bulkOutPipe 2.
    for (size_t i = 0; i < interface0->endpoints.size(); ++i) {
        const UsbEndpointInfo &endpoint = interface0->endpoints[i];
        if (endpoint.transferType != 2)
            continue;
        if ((endpoint.address & 0x80) && !record->bulkInPipe) {
            record->bulkInPipe = uint8_t(i + 1);
            record->bulkInPacketSize = endpoint.maxPacketSize;
        } else if (!(endpoint.address & 0x80) && !record->bulkOutPipe) {
            record->bulkOutPipe = uint8_t(i + 1);
            record->bulkOutPacketSize = endpoint.maxPacketSize;
        }
    }

    const auto uri = QNUSBCopyDeviceURI(*handle, device.locationID);
    if (!uri)
        return;
    record->deviceURI = *uri;
    // The URI above was the last query that needed the handle. It is released here so that the
    // callback does not run while the search still holds the device.
    handle.reset();
    // The callback gets its own copy: it may stop the search, which frees the list.
    const QNUSBDeviceRecord reported = *record;
    search.records.push_back(std::move(record));
    if (search.callbacks.added)
        search.callbacks.added(reported);
}

void deviceRemoved(const UsbDeviceInfo &device)
{
    SearchState &search = state();
    // Done for rejected devices too, so that one plugged in again under the same identity is
    // examined afresh.
    search.seen.erase(device.identity);
    const auto found = std::find_if(search.records.begin(), search.records.end(), [&](const auto &record) {
        return record->device.identity == device.identity;
    });
    if (found == search.records.end())
        return;
    // Taken out of the list before the callback runs, so the record stays alive even if the
    // callback stops the search and clears the list.
    std::unique_ptr<QNUSBDeviceRecord> record = std::move(*found);
    search.records.erase(found);
    if (search.callbacks.removed)
        search.callbacks.removed(*record);
}

}   // namespace

std::optional<QVariantMap> QNUSBSearchAcceptedDeviceTable()
{
    QString path = Bundle::main().resource(QStringLiteral("QNDeviceSearchID"), QStringLiteral("plist"));
    if (path.isEmpty())
        path = QStringLiteral(":/device/QNDeviceSearchID.plist");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto plist = PropertyList::fromData(file.readAll());
    if (!plist || plist->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return plist->toMap();
}

// Works in two steps: the vendor's entry under "VendorID" names a product table, which is then
// looked up under "ProductID". With "0x1234" mapped to "A", product 0x00AB needs the key "0x00AB"
// in table "A"; its value does not matter.
bool QNUSBSearchIsAccepted(uint16_t vendorID, uint16_t productID, const std::optional<QVariantMap> &table)
{
    if (vendorID == kMakerVendorID)
        return true;
    if (!table)
        return false;
    const auto productTableName = lookupCaseInsensitive(Dict::mapOr(*table, QStringLiteral("VendorID")),
                                                        QString::asprintf("0x%04X", vendorID));
    if (!productTableName)
        return false;
    const auto products =
        Dict::map(Dict::mapOr(*table, QStringLiteral("ProductID")), productTableName->toString());
    if (!products || products->isEmpty())
        return true;
    return lookupCaseInsensitive(*products, QString::asprintf("0x%04X", productID)).has_value();
}

std::optional<QString> QNUSBSearchDeviceIDValue(QByteArrayView reply, QByteArrayView key)
{
    // The first two bytes are the length field, which is skipped and not compared with the size
    // received. After it, "MFG:ACME;MDL:X1;" with the key "MDL:" matches at 9 and gives "X1".
    if (reply.size() < 2)
        return std::nullopt;
    const QByteArrayView text = reply.sliced(2);
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView rest = text.sliced(at + key.size());
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '"' && rest[end] != ';')
        ++end;
    if (end > kMaxValueLength)
        return std::nullopt;
    return QString::fromUtf8(rest.first(end));
}

int QNUSBSearchStart(const QNUSBSearchCallbacks &callbacks)
{
    SearchState &search = state();
    // Ends a running search first; otherwise its connections would stay and every signal would be
    // handled twice.
    QNUSBSearchStop();
    search.callbacks = callbacks;
    // Must be set before the loop below, since deviceAdded ignores devices while it is false. If a
    // callback stops the search during the loop, the remaining devices are skipped for the same
    // reason.
    search.running = true;
    installInterruptHandler();
    UsbBackend &backend = UsbBackend::instance();
    search.arrivals = QObject::connect(&backend, &UsbBackend::deviceArrived, &backend, deviceAdded);
    search.departures = QObject::connect(&backend, &UsbBackend::deviceLeft, &backend, deviceRemoved);
    // Hot-plug reports the present devices only when it first starts; a later search finds them
    // here. Devices seen twice are handled once.
    for (const UsbDeviceInfo &device : backend.devices())
        deviceAdded(device);
    backend.startHotplug();
    return 0;
}

// Drops the records without calling removed for them. Calling it with no search running has no
// effect.
void QNUSBSearchStop()
{
    SearchState &search = state();
    QObject::disconnect(search.arrivals);
    QObject::disconnect(search.departures);
    search.running = false;
    search.seen.clear();
    search.records.clear();
}
