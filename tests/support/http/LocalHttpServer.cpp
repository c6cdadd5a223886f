/*
 * Runs an httplib server, plain or TLS, on a background thread and keeps a copy of each request
 * that reaches a handler set through on(). Handlers run on the server's threads while the test
 * reads the record from its own, so both sides take the same mutex. Routes come first, then
 * start() binds and launches the thread, and only then does url() hold a usable port.
 */
#include "LocalHttpServer.h"

#include "SelfSignedCertificate.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

namespace {

// Null when the certificate cannot be made; start() then fails.
std::unique_ptr<httplib::Server> tlsServer(QSslCertificate &certificate)
{
    const std::optional<SelfSignedCertificate> made =
        SelfSignedCertificate::make(QStringLiteral("127.0.0.1"));
    // The folder, and with it the private key on disk, is deleted on return.
    QTemporaryDir folder;
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    if (!made || !folder.isValid())
        return nullptr;
    TestSupport::writeFile(certificatePath, made->certificate.toPem());
    TestSupport::writeFile(keyPath, made->key.toPem());
    // The server reads both files as it is made, and is not valid when it cannot.
    auto server = std::make_unique<httplib::SSLServer>(QFile::encodeName(certificatePath).constData(),
                                                       QFile::encodeName(keyPath).constData());
    if (!server->is_valid())
        return nullptr;
    certificate = made->certificate;
    return server;
}

}   // namespace

// tlsCertificate is declared before server, so it is already constructed when tlsServer() assigns
// to it here.
LocalHttpServer::LocalHttpServer(Scheme scheme)
    : scheme(scheme),
      server(scheme == Scheme::Https ? tlsServer(tlsCertificate) : std::make_unique<httplib::Server>())
{}

void LocalHttpServer::on(const char *method, const std::string &path, Handler handler)
{
    if (!server)
        return;
    auto recording = [this, handler](const httplib::Request &request, httplib::Response &response) {
        Request entry;
        entry.method = QByteArray::fromStdString(request.method);
        entry.path = QByteArray::fromStdString(request.path);
        for (const auto &[name, value] : request.headers)
            entry.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        entry.body = QByteArray::fromStdString(request.body);
        {
            // The lock covers the append alone, so a handler may call requests() without
            // deadlocking.
            std::lock_guard guard(lock);
            recorded.append(entry);
        }
        handler(request, response);
    };
    if (std::string(method) == "GET")
        server->Get(path, recording);
    else
        server->Post(path, recording);
}

LocalHttpServer::~LocalHttpServer()
{
    // stop() makes listen_after_bind() return; without it the join would never end. The thread is
    // not joinable if start() failed or was never called.
    if (server)
        server->stop();
    if (thread.joinable())
        thread.join();
}

bool LocalHttpServer::start()
{
    if (!server)
        return false;
    // Binding on the caller's thread makes the port known, and a failure reportable, before the
    // thread exists.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port)
        .arg(path);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard guard(lock);
    return recorded;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests(const QByteArray &method) const
{
    QList<Request> matching;
    // requests() locks and returns a copy, so the filtering needs no lock; holding the
    // non-recursive mutex here would deadlock.
    for (const Request &request : requests())
        if (request.method == method)
            matching.append(request);
    return matching;
}

TrustedCertificate::TrustedCertificate(const QSslCertificate &certificate)
    : previous(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = previous;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustedCertificate::~TrustedCertificate()
{
    // Restores the whole saved configuration, so nested instances must end in reverse order.
    QSslConfiguration::setDefaultConfiguration(previous);
}
