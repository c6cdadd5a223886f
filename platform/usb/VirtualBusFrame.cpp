/*
 * Packs CBOR maps into length-prefixed frames and unpacks them by two routes. FrameReader takes
 * bytes as they come and returns a map once a frame is complete, while writeFrame() and
 * readFrame() stay on the descriptor until a whole frame has moved or failed. Both routes check
 * the length before they take the body.
 */
#include "VirtualBusFrame.h"

#include <QCborValue>
#include <QtEndian>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace VirtualBus {

QByteArray encodeFrame(const QCborMap &message)
{
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray frame(4, '\0');
    // A body of 300 bytes gets the prefix 00 00 01 2C.
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

void FrameReader::append(QByteArrayView bytes)
{
    buffer.append(bytes.data(), bytes.size());
}

std::optional<QCborMap> FrameReader::next()
{
    if (isBroken || buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxFrameBody) {
        // Without a believable length the start of the next frame is unknown, so the reader stays
        // broken and later calls return nothing.
        isBroken = true;
        return std::nullopt;
    }
    // A 10-byte body needs 14 buffered bytes; until then the buffer is left as it is.
    if (buffer.size() - 4 < qsizetype(length))
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(buffer.mid(4, length), &error);
    buffer.remove(0, 4 + length);
    if (error.error != QCborError::NoError || !value.isMap()) {
        isBroken = true;
        return std::nullopt;
    }
    return value.toMap();
}

namespace {

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the stream, so a frame cut short fails.
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}   // namespace

bool writeFrame(int fd, const QCborMap &message)
{
    const QByteArray frame = encodeFrame(message);
    return writeAll(fd, frame.constData(), size_t(frame.size()));
}

bool readFrame(int fd, QCborMap &message)
{
    char header[4];
    if (!readAll(fd, header, sizeof header))
        return false;
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > kMaxFrameBody)
        return false;
    QByteArray body(qsizetype(length), '\0');
    if (!readAll(fd, body.data(), length))
        return false;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return false;
    message = value.toMap();
    return true;
}

}   // namespace VirtualBus
