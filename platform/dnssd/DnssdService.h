#pragma once
#include "DnssdHostAddresses.h"
#include "DnssdTxtRecord.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>

typedef struct AvahiServiceResolver AvahiServiceResolver;
typedef struct AvahiClient AvahiClient;

// One DNS-SD service instance as a browser reported it, plus what its resolution found. Type and
// domain carry their trailing dot ("_ipp._tcp.", "local."), as the device URIs and table keys use
// them. Lives on the main thread.
class DnssdService
{
public:
    // How a resolution that fails is tried again: after `firstDelay`, doubling up to `maxDelay`,
    // at most `maxRetries` times; then the service stays unresolved until it is resolved anew.
    struct RetryPolicy
    {
        int maxRetries = 6;
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds maxDelay{32000};
    };
    static RetryPolicy retryPolicy();
    static void setRetryPolicy(const RetryPolicy &policy);

    DnssdService(const QString &name, const QString &type, const QString &domain, int interfaceIndex = -1);
    ~DnssdService();
    DnssdService(const DnssdService &) = delete;
    DnssdService &operator=(const DnssdService &) = delete;

    QString name() const { return serviceName; }
    QString type() const { return serviceType; }
    QString domain() const { return serviceDomain; }
    int interfaceIndex() const { return interface; }

    // What the last successful resolution found; empty before.
    bool isResolved() const { return resolved; }
    QString hostName() const { return host; }
    quint16 port() const { return servicePort; }
    const DnssdTxtRecord &txtRecord() const { return txt; }
    // Numeric addresses (inet_ntop form) of the service's host: the resolver's first, then the
    // host's other addresses of the families the resolution asked for (IPv4 on the first attempt,
    // both on the retries), in the order they were found.
    QStringList addresses() const { return addressList; }
    // Fills the resolved data directly, for services that did not come from the network.
    void setResolved(const QString &hostName, quint16 port, const DnssdTxtRecord &txtRecord,
                     const QStringList &addresses);

    // Starts resolving, cancelling any resolution already running. `done` runs on success as soon
    // as the resolver has given the service's first address, and once more when the host's
    // further addresses add to it (also first then when the resolver gave none). It may cancel or
    // restart the resolution, or destroy the service.
    void startResolve(std::function<void(DnssdService &)> done);
    void cancelResolve();
    // Waiting for the resolver (or for a retry), before the first report.
    bool isResolving() const { return resolving; }
    // The resolver has answered and the host's further addresses are being collected.
    bool isCollectingAddresses() const { return hostAddresses && hostAddresses->isCollecting(); }
    // Resolver runs since the last startResolve (the first try included).
    int resolveAttempts() const { return attempts; }

private:
    friend struct DnssdResolverEvents;
    struct ResolverContext;
    void attempt();
    // Over the daemon's D-Bus interface, or through avahi-client where the daemon lacks it.
    void attemptOverBus();
    void attemptWithClient();
    void found(const QString &hostName, quint16 port, const DnssdTxtRecord &txtRecord,
               const QString &address);
    void collected(const QStringList &addresses);
    void report(const QStringList &addresses);
    void failed();
    // Closes the resolver (an avahi-client one is handed to the client to be freed later); its late
    // events reach nobody.
    void freeResolver();

    QString serviceName;
    QString serviceType;
    QString serviceDomain;
    int interface;
    bool resolved = false;
    QString host;
    quint16 servicePort = 0;
    DnssdTxtRecord txt;
    QStringList addressList;

    quint64 busResolver = 0;   // the D-Bus lookup, 0 for none
    AvahiServiceResolver *resolver = nullptr;
    std::shared_ptr<ResolverContext> resolverContext;
    std::function<void(DnssdService &)> onResolved;
    QTimer retryTimer;

    // After the resolver's result, the host's addresses are collected; then the resolution is
    // reported. Kept until the resolution is cancelled or started anew.
    struct Found
    {
        QString host;
        quint16 port = 0;
        DnssdTxtRecord txt;
    };
    Found pending;
    std::unique_ptr<DnssdHostAddresses> hostAddresses;
    bool resolving = false;
    bool reported = false;
    int attempts = 0;
    // Counts cancellations, so a report can tell whether its callback ended the resolution.
    quint64 runs = 0;
    // Expires with the service, for the same purpose.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

using DnssdServicePtr = std::shared_ptr<DnssdService>;
Q_DECLARE_METATYPE(DnssdServicePtr)

// "_ipp._tcp." -> "_ipp._tcp" and back: avahi spells types and domains without the final dot.
QString dnssdWithFinalDot(const QString &text);
QString dnssdWithoutFinalDot(const QString &text);
