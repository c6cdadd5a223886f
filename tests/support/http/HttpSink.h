#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A one-request-per-connection HTTP server on 127.0.0.1 that records each request's head and body
// and answers every request with the same status.
class HttpSink
{
public:
    explicit HttpSink(int status = 200);
    QString url() const;

    QList<QByteArray> bodies;
    QList<QByteArray> heads;
    int connections = 0;

private:
    void read(QTcpSocket *socket);

    int status;
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers;
};
