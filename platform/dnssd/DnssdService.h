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

    // Starts resolving, cancelling any resolution already running. `done` runs once, on success.
    void startResolve(std::function<void(DnssdService &)> done);
    void cancelResolve();
    bool isResolving() const { return resolving; }
    // The resolver has answered and the host's further addresses are being collected.
    bool isCollectingAddresses() const { return hostAddresses && hostAddresses->isCollecting(); }
    // Resolver runs since the last startResolve (the first try included).
    int resolveAttempts() const { return attempts; }

private:
    friend struct DnssdResolverEvents;
    void attempt();
    void found(const char *hostName, quint16 port, AvahiStringList *txtList, const QString &address);
    void finishResolve(const QStringList &addresses);
    void failed();
    void freeResolver();
    void keepResolver();

    QString serviceName;
    QString serviceType;
    QString serviceDomain;
    int interface;
    bool resolved = false;
    QString host;
    quint16 servicePort = 0;
    DnssdTxtRecord txt;
    QStringList addressList;

    AvahiServiceResolver *resolver = nullptr;
    // A resolver that has delivered its result. Freeing one is a round trip to the daemon, so a
    // bounded number are kept until the resolution is cancelled or started anew; their later
    // events are ignored.
    AvahiServiceResolver *finishedResolver = nullptr;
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
    int attempts = 0;
};

using DnssdServicePtr = std::shared_ptr<DnssdService>;
Q_DECLARE_METATYPE(DnssdServicePtr)

// "_ipp._tcp." -> "_ipp._tcp" and back: avahi spells types and domains without the final dot.
QString dnssdWithFinalDot(const QString &text);
QString dnssdWithoutFinalDot(const QString &text);
