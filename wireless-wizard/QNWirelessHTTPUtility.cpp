#include "QNWirelessHTTPUtility.h"

#include "AbortableWait.h"
#include "Clock.h"
#include "Log.h"
#include "Settings.h"
#include "WirelessSetupReply.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSslSocket>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

const QString kSetupAddressSetting = QStringLiteral("WirelessSetupAddress");
const QString kSetupPortSetting = QStringLiteral("WirelessSetupPort");
constexpr int kAttempts = 3;
constexpr std::chrono::seconds kAttemptPause{1};
// The whole of one attempt: connection, handshake, request and reply.
constexpr int kAttemptTimeoutMs = 5000;

QJsonObject command(const char *name)
{
    return QJsonObject{{QStringLiteral("magicid"), 10}, {QStringLiteral("cmd"), QLatin1String(name)}};
}

// A JSON number that is a whole number of the int range.
std::optional<int> wholeInt(const QJsonValue &value)
{
    // The default 0.5 is not whole, so a value that is no number fails the test. 1.0 gives 1,
    // while 1.5 and the string "1" give nullopt. The range is tested before the cast because
    // converting a double outside the int range is undefined.
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// The errors a device's own certificate brings: it is self-signed, names no host or another one,
// and the device's clock may be off. Any other fault of the handshake is refused.
bool deviceCertificateError(QSslError::SslError error)
{
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::HostNameMismatch:
    case QSslError::CertificateNotYetValid:
    case QSslError::CertificateExpired:
        return true;
    default:
        return false;
    }
}

}   // namespace

QNWirelessHTTPUtility::QNWirelessHTTPUtility() : QNWirelessHTTPUtility(setupAddress(), setupPort()) {}

QNWirelessHTTPUtility::QNWirelessHTTPUtility(QString address, quint16 port)
    : address(std::move(address)), port(port)
{}

QString QNWirelessHTTPUtility::setupAddress()
{
    return Settings::instance().string(kSetupAddressSetting, QStringLiteral("192.168.118.1"));
}

quint16 QNWirelessHTTPUtility::setupPort()
{
    const qint64 port = Settings::instance().integer(kSetupPortSetting, 443);
    // Checked at 64 bits, before narrowing: 70000 falls back to 443 instead of wrapping to 4464.
    return port > 0 && port <= 65535 ? quint16(port) : 443;
}

int QNWirelessHTTPUtility::setWiFiSetting(const std::optional<QString> &ssid,
                                          const std::optional<QString> &pass)
{
    if (!ssid || !pass) {
        state = Failed;
        return state;
    }
    QJsonObject body = command("connect.ap");
    body.insert(QStringLiteral("ssid.ap"), *ssid);
    body.insert(QStringLiteral("pass"), *pass);
    exchange(body);
    // Besides reporting success, this state makes readReply require "assoc.result" in the replies
    // that follow.
    if (state != Failed)
        state = NetworkAccepted;
    return state;
}

int QNWirelessHTTPUtility::resultWiFiSetting()
{
    // Each round first waits as long as the previous reply asked, so the first wait comes from the
    // "connect.ap" answer. The tenth answer is the last one evaluated: if it still says 0, an
    // eleventh request goes out and the set-up fails whatever it returns.
    for (int poll = 1;; ++poll) {
        waitHTTPRequest();
        exchange(command("get.assoc.result"));
        if (poll > maxPolls) {
            qnLog(QStringLiteral("! The device reported no association result"));
            state = Failed;
        }
        if (state == Failed)
            return state;
        // 0 means no result yet. Any other value ends the polling, also one that is not a success.
        if (result != 0) {
            // Set before closing, so that readReply leaves the result and the wait time alone when
            // the closing reply comes in.
            state = ResultReported;
            completeWiFiSetting();
            return state;
        }
    }
}

void QNWirelessHTTPUtility::completeWiFiSetting()
{
    waitHTTPRequest();
    exchange(command("complete.setup"));
    // Only result 1 counts as associated. With result 2, say, "complete.setup" is still sent, but
    // the set-up ends as Failed.
    state = result == 1 && state != Failed ? Completed : Failed;
}

void QNWirelessHTTPUtility::waitHTTPRequest()
{
    const qint64 seconds = waitTime;
    if (seconds <= 0)
        return;
    if (abortFlag)
        sleepUnlessAborted(std::chrono::seconds(seconds), *abortFlag);
    else
        Clock::current().sleepFor(std::chrono::seconds(seconds));
}

void QNWirelessHTTPUtility::exchange(const QJsonObject &body)
{
    // Each attempt starts from the step's state, so a good reply after a failed attempt is read
    // as the step's own.
    const int stepState = state;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (aborted()) {
            state = Failed;
            return;
        }
        state = stepState;
        execHTTPRequest(body);
        if (state != TransportFailure)
            return;
        Clock::current().sleepFor(kAttemptPause);
    }
    qnLog(QStringLiteral("! The device's set-up service could not be reached"));
    state = Failed;
}

void QNWirelessHTTPUtility::execHTTPRequest(const QJsonObject &body)
{
    const QByteArray content = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Content-Length counts bytes, hence the size of the encoded content and not of the strings.
    // "Connection: close" asks the device to hang up after replying, which gives a body of no
    // stated length its end.
    const QByteArray request = "POST /wlan/setup HTTP/1.1\r\nHost: " + address.toUtf8() +
                               "\r\ncontent-type: application/json; charset=utf-8\r\nContent-Length: " +
                               QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n" + content;
    const std::optional<QByteArray> received = transfer(request);
    if (!received)
        return;
    WirelessSetupReply reply;
    // Parsed as closed because transfer has already settled where the reply ends; without that, a
    // body ended by the connection would count as incomplete. Malformed bytes arrive here too and
    // fail the step without another attempt.
    if (WirelessSetupReply::parse(*received, true, reply) != WirelessSetupReply::Progress::Complete) {
        qnLog(QStringLiteral("! The device's set-up service sent no valid reply"));
        state = Failed;
        return;
    }
    readReply(reply.status, reply.body);
}

std::optional<QByteArray> QNWirelessHTTPUtility::transfer(const QByteArray &request)
{
    // One deadline covers all waits below: a handshake of 2 s leaves 3 s for the request and
    // reply.
    const QDeadlineTimer deadline(kAttemptTimeoutMs);
    QSslSocket socket;
    bool refused = false;
    // A single error outside the accepted list makes the handler return without ignoring anything,
    // and the handshake then fails. `refused` records the other case, a certificate that does not
    // match the pin.
    QObject::connect(&socket, &QSslSocket::sslErrors, [&](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            if (!deviceCertificateError(error.error()))
                return;
        if (certificateAcceptable(socket))
            socket.ignoreSslErrors();
        else
            refused = true;
    });
    socket.connectToHostEncrypted(address, port);
    const bool encrypted = socket.waitForEncrypted(int(deadline.remainingTime()));
    // The handler runs only when there are errors, so the pin is checked here as well for a
    // certificate that raised none.
    if (!encrypted || refused || !certificateAcceptable(socket)) {
        // An encrypted connection can get here only through the certificate check. The distinction
        // matters because Failed stops the step, while TransportFailure lets exchange try again.
        const bool certificateFault =
            encrypted || refused || socket.error() == QAbstractSocket::SslHandshakeFailedError;
        socket.abort();
        if (certificateFault) {
            qnLog(
                QStringLiteral("! The device's set-up service presented a certificate that is not accepted"));
            state = Failed;
        } else {
            state = TransportFailure;
        }
        return std::nullopt;
    }
    socket.write(request);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    QByteArray received;
    WirelessSetupReply reply;
    bool closed = false;
    while (!closed && !deadline.hasExpired()) {
        // False means the time ran out or the connection ended; the socket's state tells which.
        // The read below still runs, to collect bytes that arrived before the end.
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            closed = socket.state() != QAbstractSocket::ConnectedState;
        // Reads at most one byte past the bound, which is enough for parse to call the reply
        // malformed while the buffer stays limited.
        received += socket.read(WirelessSetupReply::maxSize + 1 - received.size());
        const WirelessSetupReply::Progress progress = WirelessSetupReply::parse(received, closed, reply);
        if (progress != WirelessSetupReply::Progress::Incomplete) {
            socket.abort();
            return received;
        }
    }
    socket.abort();
    state = TransportFailure;   // no whole reply before the connection or the time ended
    return std::nullopt;
}

bool QNWirelessHTTPUtility::certificateAcceptable(const QSslSocket &socket)
{
    const QSslCertificate certificate = socket.peerCertificate();
    if (certificate.isNull())
        return false;
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256);
    // The pin outlives the attempt: if this one later fails in transport, the next must still
    // present the same certificate. A null certificate is turned away above and never becomes the
    // pin.
    if (pinnedCertificate.isEmpty())
        pinnedCertificate = digest;
    return digest == pinnedCertificate;
}

void QNWirelessHTTPUtility::readReply(int status, const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (status != 200 || error.error != QJsonParseError::NoError || !document.isObject()) {
        qnLog(QStringLiteral("! The device's set-up service answered with status %1 and %2")
                  .arg(status)
                  .arg(document.isObject() ? QStringLiteral("a JSON object")
                                           : QStringLiteral("no JSON object")));
        state = Failed;
        return;
    }
    const QJsonObject reply = document.object();
    // A missing or non-integer "success" gives nullopt, which is unequal to 1 and so counts as a
    // refusal.
    const bool accepted = wholeInt(reply.value(QLatin1String("success"))) == 1;
    requestState = accepted ? 0 : 1;
    if (!accepted) {
        state = Failed;
        return;
    }
    if (state != ResultReported) {
        // A negative wait, or one that is no number, counts as none; one past the bound fails.
        const double seconds = reply.value(QLatin1String("wait.time")).toDouble(0);
        // Compared as a double before the conversion, so a huge number cannot overflow. Exactly
        // 3600 passes, 3600.5 fails, and 2.7 is cut to 2.
        if (seconds > double(maxWaitTimeSec)) {
            qnLog(
                QStringLiteral("! The device asked for a wait of more than %1 seconds").arg(maxWaitTimeSec));
            state = Failed;
            waitTime = 0;
            return;
        }
        waitTime = seconds > 0 ? qint64(seconds) : 0;
        // The answer to "connect.ap" is read before this state is set and needs no "assoc.result";
        // a poll answer without a whole number there fails.
        if (state == NetworkAccepted) {
            if (const std::optional<int> associated = wholeInt(reply.value(QLatin1String("assoc.result"))))
                result = *associated;
            else
                state = Failed;
        }
    }
}
