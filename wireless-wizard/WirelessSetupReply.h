#pragma once
#include <QByteArray>
#include <QByteArrayView>

// One HTTP/1.1 reply of a device's set-up web service, read from the bytes received so far: the
// body is delimited by Content-Length, by chunked transfer coding, or by the end of the
// connection. Lengths the device sends are checked against the bytes present and the bound.
struct WirelessSetupReply
{
    enum class Progress
    {
        Incomplete,   // more bytes are needed: a peer that has ended the connection sent no whole reply
        Complete,
        Malformed,   // no HTTP reply, or longer than the bound
    };

    // The largest reply read, head and body together.
    static constexpr qsizetype maxSize = 64 * 1024;

    int status = 0;
    QByteArray body;

    // `closed`: the peer has ended the connection, which ends a body of no stated length.
    static Progress parse(QByteArrayView data, bool closed, WirelessSetupReply &reply);
};
