/*
 * Turns Avahi's browse callbacks into Added and Removed calls on a handler. start() takes the
 * shared client, creates the Avahi browser with this object as its user data and retains the
 * client; stop() undoes both. The callback builds a DnssdService from the raw strings and passes
 * it on. Because Avahi holds the object's address, the object must stay in place while browsing.
 */
#include "DnssdBrowser.h"

#include "DnssdClient.h"
#include "Log.h"

#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

struct DnssdBrowserEvents
{
    static void event(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event,
                      const char *name, const char *type, const char *domain, AvahiLookupResultFlags,
                      void *userdata)
    {
        auto *browser = static_cast<DnssdBrowser *>(userdata);
        // The remaining events carry no service; after a failure the Avahi browser stays allocated
        // until stop().
        if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) {
            if (event == AVAHI_BROWSER_FAILURE)
                qnLog(QStringLiteral("! Browsing %1 failed").arg(browser->type));
            return;
        }
        auto service = std::make_shared<DnssdService>(QString::fromUtf8(name ? name : ""),
                                                      QString::fromUtf8(type ? type : ""),
                                                      QString::fromUtf8(domain ? domain : ""), interface);
        // A copy: the handler may stop and destroy this browser.
        const DnssdBrowser::Handler handler = browser->handler;
        // A removal also brings a new object, so the handler has to match by content, not by
        // pointer. Nothing may use browser after this call.
        handler(event == AVAHI_BROWSER_NEW ? DnssdBrowser::Event::Added : DnssdBrowser::Event::Removed,
                service);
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
    // Restarting frees the earlier browser first, which keeps retain() and release() in pairs.
    stop();
    AvahiClient *client = DnssdClient::instance().client();
    if (!client)
        return false;
    const QByteArray typeBytes = dnssdWithoutFinalDot(type).toUtf8();
    const QByteArray domainBytes = dnssdWithoutFinalDot(domain).toUtf8();
    // A null domain makes Avahi browse its default one.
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

void DnssdBrowser::stop()
{
    if (browser) {
        avahi_service_browser_free(browser);
        browser = nullptr;
        DnssdClient::instance().release();
    }
}
