#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <optional>

// The frames of the virtual USB bus: a 4-byte big-endian body length, then the body, a CBOR map.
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

}   // namespace VirtualBus
