/*
 * Watches for services of one type by one of two routes: a lookup object held by DnssdBusLookups,
 * or an avahi-client browser on DnssdClient's connection. Events of either route end in report,
 * which hands the handler a new service. The bus is preferred while it is available; if the daemon
 * turns out to lack the interface, the failed callback moves to the client route later. Both
 * routes keep a bare pointer to this browser, so stop must close them before it goes, and the
 * destructor sees to that.
 */
#include "DnssdBrowser.h"

#include "DnssdBusLookups.h"
#include "DnssdClient.h"
#include "Log.h"

#include <avahi-client/lookup.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>

struct DnssdBrowserEvents
{
    static void event(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event,
                      const char *name, const char *type, const char *domain, AvahiLookupResultFlags,
                      void *userdata)
    {
        // The pointer is the one startWithClient passed. Avahi can give null texts, which become
        // empty ones; its notices other than new, remove and failure are ignored.
        auto *browser = static_cast<DnssdBrowser *>(userdata);
        if (event == AVAHI_BROWSER_NEW || event == AVAHI_BROWSER_REMOVE)
            browser->report(event == AVAHI_BROWSER_NEW, QString::fromUtf8(name ? name : ""),
                            QString::fromUtf8(type ? type : ""), QString::fromUtf8(domain ? domain : ""),
                            interface);
        else if (event == AVAHI_BROWSER_FAILURE)
            qnLog(QStringLiteral("! Browsing %1 failed").arg(browser->type));
    }
};

DnssdBrowser::DnssdBrowser(const QString &type, const QString &domain, Handler handler)
    : type(type), domain(domain), handler(std::move(handler))
{}

DnssdBrowser::~DnssdBrowser()
{
    stop();
}

bool DnssdBrowser::start()
{
    // Closes what an earlier start opened, so that a second start does not report everything
    // twice.
    stop();
    const QByteArray typeBytes = dnssdWithoutFinalDot(type).toUtf8();
    if (!avahi_is_valid_service_type_generic(typeBytes.constData())) {
        qnLog(QStringLiteral("! Cannot browse %1: not a service type").arg(type));
        return false;
    }
    if (DnssdBusLookups::instance().available()) {
        startOverBus();
        // True here means only that the lookup was asked for; a refusal arrives later through the
        // failed callback.
        return true;
    }
    return startWithClient();
}

void DnssdBrowser::startOverBus()
{
    DnssdBusLookups::Handler events;
    events.signal = [this](const QString &member, const QVariantList &arguments) {
        // Both item signals carry interface, protocol, name, type, domain and flags, in that
        // order; the protocol is not passed on. value() gives an empty variant for an argument
        // that is missing.
        const bool added = member == QLatin1String("ItemNew");
        if (added || member == QLatin1String("ItemRemove"))
            report(added, arguments.value(2).toString(), arguments.value(3).toString(),
                   arguments.value(4).toString(), arguments.value(0).toInt());
        else if (member == QLatin1String("Failure"))
            qnLog(QStringLiteral("! Browsing %1 failed: %2").arg(type, arguments.value(0).toString()));
    };
    events.failed = [this](bool unsupported) {
        // DnssdBusLookups has closed the lookup before it calls this, so the ticket is only
        // forgotten. A daemon that went away is not tried through the client route; that is kept
        // for a missing interface.
        busBrowser = 0;
        if (!unsupported || !startWithClient())
            qnLog(QStringLiteral("! Cannot browse %1").arg(type));
    };
    // Replies come through the event loop, so busBrowser is set before failed can run. The integer
    // types matter: QtDBus derives the call's signature from them.
    busBrowser = DnssdBusLookups::instance().open(DnssdBusLookups::Kind::ServiceBrowser,
                                                  {qint32(AVAHI_IF_UNSPEC), qint32(AVAHI_PROTO_UNSPEC),
                                                   dnssdWithoutFinalDot(type), dnssdWithoutFinalDot(domain),
                                                   QVariant::fromValue(quint32(0))},
                                                  std::move(events));
}

bool DnssdBrowser::startWithClient()
{
    AvahiClient *client = DnssdClient::instance().client();
    if (!client)
        return false;
    const QByteArray typeBytes = dnssdWithoutFinalDot(type).toUtf8();
    const QByteArray domainBytes = dnssdWithoutFinalDot(domain).toUtf8();
    // A null domain asks Avahi for its default one.
    browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, typeBytes.constData(),
                                        domainBytes.isEmpty() ? nullptr : domainBytes.constData(),
                                        AvahiLookupFlags(0), &DnssdBrowserEvents::event, this);
    if (browser)
        DnssdClient::instance().retain();
    else
        qnLog(QStringLiteral("! Cannot browse %1: %2")
                  .arg(type, QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
    return browser != nullptr;
}

void DnssdBrowser::report(bool added, const QString &name, const QString &serviceType,
                          const QString &serviceDomain, int interface)
{
    // A withdrawal brings a new object too, so a handler has to match it to the earlier one by its
    // contents, not by pointer.
    auto service = std::make_shared<DnssdService>(name, serviceType, serviceDomain, interface);
    // A copy: the handler may stop and destroy this browser.
    const Handler told = handler;
    told(added ? Event::Added : Event::Removed, service);
}

// Can be called repeatedly, as each route's field is cleared once closed. The Avahi browser is
// freed before release, while its connection is still counted as in use.
void DnssdBrowser::stop()
{
    if (busBrowser) {
        DnssdBusLookups::instance().close(busBrowser);
        busBrowser = 0;
    }
    if (browser) {
        avahi_service_browser_free(browser);
        browser = nullptr;
        DnssdClient::instance().release();
    }
}
