/*
 * Listens on a free loopback port and collects each connection's bytes in a buffer until a whole
 * request is there, then records it, replies and closes. It works through Qt signals on the
 * owner's thread, so an event loop must run for requests to be served.
 */
#include "HttpSink.h"

#include <QTcpSocket>

HttpSink::HttpSink(int status_) : status(status_)
{
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        }
    });
}

QString HttpSink::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/collect").arg(server.serverPort());
}

// Answers once the head and as many body bytes as its Content-Length names have arrived.
void HttpSink::read(QTcpSocket *socket)
{
    QByteArray &buffer = buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buffer.left(end);
    qsizetype length = 0;
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes; 15 is the length of
    // "content-length:". Without that header the body counts as empty.
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // The 4 is the blank line's "\r\n\r\n": a 20-byte head with length 5 needs 29 bytes.
    if (buffer.size() < end + 4 + length)
        return;
    heads.append(head);
    bodies.append(buffer.mid(end + 4, length));
    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                  " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}
