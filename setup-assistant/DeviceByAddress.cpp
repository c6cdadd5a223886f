#include "DeviceByAddress.h"

#include "Dictionary.h"
#include "QNDevice.h"
#include "QNDeviceID.h"
#include "QNSNMPController.h"
#include "SnmpCommunity.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

namespace {

// ppmPrinterIEEE1284DeviceId of the first printer (the printer port monitor MIB).
const QString kDeviceIDOID = QStringLiteral("1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1");
// The most addresses of one host that are asked.
constexpr int kMaxAddresses = 4;

bool isIPv4(const QString &text)
{
    static const QRegularExpression quad(QStringLiteral(
        "^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?"
        "[0-9])){3}$"));
    return quad.match(text).hasMatch();
}

bool isIPv6(const QString &text)
{
    static const QRegularExpression chars(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    QHostAddress address;
    return text.contains(QLatin1Char(':')) && chars.match(text).hasMatch() && address.setAddress(text) &&
           address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool isHostName(const QString &text)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString name = text;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    // An all-digit last label would be read as a (short) IPv4 address by the resolver.
    return !digits.match(labels.last()).hasMatch();
}

}   // namespace

namespace DeviceByAddress {

bool isHostOrAddress(const QString &text)
{
    return isIPv4(text) || isIPv6(text) || isHostName(text);
}

QStringList resolve(const QString &hostName)
{
    QStringList addresses;
    for (const QHostAddress &address : QHostInfo::fromName(hostName).addresses()) {
        const QString text = address.toString();
        if (!addresses.contains(text) && addresses.size() < kMaxAddresses)
            addresses.append(text);
    }
    return addresses;
}

std::optional<QString> readDeviceID(const QString &address, const QByteArray &community)
{
    bool failure = false;
    const std::optional<QVariant> id = QNSNMPController(community).getDeviceInformationWithObjectID(
        kDeviceIDOID, QNInformationTypeString, address, &failure);
    if (!id || !Dict::isString(*id))
        return std::nullopt;
    return id->toString();
}

QVariantMap deviceRecord(const QString &host, const QStringList &addresses, const QString &deviceID)
{
    const QString make =
        QNDeviceIDCopyValue(deviceID, QStringLiteral("MFG:"), QStringLiteral("MANUFACTURER:"))
            .value_or(QString())
            .trimmed();
    const QString model = QNDeviceIDCopyValue(deviceID, QStringLiteral("MDL:"), QStringLiteral("MODEL:"))
                              .value_or(QString())
                              .trimmed();
    const QString makeAndModel = make + QLatin1Char(' ') + model;
    // The raw port, as the listed devices announce it; an IPv6 address goes in brackets.
    const QString uriHost = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    QVariantList list;
    for (const QString &address : addresses)
        list.append(address);
    return {
        {QNDeviceKey::displayName, makeAndModel.trimmed()},
        {QNDeviceKey::modelName, makeAndModel.trimmed()},
        {QNDeviceKey::bonjourServiceType, QVariantList()},
        {QNDeviceKey::usbMFG, make},
        {QNDeviceKey::usbMDL, model},
        {QNDeviceKey::location, QString()},
        {QNDeviceKey::isUSB, false},
        {QNDeviceKey::isNetwork, true},
        {QNDeviceKey::deviceURI, QStringLiteral("socket://%1:9100").arg(uriHost)},
        {QNDeviceKey::ipAddressList, list},
    };
}

Answer askDevice(const QString &hostOrAddress, const QStringList &searchModelList, int connectionType,
                 const QString &brandCompany, const DeviceIDReader &readID,
                 const DeviceChoiceFilter::ActiveIFReader &readInterface,
                 const std::function<QStringList(const QString &)> &resolver)
{
    if (!isHostOrAddress(hostOrAddress))
        return {Verdict::NotResolved, {}};
    const bool numeric = isIPv4(hostOrAddress) || isIPv6(hostOrAddress);
    const QStringList addresses =
        numeric ? QStringList{QHostAddress(hostOrAddress).toString()} : resolver(hostOrAddress);
    if (addresses.isEmpty())
        return {Verdict::NotResolved, {}};
    // The brand is not known before the device answers: the other brands' community goes first.
    std::optional<QString> id;
    for (const QString &address : addresses) {
        for (const char *community : {snmpCommunityForOem(), snmpCommunityForQNAsIs()}) {
            id = readID(address, QByteArray(community));
            if (id)
                break;
        }
        if (id)
            break;
    }
    if (!id)
        return {Verdict::NoAnswer, {}};
    const QVariantMap record = deviceRecord(hostOrAddress, addresses, *id);
    if (!DeviceChoiceFilter::doesMatchedModel(record, searchModelList))
        return {Verdict::OtherModel, record};
    if (!DeviceChoiceFilter::checkDeviceIF(record, connectionType, brandCompany, readInterface))
        return {Verdict::OtherConnection, record};
    return {Verdict::Found, record};
}

void askDeviceInBackground(QObject *context, const QString &hostOrAddress, const QStringList &searchModelList,
                           int connectionType, const QString &brandCompany, std::function<void(Answer)> done)
{
    // Left running at exit: a pool that is never destroyed never waits for its threads.
    static QThreadPool *pool = new QThreadPool;
    pool->start([receiver = QPointer<QObject>(context), hostOrAddress, searchModelList, connectionType,
                 brandCompany, done = std::move(done)] {
        Answer answer = askDevice(hostOrAddress, searchModelList, connectionType, brandCompany);
        // The receiver is looked at on the main thread only, where it may go away.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [receiver, done, answer = std::move(answer)] {
            if (receiver)
                done(answer);
        });
    });
}

}   // namespace DeviceByAddress
