/*
 * Wraps browsing and resolving of network services in calls that return 0 or 1. Results come
 * later, through a table of plain function pointers. The table is captured by address, so it must
 * outlive the browser and any resolve still running.
 */
#include "QNNetServiceBrowser.h"

int QNNetServiceBrowserStart(std::unique_ptr<DnssdBrowser> &browser, const QString &domain,
                             const QString &type, const QNNetServiceCallbacks *callbacks)
{
    // The old browse goes first, so each failure below leaves the caller's pointer null.
    browser.reset();
    if (type.isNull())
        return 1;
    auto created = std::make_unique<DnssdBrowser>(
        type, domain, [callbacks](DnssdBrowser::Event event, const DnssdServicePtr &service) {
            if (!callbacks)
                return;
            if (event == DnssdBrowser::Event::Removed) {
                if (callbacks->remove)
                    callbacks->remove(service, kQNNetServiceFlagRemove);
            } else if (callbacks->add) {
                callbacks->add(service, 0);
            }
        });
    if (!created->start())
        return 1;
    browser = std::move(created);
    return 0;
}

int QNNetServiceBrowserStop(DnssdBrowser *browser)
{
    if (!browser)
        return 1;
    browser->stop();
    return 0;
}

int QNNetServiceStartResolve(const DnssdServicePtr &service, const QNNetServiceCallbacks *callbacks)
{
    if (!service)
        return 1;
    // The handler holds the service weakly, so it does not itself keep the service alive; if lock
    // finds it gone, nothing is reported.
    std::weak_ptr<DnssdService> weak = service;
    service->startResolve([weak, callbacks](DnssdService &) {
        const DnssdServicePtr resolved = weak.lock();
        if (resolved && callbacks && callbacks->resolved)
            callbacks->resolved(resolved);
    });
    return 0;
}

int QNNetServiceCancelResolve(const DnssdServicePtr &service)
{
    if (!service)
        return 1;
    service->cancelResolve();
    return 0;
}
