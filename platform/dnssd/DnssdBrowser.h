#pragma once
#include "DnssdService.h"

#include <functional>

typedef struct AvahiServiceBrowser AvahiServiceBrowser;

// Browses one service type; every announcement and withdrawal (per interface) is handed to the
// handler with a new service object.
class DnssdBrowser
{
public:
    enum class Event
    {
        Added,
        Removed
    };
    using Handler = std::function<void(Event, const DnssdServicePtr &)>;

    DnssdBrowser(const QString &type, const QString &domain, Handler handler);
    ~DnssdBrowser();
    DnssdBrowser(const DnssdBrowser &) = delete;
    DnssdBrowser &operator=(const DnssdBrowser &) = delete;

    // False for a malformed type, or when the daemon cannot be reached (no system bus). The
    // browser is made in the background: a daemon that refuses it later says so in the log.
    bool start();
    void stop();

private:
    friend struct DnssdBrowserEvents;
    // Over the daemon's D-Bus interface, or through avahi-client where the daemon lacks it.
    void startOverBus();
    bool startWithClient();
    void report(bool added, const QString &name, const QString &serviceType, const QString &serviceDomain,
                int interface);

    QString type;
    QString domain;
    Handler handler;
    quint64 busBrowser = 0;   // the D-Bus lookup, 0 for none
    AvahiServiceBrowser *browser = nullptr;
};
