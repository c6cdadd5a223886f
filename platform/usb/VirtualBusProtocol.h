#pragma once
#include "UsbBackend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <optional>

// The virtual USB bus protocol. Each message is one frame: a 4-byte big-endian body length, then
// the body, a CBOR map. A request carries "op" and "seq"; its reply carries the same "seq" and a
// "status". The server pushes "arrived" and "left" events on a connection that sent "subscribe".
//
// Requests and their reply fields:
//   list                                         -> devices: [device]
//   open {identity}                              -> handle
//   close {handle}
//   configuration {handle}                       -> value
//   interfaces {handle}                          -> interfaces: [interface]
//   control {handle, requestType, request, value, index, length | data, timeout} -> data
//   claim / release {handle, interface}
//   altsetting {handle, interface, alternate}
//   bulk {handle, endpoint, length | data, timeout} -> data | transferred
//   clearhalt {handle, endpoint}
//   subscribe                                    -> op "subscribed", after the arrivals of the
//                                                   devices present; later events follow
//   admin {action: attach | detach | hold | free, device: name} (the simulator's controls)
namespace VirtualBus {

constexpr qsizetype kMaxFrameBody = 1 << 20;

QByteArray encodeFrame(const QCborMap &message);

// Collects bytes from a stream and hands out complete frames. A frame that is too long or not a
// CBOR map marks the stream as broken.
class FrameReader
{
public:
    void append(QByteArrayView bytes);
    std::optional<QCborMap> next();
    bool broken() const { return isBroken; }

private:
    QByteArray buffer;
    bool isBroken = false;
};

// Blocking whole-frame I/O on a stream socket; false when the peer has gone or the frame is bad.
bool writeFrame(int fd, const QCborMap &message);
bool readFrame(int fd, QCborMap &message);

QCborMap encodeDevice(const UsbDeviceInfo &device);
UsbDeviceInfo decodeDevice(const QCborMap &map);
QCborArray encodeInterfaces(const std::vector<UsbInterfaceInfo> &interfaces);
std::vector<UsbInterfaceInfo> decodeInterfaces(const QCborArray &array);

}   // namespace VirtualBus
