#include "DnssdService.h"

#include "DnssdBusLookups.h"
#include "DnssdClient.h"
#include "Log.h"

#include <QDBusArgument>
#include <arpa/inet.h>
#include <avahi-client/lookup.h>
#include <avahi-common/defs.h>
#include <avahi-common/error.h>

#include <algorithm>

namespace {

// Shared by every service and read at each failure, so a change also affects resolutions already
// under way.
DnssdService::RetryPolicy currentPolicy;

QString numericAddress(const AvahiAddress *address)
{
    if (!address)
        return QString();
    char text[INET6_ADDRSTRLEN] = {};
    if (address->proto == AVAHI_PROTO_INET)
        return QString::fromLatin1(inet_ntop(AF_INET, &address->data.ipv4.address, text, sizeof text));
    if (address->proto == AVAHI_PROTO_INET6)
        return QString::fromLatin1(inet_ntop(AF_INET6, address->data.ipv6.address, text, sizeof text));
    return QString();
}

// The address family an attempt asks for: IPv4 first (what the device exchanges use); the retries
// take any family, so a device with IPv6 only still resolves.
AvahiProtocol addressFamily(int attempt)
{
    // Attempts count from 1: 1, 3 and 5 ask for IPv4, while 2, 4 and 6 take either family.
    return attempt % 2 == 1 ? AVAHI_PROTO_INET : AVAHI_PROTO_UNSPEC;
}

}   // namespace

// What a resolver's events reach: its service, or nobody once the service has let it go.
struct DnssdService::ResolverContext
{
    DnssdService *service;
};

// The resolver callback, with avahi's exact signature, handing the result to its service.
struct DnssdResolverEvents
{
    static void event(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                      const char *, const char *, const char *, const char *hostName,
                      const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                      AvahiLookupResultFlags, void *userdata)
    {
        DnssdService *service = static_cast<DnssdService::ResolverContext *>(userdata)->service;
        if (!service || resolver != service->resolver)
            return;
        if (event == AVAHI_RESOLVER_FOUND)
            service->found(QString::fromUtf8(hostName ? hostName : ""), port,
                           DnssdTxtRecord::fromStringList(txt), numericAddress(address));
        else
            service->failed();
    }
};

QString dnssdWithFinalDot(const QString &text)
{
    // Empty text stays empty, so a missing domain does not become ".".
    return text.isEmpty() || text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString dnssdWithoutFinalDot(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text;
}

DnssdService::RetryPolicy DnssdService::retryPolicy()
{
    return currentPolicy;
}

void DnssdService::setRetryPolicy(const RetryPolicy &policy)
{
    currentPolicy = policy;
}

DnssdService::DnssdService(const QString &name, const QString &type, const QString &domain,
                           int interfaceIndex)
    : serviceName(name), serviceType(dnssdWithFinalDot(type)), serviceDomain(dnssdWithFinalDot(domain)),
      interface(interfaceIndex)
{
    retryTimer.setSingleShot(true);
    QObject::connect(&retryTimer, &QTimer::timeout, [this] { attempt(); });
}

DnssdService::~DnssdService()
{
    // The collector's callback captures this object, so it is cancelled before the members go.
    hostAddresses.reset();
    freeResolver();
}

void DnssdService::setResolved(const QString &hostName, quint16 port, const DnssdTxtRecord &txtRecord,
                               const QStringList &addresses)
{
    resolved = true;
    host = hostName;
    servicePort = port;
    txt = txtRecord;
    addressList = addresses;
}

void DnssdService::startResolve(std::function<void(DnssdService &)> done)
{
    cancelResolve();
    onResolved = std::move(done);
    resolving = true;
    attempts = 0;
    // The resolver is made on a later turn, paced with the other services' resolvers; a run
    // cancelled or restarted meanwhile, or a service gone, makes none.
    const std::weak_ptr<int> alive = lifetime;
    const quint64 run = runs;
    DnssdClient::instance().createLater([this, alive, run] {
        if (!alive.expired() && run == runs && resolving && !resolver && !busResolver)
            attempt();
    });
}

void DnssdService::cancelResolve()
{
    // Lets a found() still on the call stack notice that its resolution has ended.
    ++runs;
    retryTimer.stop();
    hostAddresses.reset();
    freeResolver();
    resolving = false;
    reported = false;
    onResolved = nullptr;
}

void DnssdService::freeResolver()
{
    if (busResolver) {
        DnssdBusLookups::instance().close(busResolver);
        busResolver = 0;
    }
    if (!resolver)
        return;
    resolverContext->service = nullptr;
    DnssdClient::instance().freeLater([resolver = resolver, context = std::move(resolverContext)] {
        avahi_service_resolver_free(resolver);
    });
    resolver = nullptr;
}

void DnssdService::attempt()
{
    ++attempts;
    if (DnssdBusLookups::instance().available())
        attemptOverBus();
    else
        attemptWithClient();
}

void DnssdService::attemptOverBus()
{
    DnssdBusLookups::Handler handler;
    // The lookup is closed with the resolution, so nothing reaches a service that is gone.
    handler.signal = [this](const QString &member, const QVariantList &arguments) {
        if (member == QLatin1String("Found")) {
            QByteArrayList txtEntries;
            arguments.value(9).value<QDBusArgument>() >> txtEntries;
            // The daemon sends the entries last first.
            std::reverse(txtEntries.begin(), txtEntries.end());
            found(arguments.value(5).toString(), quint16(arguments.value(8).toUInt()),
                  DnssdTxtRecord::fromEntries(txtEntries), arguments.value(7).toString());
        } else if (member == QLatin1String("Failure")) {
            failed();
        }
    };
    handler.failed = [this](bool unsupported) {
        busResolver = 0;
        if (unsupported)
            attemptWithClient();
        else
            failed();
    };
    // Any interface: a service still announced elsewhere resolves after one of its announcements went.
    busResolver = DnssdBusLookups::instance().open(
        DnssdBusLookups::Kind::ServiceResolver,
        {qint32(AVAHI_IF_UNSPEC), qint32(AVAHI_PROTO_UNSPEC), serviceName, dnssdWithoutFinalDot(serviceType),
         dnssdWithoutFinalDot(serviceDomain), qint32(addressFamily(attempts)),
         QVariant::fromValue(quint32(0))},
        std::move(handler));
}

void DnssdService::attemptWithClient()
{
    AvahiClient *client = DnssdClient::instance().client();
    const QByteArray nameBytes = serviceName.toUtf8();
    const QByteArray typeBytes = dnssdWithoutFinalDot(serviceType).toUtf8();
    const QByteArray domainBytes = dnssdWithoutFinalDot(serviceDomain).toUtf8();
    const AvahiProtocol family = addressFamily(attempts);
    auto context = std::make_shared<ResolverContext>(ResolverContext{this});
    if (client)
        resolver = avahi_service_resolver_new(
            client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, nameBytes.constData(), typeBytes.constData(),
            domainBytes.isEmpty() ? nullptr : domainBytes.constData(), family, AvahiLookupFlags(0),
            &DnssdResolverEvents::event, context.get());
    if (resolver) {
        resolverContext = std::move(context);
        DnssdClient::instance().retain();
    } else {
        failed();
    }
}

void DnssdService::found(const QString &hostName, quint16 port, const DnssdTxtRecord &txtRecord,
                         const QString &address)
{
    freeResolver();
    pending = {hostName, port, txtRecord};
    hostAddresses = std::make_unique<DnssdHostAddresses>(pending.host, address,
                                                         addressFamily(attempts) == AVAHI_PROTO_UNSPEC);
    const std::weak_ptr<int> alive = lifetime;
    const quint64 run = runs;
    hostAddresses->start([this](const QStringList &addresses) { collected(addresses); });
    // The service is usable with its first address: reported now, the host's others later. A
    // collection that ended at once has reported already (and may have ended the resolution).
    if (alive.expired() || run != runs || reported || address.isEmpty())
        return;
    report({address});
}

void DnssdService::collected(const QStringList &addresses)
{
    // After a first report of one address, an unchanged list stays silent and a longer one is
    // reported. If nothing was reported yet, even an empty list is.
    if (!reported || addresses != addressList)
        report(addresses);
}

void DnssdService::report(const QStringList &addresses)
{
    // Data and flags are set before the callback: set afterwards, they would overwrite a
    // resolution it had restarted.
    setResolved(pending.host, pending.port, pending.txt, addresses);
    resolving = false;
    reported = true;
    // A copy: the callback may cancel or restart the resolution, or destroy the service.
    const std::function<void(DnssdService &)> done = onResolved;
    if (done)
        done(*this);
}

void DnssdService::failed()
{
    freeResolver();
    // A cancelled or already reported resolution is not retried.
    if (!resolving)
        return;
    const int retry = attempts;   // retries made so far + 1
    // With maxRetries 6, the seventh failure gives up. The callback is dropped without being run,
    // so callers learn of it through isResolving().
    if (retry > currentPolicy.maxRetries) {
        qnLog(QStringLiteral("! Resolving %1.%2%3 failed %4 times; giving up")
                  .arg(serviceName, serviceType, serviceDomain)
                  .arg(attempts));
        resolving = false;
        onResolved = nullptr;
        return;
    }
    // With the default policy the waits are 1, 2, 4, 8, 16 and 32 seconds. Capping the shift at 20
    // keeps the int factor from overflowing when many retries are allowed.
    const std::chrono::milliseconds delay =
        std::min(currentPolicy.maxDelay, currentPolicy.firstDelay * (1 << std::min(retry - 1, 20)));
    retryTimer.start(delay);
}
