#include "PrintQueuePlan.h"

#include "Dictionary.h"
#include "QNDevice.h"
#include "QNDeviceURI.h"
#include "QNDictionaryKeys.h"

#include <QRegularExpression>
#include <QUrl>

std::optional<PrintQueuePlan::ServiceName> PrintQueuePlan::serviceNameOf(const QString &deviceURI)
{
    static const QLatin1String scheme("dnssd://");
    if (!deviceURI.startsWith(scheme))
        return std::nullopt;
    const QString host = deviceURI.mid(scheme.size()).section(u'/', 0, 0);
    // The service type is the last "._type._tcp." (or _udp) of the host part; the escaped name
    // before it holds no raw dot that could be mistaken for one.
    static const QRegularExpression type(QStringLiteral("\\._[^./]+\\._(tcp|udp)\\.?"));
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = type.globalMatch(host); it.hasNext();)
        last = it.next();
    if (!last.hasMatch() || last.capturedStart() == 0)
        return std::nullopt;
    QString domain = host.mid(last.capturedEnd());
    if (domain.isEmpty())
        domain = QStringLiteral("local.");
    return ServiceName{QUrl::fromPercentEncoding(host.left(last.capturedStart()).toUtf8()), domain};
}

QString PrintQueuePlan::ippServiceURI(const ServiceName &service)
{
    const std::optional<QString> uri =
        QNCreateDNSSDDeviceURI(service.name, QStringLiteral("_ipp._tcp."), service.domain);
    return uri ? *uri + u'/' : QString();
}

std::optional<QueueRequest>
PrintQueuePlan::request(const QVariantMap &device, const QVariantMap &modelDescription, const QString &ippURI)
{
    QueueRequest queue{
        Dict::stringOr(device, QNDeviceKey::modelName), Dict::stringOr(device, QNDeviceKey::deviceURI),
        Dict::stringOr(device, QNDeviceKey::displayName), Dict::stringOr(device, QNDeviceKey::location),
        Dict::stringOr(modelDescription, QNKey::kPrintQueueModel)};
    if (queue.deviceURI.isEmpty())
        return std::nullopt;
    if (queue.driver.isEmpty()) {
        if (ippURI.isEmpty())
            return std::nullopt;
        queue.driver = everywhere;
        queue.deviceURI = ippURI;
    }
    if (queue.info.isEmpty())
        queue.info = queue.model;
    return queue;
}
