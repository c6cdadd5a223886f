#include "CupsPkHelper.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantList>

namespace {

const QString service = QStringLiteral("org.opensuse.CupsPkHelper.Mechanism");
// The user may take a while to answer the password dialog that polkit shows.
constexpr int answerTimeoutMs = 5 * 60 * 1000;

// Calls one method of the helper; every one of them answers with an error text, empty on success.
CupsPkHelper::Answer call(const QString &method, const QVariantList &arguments)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {CupsPkHelper::Outcome::Unavailable, bus.lastError().message()};
    QDBusMessage message = QDBusMessage::createMethodCall(service, QStringLiteral("/"), service, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, answerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        const bool absent =
            error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownObject ||
            error.type() == QDBusError::UnknownInterface || error.type() == QDBusError::UnknownMethod;
        return {absent ? CupsPkHelper::Outcome::Unavailable : CupsPkHelper::Outcome::Refused,
                error.message()};
    }
    const QString failure = reply.arguments().value(0).toString();
    if (!failure.isEmpty())
        return {CupsPkHelper::Outcome::Refused, failure};
    return {CupsPkHelper::Outcome::Done, QString()};
}

}   // namespace

CupsPkHelper::Answer CupsPkHelper::addPrinter(const QString &name, const QString &deviceURI,
                                              const QString &driver, const QString &info,
                                              const QString &location)
{
    Answer answer = call(QStringLiteral("PrinterAdd"), {name, deviceURI, driver, info, location});
    if (answer.outcome != Outcome::Done)
        return answer;
    answer = call(QStringLiteral("PrinterSetEnabled"), {name, true});
    if (answer.outcome != Outcome::Done)
        return answer;
    return call(QStringLiteral("PrinterSetAcceptJobs"), {name, true, QString()});
}
