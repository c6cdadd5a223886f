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

    // false when the browser cannot be created (no daemon, malformed type).
    bool start();
    void stop();

private:
    friend struct DnssdBrowserEvents;

    QString type;
    QString domain;
    Handler handler;
    AvahiServiceBrowser *browser = nullptr;
};
