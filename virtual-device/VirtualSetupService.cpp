/*
 * Plays the set-up web service of a device over HTTPS, with the configured faults mixed in. accept
 * gives each connection its own buffer, receive collects the request there until it is whole,
 * answer checks it and applies the faulty replies, and answerCommand builds the regular JSON. The
 * progress of the set-up lives in the service, not in the connection, so a client can use a new
 * connection for each command. start has to succeed before url gives the port really in use.
 */
#include "VirtualSetupService.h"

#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <memory>

namespace {

// A request is small; anything longer is refused unread.
constexpr qsizetype kMaxRequest = 64 * 1024;

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    default:
        return "Error";
    }
}

// The value of a header in `head` (without the request line's end), case ignored; empty when absent.
QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    // Splitting at LF leaves the CR of each line end, which trimmed removes. `name` must be given
    // in lower case, since only the header's side is lowered.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

}   // namespace

VirtualSetupService::VirtualSetupService(QString name, VirtualSetupConfig config, Report report,
                                         std::function<void()> done)
    : name(std::move(name)), config(std::move(config)), report(std::move(report)), done(std::move(done))
{
    connect(&server, &QSslServer::pendingConnectionAvailable, this, &VirtualSetupService::accept);
}

QString VirtualSetupService::start()
{
    const std::optional<SelfSignedCertificate> made = SelfSignedCertificate::make(config.address);
    if (!made)
        return QStringLiteral("%1: cannot make the set-up service's certificate").arg(name);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(made->certificate);
    tls.setPrivateKey(made->key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(tls);
    if (!server.listen(QHostAddress(config.address), config.port))
        return QStringLiteral("%1: the set-up service cannot listen on %2:%3: %4")
            .arg(name, config.address)
            .arg(config.port)
            .arg(server.errorString());
    // A configured port of 0 lets the system choose, so the report takes its address from url,
    // which asks the server for the real port.
    report(QStringLiteral("%1: setup %2").arg(name, url()));
    return QString();
}

QString VirtualSetupService::url() const
{
    return QStringLiteral("https://%1:%2/wlan/setup").arg(config.address).arg(server.serverPort());
}

void VirtualSetupService::accept()
{
    while (QTcpSocket *connection = server.nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(connection);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] { receive(socket, *buffer); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, and the signal would not come
        // again for it, so a request that is already there is read now.
        if (socket->bytesAvailable() > 0)
            receive(socket, *buffer);
    }
}

void VirtualSetupService::receive(QSslSocket *socket, QByteArray &buffer)
{
    // Reads at most one byte past the limit: a buffer of 65537 bytes proves the request too long
    // without storing the rest, one of 65536 is still accepted.
    buffer += socket->read(kMaxRequest + 1 - buffer.size());
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    Reply reply;
    if (buffer.size() > kMaxRequest) {
        reply = {413, R"({"success": 0})"};
    } else if (headEnd < 0) {
        return;   // the head is not complete yet
    } else {
        const QByteArray head = buffer.left(headEnd);
        const QByteArray body = buffer.mid(headEnd + 4);
        bool known = false;
        const qsizetype length = headerValue(head, "content-length").toLongLong(&known);
        if (known && body.size() < length)
            return;   // the body is not complete yet
        if (!head.startsWith("POST /wlan/setup ")) {
            reply = {404, R"({"success": 0})"};
        } else {
            ++requests;
            // With dropFirst at 2, requests 1 and 2 are cut off here and the third is the first to
            // be answered. A dropped request reaches neither answer nor exchanged, so it advances
            // neither the polls nor the certificate change.
            if (requests <= config.dropFirst) {
                const QString command =
                    QJsonDocument::fromJson(body).object().value(QLatin1String("cmd")).toString();
                report(QStringLiteral("%1: setup %2 dropped").arg(name, command));
                socket->abort();
                socket->deleteLater();
                return;
            }
            // Bytes beyond the announced length are not part of the JSON and would make the parser
            // refuse it.
            reply = answer(body.left(known ? length : body.size()));
        }
    }
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + statusText(reply.status) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
    // Closes only once the written reply has been sent; abort would discard it.
    socket->disconnectFromHost();
    exchanged();
}

VirtualSetupService::Reply VirtualSetupService::answer(const QByteArray &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request);
    const QJsonObject object = document.object();
    const QString command = object.value(QLatin1String("cmd")).toString();
    if (!document.isObject() || object.value(QLatin1String("magicid")).toInt() != 10 || command.isEmpty()) {
        report(QStringLiteral("%1: setup malformed request").arg(name));
        return {400, R"({"success": 0})"};
    }
    report(QStringLiteral("%1: setup %2").arg(name, command));
    // The faults come before answerCommand, so a command answered with one changes nothing: a poll
    // spoiled like this is not counted in `polls`.
    if (config.notJson.value(command))
        return {200, "<html>set-up</html>"};
    if (const int status = config.replyStatus.value(command, 200); status != 200)
        return {status, R"({"success": 0})"};
    return answerCommand(command, object);
}

VirtualSetupService::Reply VirtualSetupService::answerCommand(const QString &command,
                                                              const QJsonObject &request)
{
    const int success = config.success.value(command, 1);
    QJsonObject reply{{QStringLiteral("success"), success},
                      {QStringLiteral("wait.time"), config.waitTime.value(command, 0)}};
    if (command == QLatin1String("connect.ap")) {
        const QString ssid = request.value(QLatin1String("ssid.ap")).toString();
        const QString key = request.value(QLatin1String("pass")).toString();
        report(
            QStringLiteral("%1: setup received ssid \"%2\" key length %3").arg(name, ssid).arg(key.size()));
    } else if (command == QLatin1String("get.assoc.result")) {
        ++polls;
        // With pendingPolls at 2 the first and second poll answer 0 and the third gives the
        // configured result. When that result is left out, lastResult keeps its earlier value.
        const std::optional<int> result = polls <= config.pendingPolls ? 0 : config.assocResult;
        if (result) {
            reply.insert(QStringLiteral("assoc.result"), *result);
            lastResult = *result;
        }
    } else if (command == QLatin1String("complete.setup")) {
        // A result of 1 must have been reported before; otherwise the reply still carries the
        // configured success, but the set-up does not count as complete. `completed` keeps a
        // repeated command from running `done` twice.
        if (success == 1 && lastResult == 1 && !completed) {
            completed = true;
            report(QStringLiteral("%1: setup complete").arg(name));
            if (done)
                QTimer::singleShot(0, this, done);   // after this reply has gone
        }
    } else {
        // An unknown command fails whatever the configuration says, because insert replaces the
        // success already there.
        reply.insert(QStringLiteral("success"), 0);
    }
    return {200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

void VirtualSetupService::exchanged()
{
    ++exchanges;
    // Acts right after the first answer, whatever it was, even a 404. Connections encrypted later
    // use the new certificate; those already encrypted keep the old one.
    if (exchanges != 1 || !config.changeCertificate)
        return;
    const std::optional<SelfSignedCertificate> made = SelfSignedCertificate::make(config.address);
    if (!made) {
        report(QStringLiteral("%1: setup cannot make a new certificate").arg(name));
        return;
    }
    QSslConfiguration tls = server.sslConfiguration();
    tls.setLocalCertificate(made->certificate);
    tls.setPrivateKey(made->key);
    server.setSslConfiguration(tls);
    report(QStringLiteral("%1: setup certificate changed").arg(name));
}
