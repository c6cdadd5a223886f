/*
 * Serves registered handlers from an httplib server on its own thread and records every request
 * they receive. The list of records is shared between that thread and the test, so it is only
 * touched under the lock.
 */
#include "LocalHttpServer.h"

#include <chrono>

LocalHttpServer::LocalHttpServer() = default;

// Adds the route without taking the lock, so register handlers before start(). A method other than
// "GET" is registered as POST.
void LocalHttpServer::on(const char *method, const std::string &path, Handler handler)
{
    auto recording = [this, handler](const httplib::Request &request, httplib::Response &response) {
        Request entry;
        entry.method = QByteArray::fromStdString(request.method);
        entry.path = QByteArray::fromStdString(request.path);
        // Names are stored in lower case, so look them up that way.
        for (const auto &[name, value] : request.headers)
            entry.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        entry.body = QByteArray::fromStdString(request.body);
        {
            std::lock_guard guard(lock);
            recorded.append(entry);
        }
        // Called after the lock is released, so a handler may itself call requests() without a
        // deadlock.
        handler(request, response);
    };
    if (std::string(method) == "GET")
        server.Get(path, recording);
    else
        server.Post(path, recording);
}

// Stopping makes the listening call return so the join can finish; destroying a joinable
// std::thread would terminate the program. If start() failed there is no thread to join.
LocalHttpServer::~LocalHttpServer()
{
    server.stop();
    if (thread.joinable())
        thread.join();
}

bool LocalHttpServer::start()
{
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    thread = std::thread([this] { server.listen_after_bind(); });
    // Returns only once the server is running, so the test can send its first request straight
    // away.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// Returns a copy, which stays valid while the server thread keeps recording.
QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard guard(lock);
    return recorded;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests(const QByteArray &method) const
{
    QList<Request> matching;
    for (const Request &request : requests())
        if (request.method == method)
            matching.append(request);
    return matching;
}
