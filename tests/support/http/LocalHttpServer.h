#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>

// cpp-httplib on 127.0.0.1 at a free port, serving on a thread of its own. Tests script the
// handlers with on() before start(); every request is recorded before its handler runs.
class LocalHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMultiMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    void on(const char *method, const std::string &path, Handler handler);
    bool start();
    QString url(const QString &path) const;
    QList<Request> requests() const;
    QList<Request> requests(const QByteArray &method) const;

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex lock;
    QList<Request> recorded;
};
