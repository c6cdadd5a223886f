/*
 * Converts the typed messages of the virtual bus to CBOR maps and back, for requests as well as
 * replies and events. The encoders build a map and stamp it with an operation or a status. The
 * decoders read through Fields, which remembers a failure so that a whole message can be read
 * before the result is tested once. Sequence numbers are set and read apart from this, and
 * settle() fits a transfer's reply to its request.
 */
#include "VirtualBusProtocol.h"

#include <QCborArray>
#include <QCborValue>
#include <algorithm>
#include <utility>

namespace VirtualBus {

namespace {

// The view does not own the text, which is fine for the string literals and table entries used
// here.
constexpr QLatin1StringView name(const char *text)
{
    return QLatin1StringView(text);
}

// The operations by their names on the wire.
// clang-format off
constexpr std::pair<Op, const char *> kOpNames[] = {
    {Op::List, "list"},           {Op::Open, "open"},             {Op::Close, "close"},
    {Op::Configuration, "configuration"}, {Op::Interfaces, "interfaces"}, {Op::Control, "control"},
    {Op::Claim, "claim"},         {Op::Release, "release"},       {Op::AltSetting, "altsetting"},
    {Op::Bulk, "bulk"},           {Op::ClearHalt, "clearhalt"},   {Op::Subscribe, "subscribe"},
    {Op::Admin, "admin"},
};
// Used in both directions, by nameOf() for sending and valueOf() for receiving. An action without
// an entry here cannot be read back.
constexpr std::pair<AdminAction, const char *> kAdminActions[] = {
    {AdminAction::Attach, "attach"}, {AdminAction::Detach, "detach"},
    {AdminAction::Hold, "hold"},     {AdminAction::Free, "free"},
};
// clang-format on

template <class Value, size_t N>
const char *nameOf(const std::pair<Value, const char *> (&names)[N], Value value)
{
    for (const auto &[candidate, text] : names)
        if (candidate == value)
            return text;
    return "";
}

// The match is exact, including case. A missing value, one that is not a string and an unknown
// name all give nullopt.
template <class Value, size_t N>
std::optional<Value> valueOf(const std::pair<Value, const char *> (&names)[N], const QCborValue &text)
{
    if (text.isString())
        for (const auto &[value, candidate] : names)
            if (text.toString() == name(candidate))
                return value;
    return std::nullopt;
}

// Works on its own copy of the fields and adds the operation last, so an "op" already among them
// would be replaced.
QCborMap withOp(Op op, QCborMap fields = {})
{
    fields.insert(name("op"), name(nameOf(kOpNames, op)));
    return fields;
}

QCborMap withStatus(IOReturn status, QCborMap fields = {})
{
    // The status travels as a signed number: kIOReturnNoDevice, 0xE00002C0, is sent as -536870208.
    // The unsigned form 3758097088 would fail the range check for IOReturn on the receiving side.
    fields.insert(name("status"), status);
    return fields;
}

// Reads the fields of one received map. A field that is missing, of the wrong type or out of its
// range marks the whole reading as failed; its value is then the type's zero.
class Fields
{
public:
    explicit Fields(const QCborMap &map) : map(map) {}

    bool has(const char *key) const { return map.contains(name(key)); }

    template <class T>
    T integer(const char *key)
    {
        const QCborValue value = map.value(name(key));
        // A missing key gives an undefined value, which is no integer either. The range test
        // refuses instead of wrapping: 70000 read as uint16_t fails and does not become 4464.
        if (!value.isInteger() || !std::in_range<T>(value.toInteger())) {
            valid = false;
            return T{};
        }
        return T(value.toInteger());
    }

    QByteArray bytes(const char *key, qsizetype maxSize)
    {
        const QCborValue value = map.value(name(key));
        // A size equal to maxSize is still accepted.
        if (!value.isByteArray() || value.toByteArray().size() > maxSize) {
            valid = false;
            return {};
        }
        return value.toByteArray();
    }

    QString text(const char *key, qsizetype maxSize)
    {
        const QCborValue value = map.value(name(key));
        // The size counts UTF-16 units of the decoded string, not bytes on the wire.
        if (!value.isString() || value.toString().size() > maxSize) {
            valid = false;
            return {};
        }
        return value.toString();
    }

    QCborArray array(const char *key, qsizetype maxSize)
    {
        const QCborValue value = map.value(name(key));
        // An array over the limit is returned empty, so a caller's loop over it does not run at
        // all, while the failure stays recorded for ok().
        if (!value.isArray() || value.toArray().size() > maxSize) {
            valid = false;
            return {};
        }
        return value.toArray();
    }

    QCborMap subMap(const char *key)
    {
        const QCborValue value = map.value(name(key));
        valid = valid && value.isMap();
        return value.toMap();
    }

    // Folds the result of reading a nested value into this reading.
    bool check(bool nestedValid) { return valid = valid && nestedValid; }

    bool ok() const { return valid; }

private:
    // A reference, so the map must outlive this object. Decoders of nested values therefore keep
    // the map in a local variable first.
    const QCborMap &map;
    bool valid = true;
};

QCborMap encodeDevice(const UsbDeviceInfo &device)
{
    // The 32-bit location ID is widened before it is stored, so that one with its top bit set
    // stays positive and passes the uint32_t check in decodeDevice().
    return QCborMap{{name("identity"), qint64(device.identity)},
                    {name("vendorID"), device.vendorID},
                    {name("productID"), device.productID},
                    {name("locationID"), qint64(device.locationID)},
                    {name("manufacturerIndex"), device.manufacturerStringIndex},
                    {name("productIndex"), device.productStringIndex},
                    {name("serialIndex"), device.serialNumberStringIndex}};
}

bool decodeDevice(const QCborValue &value, UsbDeviceInfo &device)
{
    const QCborMap map = value.toMap();
    Fields fields(map);
    device.identity = fields.integer<quint64>("identity");
    device.vendorID = fields.integer<uint16_t>("vendorID");
    device.productID = fields.integer<uint16_t>("productID");
    device.locationID = fields.integer<uint32_t>("locationID");
    device.manufacturerStringIndex = fields.integer<uint8_t>("manufacturerIndex");
    device.productStringIndex = fields.integer<uint8_t>("productIndex");
    device.serialNumberStringIndex = fields.integer<uint8_t>("serialIndex");
    // For a value that is not a map, toMap() gave an empty map and the fields failed already;
    // isMap() states the requirement outright. The device may be partly filled when this is false.
    return value.isMap() && fields.ok();
}

QCborArray encodeInterfaces(const std::vector<UsbInterfaceInfo> &interfaces)
{
    QCborArray array;
    for (const UsbInterfaceInfo &interface : interfaces) {
        QCborArray endpoints;
        // The positions carry the meaning here, so this order must stay in step with
        // decodeEndpoint().
        for (const UsbEndpointInfo &endpoint : interface.endpoints)
            endpoints.append(QCborArray{endpoint.address, endpoint.transferType, endpoint.maxPacketSize,
                                        endpoint.interval});
        array.append(QCborMap{{name("number"), interface.interfaceNumber},
                              {name("alternate"), interface.alternateSetting},
                              {name("class"), interface.interfaceClass},
                              {name("subclass"), interface.interfaceSubClass},
                              {name("protocol"), interface.interfaceProtocol},
                              {name("endpoints"), endpoints}});
    }
    return array;
}

// An endpoint is the array [address, transfer type, max packet size, interval].
bool decodeEndpoint(const QCborValue &value, UsbEndpointInfo &endpoint)
{
    const QCborArray fields = value.toArray();
    if (!value.isArray() || fields.size() != 4)
        return false;
    // The types are checked first because toInteger() gives 0 for a value that is not a number,
    // which would pass the range checks below.
    for (const QCborValue &field : fields)
        if (!field.isInteger())
            return false;
    const auto byte = [&](qsizetype i) { return std::in_range<uint8_t>(fields.at(i).toInteger()); };
    // Only the packet size may need 16 bits: [129, 2, 512, 0] is accepted as endpoint 0x81, bulk,
    // 512 bytes, whereas 512 in another position is refused.
    if (!byte(0) || !byte(1) || !byte(3) || !std::in_range<uint16_t>(fields.at(2).toInteger()))
        return false;
    endpoint = {uint8_t(fields.at(0).toInteger()), uint8_t(fields.at(1).toInteger()),
                uint16_t(fields.at(2).toInteger()), uint8_t(fields.at(3).toInteger())};
    return true;
}

bool decodeInterface(const QCborValue &value, UsbInterfaceInfo &interface)
{
    const QCborMap map = value.toMap();
    Fields fields(map);
    interface.interfaceNumber = fields.integer<uint8_t>("number");
    interface.alternateSetting = fields.integer<uint8_t>("alternate");
    interface.interfaceClass = fields.integer<uint8_t>("class");
    interface.interfaceSubClass = fields.integer<uint8_t>("subclass");
    interface.interfaceProtocol = fields.integer<uint8_t>("protocol");
    // An element is added before it is decoded, and the loop goes on after a bad one. The list is
    // meaningful only if the function returns true; kMaxEndpoints bounds the work.
    for (const QCborValue &item : fields.array("endpoints", kMaxEndpoints))
        fields.check(decodeEndpoint(item, interface.endpoints.emplace_back()));
    return value.isMap() && fields.ok();
}

}   // namespace

std::optional<Op> opOf(const QCborMap &message)
{
    return valueOf(kOpNames, message.value(name("op")));
}

std::optional<qint64> sequenceOf(const QCborMap &message)
{
    const QCborValue value = message.value(name("seq"));
    // The nullopt for a missing or non-integer number compares unequal to any sequence, so send()
    // needs no separate test for it.
    return value.isInteger() ? std::optional(value.toInteger()) : std::nullopt;
}

void setSequence(QCborMap &message, qint64 sequence)
{
    // Added after encoding, which keeps the encoders independent of the connection's state.
    message.insert(name("seq"), sequence);
}

QCborMap encode(const ListRequest &)
{
    return withOp(Op::List);
}

QCborMap encode(const OpenRequest &request)
{
    return withOp(Op::Open, {{name("identity"), qint64(request.identity)}});
}

QCborMap encode(const HandleRequest &request)
{
    // One struct serves closing, configuration and interface queries, so the operation comes from
    // the request and not from its type.
    return withOp(request.op, {{name("handle"), request.handle}});
}

QCborMap encode(const InterfaceRequest &request)
{
    return withOp(request.op,
                  {{name("handle"), request.handle}, {name("interface"), request.interfaceNumber}});
}

QCborMap encode(const AltSettingRequest &request)
{
    return withOp(Op::AltSetting, {{name("handle"), request.handle},
                                   {name("interface"), request.interfaceNumber},
                                   {name("alternate"), request.alternateSetting}});
}

QCborMap encode(const ClearHaltRequest &request)
{
    return withOp(Op::ClearHalt, {{name("handle"), request.handle}, {name("endpoint"), request.endpoint}});
}

QCborMap encode(const TransferRequest &request)
{
    QCborMap message{{name("handle"), request.handle}, {name("timeout"), qint64(request.timeoutMs)}};
    // The presence of a setup packet is what makes this a control transfer; the same test picks
    // the operation at the end. A bulk transfer names its endpoint instead.
    if (request.setup) {
        message.insert(name("requestType"), request.setup->requestType);
        message.insert(name("request"), request.setup->request);
        message.insert(name("value"), request.setup->value);
        message.insert(name("index"), request.setup->index);
    } else {
        message.insert(name("endpoint"), request.endpoint);
    }
    // Just one of the two is sent. A bulk read of 512 bytes from endpoint 0x81 carries "endpoint"
    // 129 and "length" 512 but no "data".
    if (request.in())
        message.insert(name("length"), qint64(request.length));
    else
        message.insert(name("data"), request.data);
    return withOp(request.setup ? Op::Control : Op::Bulk, message);
}

QCborMap encode(const SubscribeRequest &)
{
    return withOp(Op::Subscribe);
}

QCborMap encode(const AdminRequest &request)
{
    return withOp(Op::Admin, {{name("action"), name(nameOf(kAdminActions, request.action))},
                              {name("device"), request.device}});
}

bool decode(const QCborMap &message, OpenRequest &request)
{
    Fields fields(message);
    request.identity = fields.integer<quint64>("identity");
    return fields.ok();
}

bool decode(const QCborMap &message, HandleRequest &request)
{
    Fields fields(message);
    // The fallback only fills the field. The result depends on the handle alone, so a caller that
    // must know the operation was recognised has to ask opOf().
    request.op = opOf(message).value_or(Op::Close);
    request.handle = fields.integer<qint64>("handle");
    return fields.ok();
}

bool decode(const QCborMap &message, InterfaceRequest &request)
{
    Fields fields(message);
    request.op = opOf(message).value_or(Op::Claim);
    request.handle = fields.integer<qint64>("handle");
    request.interfaceNumber = fields.integer<uint8_t>("interface");
    return fields.ok();
}

bool decode(const QCborMap &message, AltSettingRequest &request)
{
    Fields fields(message);
    request.handle = fields.integer<qint64>("handle");
    request.interfaceNumber = fields.integer<uint8_t>("interface");
    request.alternateSetting = fields.integer<uint8_t>("alternate");
    return fields.ok();
}

bool decode(const QCborMap &message, ClearHaltRequest &request)
{
    Fields fields(message);
    request.handle = fields.integer<qint64>("handle");
    request.endpoint = fields.integer<uint8_t>("endpoint");
    return fields.ok();
}

bool decode(const QCborMap &message, TransferRequest &request)
{
    Fields fields(message);
    request.handle = fields.integer<qint64>("handle");
    request.timeoutMs = fields.integer<uint32_t>("timeout");
    // This comes before the size limit and the direction are worked out, since the limit depends
    // on whether setup is filled.
    if (opOf(message) == Op::Control)
        request.setup =
            UsbControlRequest{fields.integer<uint8_t>("requestType"), fields.integer<uint8_t>("request"),
                              fields.integer<uint16_t>("value"), fields.integer<uint16_t>("index")};
    else
        request.endpoint = fields.integer<uint8_t>("endpoint");
    // A control transfer's data stage holds at most 0xFFFF bytes.
    const uint32_t maxLength = request.setup ? 0xFFFF : kMaxTransfer;
    if (request.in())
        request.length = fields.integer<uint32_t>("length");
    else
        request.data = fields.bytes("data", maxLength);
    // Sent data was bounded by bytes() above; this bounds the length asked for. A control read of
    // 65536 bytes is refused, while one of 65535 passes.
    return fields.check(request.length <= maxLength);
}

bool decode(const QCborMap &message, AdminRequest &request)
{
    Fields fields(message);
    const std::optional<AdminAction> action = valueOf(kAdminActions, message.value(name("action")));
    // Attach is a placeholder for an unknown action and is not meant to be carried out: the check
    // below makes the decoding fail.
    request.action = action.value_or(AdminAction::Attach);
    request.device = fields.text("device", kMaxNameLength);
    return fields.check(action.has_value());
}

// Makes the byte count and the data agree with the request, whatever the reply claimed. A read of
// 64 bytes answered with 100 keeps the first 64 and reports 64; one answered with 20 reports 20. A
// write of 10 bytes reported as 12 is cut to 10.
TransferReply settle(const TransferRequest &request, TransferReply reply)
{
    if (request.in()) {
        reply.data.truncate(qsizetype(request.length));
        // The count sent along with a read is ignored in favour of the bytes that are really
        // there.
        reply.transferred = uint32_t(reply.data.size());
    } else {
        reply.data.clear();
        reply.transferred = std::min(reply.transferred, request.requested());
    }
    return reply;
}

QCborMap encode(const StatusReply &reply)
{
    return withStatus(reply.status);
}

QCborMap encode(const ListReply &reply)
{
    QCborArray devices;
    for (const UsbDeviceInfo &device : reply.devices)
        devices.append(encodeDevice(device));
    // The list is written whatever the status is; the decoder looks at it only after a success.
    return withStatus(reply.status, {{name("devices"), devices}});
}

QCborMap encode(const OpenReply &reply)
{
    return withStatus(reply.status, {{name("handle"), reply.handle}});
}

QCborMap encode(const ConfigurationReply &reply)
{
    return withStatus(reply.status, {{name("value"), reply.value}});
}

QCborMap encode(const InterfacesReply &reply)
{
    return withStatus(reply.status, {{name("interfaces"), encodeInterfaces(reply.interfaces)}});
}

QCborMap encode(const TransferReply &reply)
{
    // Both fields are written because the reply does not know the direction. The decoder picks the
    // one that matches its request.
    return withStatus(reply.status,
                      {{name("data"), reply.data}, {name("transferred"), qint64(reply.transferred)}});
}

QCborMap encode(const Event &event)
{
    // Events reuse the "op" key, but their names are not in kOpNames, so opOf() gives nullopt for
    // them.
    return QCborMap{{name("op"), name(event.arrived ? "arrived" : "left")},
                    {name("device"), encodeDevice(event.device)}};
}

QCborMap encodeSubscribed()
{
    return QCborMap{{name("op"), name("subscribed")}};
}

bool decode(const QCborMap &message, StatusReply &reply)
{
    Fields fields(message);
    // The status is required: a reply without one fails to decode, and the backend's exchange()
    // then falls back to a default reply.
    reply.status = fields.integer<IOReturn>("status");
    return fields.ok();
}

bool decode(const QCborMap &message, ListReply &reply)
{
    Fields fields(message);
    reply.status = fields.integer<IOReturn>("status");
    // The devices are required only after a success, so an error reply may consist of its status
    // alone. The other replies with a payload follow the same rule.
    if (fields.ok() && reply.status == kIOReturnSuccess)
        for (const QCborValue &item : fields.array("devices", kMaxDevices))
            fields.check(decodeDevice(item, reply.devices.emplace_back()));
    return fields.ok();
}

bool decode(const QCborMap &message, OpenReply &reply)
{
    Fields fields(message);
    reply.status = fields.integer<IOReturn>("status");
    // Without a success the handle keeps its initial value, and the backend's open() does not use
    // it.
    if (fields.ok() && reply.status == kIOReturnSuccess)
        reply.handle = fields.integer<qint64>("handle");
    return fields.ok();
}

bool decode(const QCborMap &message, ConfigurationReply &reply)
{
    Fields fields(message);
    reply.status = fields.integer<IOReturn>("status");
    if (fields.ok() && reply.status == kIOReturnSuccess)
        reply.value = fields.integer<uint8_t>("value");
    return fields.ok();
}

bool decode(const QCborMap &message, InterfacesReply &reply)
{
    Fields fields(message);
    reply.status = fields.integer<IOReturn>("status");
    // On a failed status the list stays empty, which is what the device handle's interfaces() then
    // returns.
    if (fields.ok() && reply.status == kIOReturnSuccess)
        for (const QCborValue &item : fields.array("interfaces", kMaxInterfaces))
            fields.check(decodeInterface(item, reply.interfaces.emplace_back()));
    return fields.ok();
}

bool decode(const QCborMap &message, const TransferRequest &request, TransferReply &reply)
{
    Fields fields(message);
    // A failed status does not discard what was moved: a read that timed out but carries "data"
    // keeps those bytes, and they are checked like those of a success.
    reply.status = fields.integer<IOReturn>("status");
    // A failed transfer may leave either count out: it moved nothing then.
    if (request.in() && (reply.status == kIOReturnSuccess || fields.has("data")))
        reply.data = fields.bytes("data", kMaxTransfer);
    else if (!request.in() && (reply.status == kIOReturnSuccess || fields.has("transferred")))
        reply.transferred = fields.integer<uint32_t>("transferred");
    // Leaves before settling, so a malformed reply is never trimmed into one that looks valid.
    if (!fields.ok())
        return false;
    // After this the data is no longer than the request asked for, which the copy into the
    // caller's buffer relies on.
    reply = settle(request, std::move(reply));
    return true;
}

bool decode(const QCborMap &message, Event &event)
{
    const QCborValue op = message.value(name("op"));
    event.arrived = op == QCborValue(name("arrived"));
    // The device is decoded only for the two event names. Another message, such as the
    // subscription's confirmation, gives false, and deliverEvents() passes over it.
    return (event.arrived || op == QCborValue(name("left"))) &&
           decodeDevice(message.value(name("device")), event.device);
}

bool isSubscribed(const QCborMap &message)
{
    // A message without "op" compares unequal, so startHotplug() can also ask this of a map that
    // is still empty.
    return message.value(name("op")) == QCborValue(name("subscribed"));
}

}   // namespace VirtualBus
