#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <thread>

// cpp-httplib on 127.0.0.1 at a free port, serving on a thread of its own. Tests script the
// handlers with on() before start(); every request is recorded before its handler runs. An https
// server has a fresh self-signed certificate for 127.0.0.1, which its clients trust through a
// TrustedCertificate.
class LocalHttpServer
{
public:
    enum class Scheme
    {
        Http,
        Https
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMultiMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit LocalHttpServer(Scheme scheme = Scheme::Http);
    ~LocalHttpServer();

    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    void on(const char *method, const std::string &path, Handler handler);
    bool start();
    QString url(const QString &path) const;
    QList<Request> requests() const;
    QList<Request> requests(const QByteArray &method) const;
    // Null for http.
    QSslCertificate certificate() const { return tlsCertificate; }

private:
    Scheme scheme;
    QSslCertificate tlsCertificate;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    mutable std::mutex lock;
    QList<Request> recorded;
};

// Adds a certificate to those the process's TLS connections trust, while it lives.
class TrustedCertificate
{
public:
    explicit TrustedCertificate(const QSslCertificate &certificate);
    ~TrustedCertificate();
    TrustedCertificate(const TrustedCertificate &) = delete;
    TrustedCertificate &operator=(const TrustedCertificate &) = delete;

private:
    QSslConfiguration previous;
};
