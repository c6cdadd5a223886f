#pragma once
#include "UsbBackend.h"
#include "VirtualBusFrame.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>
#include <optional>

// The virtual USB bus protocol. Each message is one frame (VirtualBusFrame.h) holding a CBOR map.
// A request carries "op" and "seq"; its reply carries the same "seq" and a "status". The server
// pushes "arrived" and "left" events on a connection that sent "subscribe".
//
// Requests and their reply fields:
//   list                                         -> devices: [device]
//   open {identity}                              -> handle
//   close {handle}
//   configuration {handle}                       -> value
//   interfaces {handle}                          -> interfaces: [interface]
//   control {handle, requestType, request, value, index, length | data, timeout} -> data | transferred
//   claim / release {handle, interface}
//   altsetting {handle, interface, alternate}
//   bulk {handle, endpoint, length | data, timeout} -> data | transferred
//   clearhalt {handle, endpoint}
//   subscribe                                    -> op "subscribed", after the arrivals of the
//                                                   devices present; later events follow
//   admin {action: attach | detach | hold | free, device: name} (the simulator's controls)
//
// Every decoder treats its map as outside input: a field of the wrong type or out of its range,
// a byte string or a list past its bound fails the whole message.
namespace VirtualBus {

// The most bytes one transfer moves, so that its request or reply fits in a frame.
constexpr uint32_t kMaxTransfer = kMaxFrameBody / 2;
constexpr qsizetype kMaxDevices = 1024;
constexpr qsizetype kMaxInterfaces = 256;   // alternate settings of all interfaces together
constexpr qsizetype kMaxEndpoints = 32;
constexpr qsizetype kMaxNameLength = 256;

enum class Op
{
    List,
    Open,
    Close,
    Configuration,
    Interfaces,
    Control,
    Claim,
    Release,
    AltSetting,
    Bulk,
    ClearHalt,
    Subscribe,
    Admin
};

// The operation a message asks for; nullopt when it names none.
std::optional<Op> opOf(const QCborMap &message);
// Every request and reply is matched by its sequence number.
std::optional<qint64> sequenceOf(const QCborMap &message);
void setSequence(QCborMap &message, qint64 sequence);

// Requests. Those that several operations share name their operation.
struct ListRequest
{};

struct OpenRequest
{
    quint64 identity = 0;
};

struct HandleRequest   // close, configuration, interfaces
{
    Op op = Op::Close;
    qint64 handle = 0;
};

struct InterfaceRequest   // claim, release
{
    Op op = Op::Claim;
    qint64 handle = 0;
    uint8_t interfaceNumber = 0;
};

struct AltSettingRequest
{
    qint64 handle = 0;
    uint8_t interfaceNumber = 0;
    uint8_t alternateSetting = 0;
};

struct ClearHaltRequest
{
    qint64 handle = 0;
    uint8_t endpoint = 0;
};

// A control transfer (with its setup) or a bulk transfer (on its endpoint). An IN transfer asks
// for `length` bytes; an OUT transfer sends `data`.
struct TransferRequest
{
    qint64 handle = 0;
    std::optional<UsbControlRequest> setup;
    uint8_t endpoint = 0;
    uint32_t length = 0;
    QByteArray data;
    uint32_t timeoutMs = 0;

    bool in() const { return setup ? (setup->requestType & 0x80) : (endpoint & 0x80); }
    // The bytes the transfer may move: what an IN transfer asks for, what an OUT one sends.
    uint32_t requested() const { return in() ? length : uint32_t(data.size()); }
};

struct SubscribeRequest
{};

enum class AdminAction
{
    Attach,
    Detach,
    Hold,
    Free
};

struct AdminRequest
{
    AdminAction action = AdminAction::Attach;
    QString device;
};

QCborMap encode(const ListRequest &request);
QCborMap encode(const OpenRequest &request);
QCborMap encode(const HandleRequest &request);
QCborMap encode(const InterfaceRequest &request);
QCborMap encode(const AltSettingRequest &request);
QCborMap encode(const ClearHaltRequest &request);
QCborMap encode(const TransferRequest &request);
QCborMap encode(const SubscribeRequest &request);
QCborMap encode(const AdminRequest &request);

bool decode(const QCborMap &message, OpenRequest &request);
bool decode(const QCborMap &message, HandleRequest &request);
bool decode(const QCborMap &message, InterfaceRequest &request);
bool decode(const QCborMap &message, AltSettingRequest &request);
bool decode(const QCborMap &message, ClearHaltRequest &request);
bool decode(const QCborMap &message, TransferRequest &request);
bool decode(const QCborMap &message, AdminRequest &request);

// Replies. The fields besides the status are read only from a successful reply, except a
// transfer's, which may have moved bytes before it failed.
struct StatusReply
{
    IOReturn status = kIOReturnError;
};

struct ListReply
{
    IOReturn status = kIOReturnError;
    std::vector<UsbDeviceInfo> devices;
};

struct OpenReply
{
    IOReturn status = kIOReturnError;
    qint64 handle = 0;
};

struct ConfigurationReply
{
    IOReturn status = kIOReturnError;
    uint8_t value = 0;
};

struct InterfacesReply
{
    IOReturn status = kIOReturnError;
    std::vector<UsbInterfaceInfo> interfaces;
};

// What a transfer moved: the IN data, or the count of OUT bytes the device took.
struct TransferReply
{
    IOReturn status = kIOReturnError;
    QByteArray data;
    uint32_t transferred = 0;
};

// The reply to a transfer, held to its request: never more bytes than the request asked for or
// sent, and for IN never more than the data present.
TransferReply settle(const TransferRequest &request, TransferReply reply);

// A device arrived on the bus or left it.
struct Event
{
    bool arrived = false;
    UsbDeviceInfo device;
};

QCborMap encode(const StatusReply &reply);
QCborMap encode(const ListReply &reply);
QCborMap encode(const OpenReply &reply);
QCborMap encode(const ConfigurationReply &reply);
QCborMap encode(const InterfacesReply &reply);
QCborMap encode(const TransferReply &reply);
QCborMap encode(const Event &event);
QCborMap encodeSubscribed();

bool decode(const QCborMap &message, StatusReply &reply);
bool decode(const QCborMap &message, ListReply &reply);
bool decode(const QCborMap &message, OpenReply &reply);
bool decode(const QCborMap &message, ConfigurationReply &reply);
bool decode(const QCborMap &message, InterfacesReply &reply);
// Settles the reply against the request it answers.
bool decode(const QCborMap &message, const TransferRequest &request, TransferReply &reply);
bool decode(const QCborMap &message, Event &event);
bool isSubscribed(const QCborMap &message);

}   // namespace VirtualBus
