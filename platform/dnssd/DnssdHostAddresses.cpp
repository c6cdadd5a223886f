/*
 * Gathers a host's addresses into one list by running one record browser per wanted address
 * family, over D-Bus or through avahi-client. The start method counts the browsers, addressFound
 * adds what they deliver, and browserDone takes one off the count as each ends. Whichever comes
 * first, the last browser ending or the timer running out, leads to finish, which shuts everything
 * down before it runs the callback. Since that callback may destroy the collector, no member may
 * be touched after a call that can reach finish.
 */
#include "DnssdHostAddresses.h"

#include "DnssdBusLookups.h"
#include "DnssdClient.h"

#include <QObject>
#include <arpa/inet.h>
#include <avahi-client/lookup.h>
#include <avahi-common/defs.h>

#include <algorithm>
#include <chrono>

namespace {

// The longest wait for the host's further addresses: the cache answers within milliseconds.
constexpr std::chrono::milliseconds kAddressWait{250};
// A wait that ended late, because the event loop was held up meanwhile, is extended this much
// once, so the answers that arrived in the meantime are read before it ends.
constexpr std::chrono::milliseconds kLateExtension{50};

// The address an A or AAAA record holds; empty for a record of another size.
QString recordAddress(uint16_t type, const void *rdata, size_t size)
{
    char text[INET6_ADDRSTRLEN] = {};
    // inet_ntop reads 4 or 16 bytes according to the family, so the size is checked before rdata
    // is handed to it.
    if (type == AVAHI_DNS_TYPE_A && size == 4)
        return QString::fromLatin1(inet_ntop(AF_INET, rdata, text, sizeof text));
    if (type == AVAHI_DNS_TYPE_AAAA && size == 16)
        return QString::fromLatin1(inet_ntop(AF_INET6, rdata, text, sizeof text));
    return QString();
}

}   // namespace

// The avahi-client record browser callback, with avahi's exact signature.
struct DnssdAddressEvents
{
    static void event(AvahiRecordBrowser *browser, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                      const char *, uint16_t, uint16_t type, const void *rdata, size_t size,
                      AvahiLookupResultFlags, void *userdata)
    {
        DnssdHostAddresses *owner = static_cast<DnssdHostAddresses::AvahiContext *>(userdata)->owner;
        if (!owner)
            return;
        auto &open = owner->avahiOpen;
        // Only browsers still listed count: one that has ended was erased from the list, so it
        // cannot lower openBrowsers twice.
        const auto it = std::find_if(open.begin(), open.end(),
                                     [browser](const auto &entry) { return entry.browser == browser; });
        if (it == open.end())
            return;
        switch (event) {
        case AVAHI_BROWSER_NEW:
            owner->addressFound(type, rdata, size);
            break;
        // An address already collected stays in the list even if its record goes away during the
        // wait.
        case AVAHI_BROWSER_REMOVE:
            break;
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_FAILURE:
            // The browser lives on until the queued free runs and may still call back, so its
            // context is detached here and kept alive by the lambda.
            it->context->owner = nullptr;
            DnssdClient::instance().freeLater(
                [browser, context = std::move(it->context)] { avahi_record_browser_free(browser); });
            // Erased before browserDone, because finish queues a free for each browser still
            // listed and this one would be freed twice.
            open.erase(it);
            owner->browserDone();
            break;
        }
    }
};

DnssdHostAddresses::DnssdHostAddresses(const QString &hostName, const QString &firstAddress, bool withIPv6)
    : host(hostName.toUtf8()), ipv6(withIPv6)
{
    if (!firstAddress.isEmpty())
        found.append(firstAddress);
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [this] {
        // With a 250 ms wait and a 50 ms margin, a timeout handled at 260 ms finishes at once,
        // while one handled at 320 ms gets a further 50 ms. The extended flag keeps this from
        // repeating.
        if (!extended && waited.elapsed() > (kAddressWait + kLateExtension).count()) {
            extended = true;
            bound.start(kLateExtension);
            return;
        }
        finish();
    });
}

DnssdHostAddresses::~DnssdHostAddresses()
{
    closeBusBrowsers();
    freeAvahiBrowsers();
}

void DnssdHostAddresses::start(Done done)
{
    onDone = std::move(done);
    // Without a host name there is nothing to browse for; the callback gets the first address
    // alone, or an empty list.
    if (host.isEmpty()) {
        finish();
        return;
    }
    // Each browser costs the daemon a query, so none is made for a family nobody asked for.
    std::vector<uint16_t> types{AVAHI_DNS_TYPE_A};
    if (ipv6)
        types.push_back(AVAHI_DNS_TYPE_AAAA);
    // The full count is set before the first browser is opened, so one that ends early cannot
    // bring it to zero while another is still to be opened.
    openBrowsers = int(types.size());
    bound.start(kAddressWait);
    waited.start();
    const bool overBus = DnssdBusLookups::instance().available();
    for (const uint16_t type : types) {
        if (overBus)
            openBusBrowser(type);
        else if (!startAvahiBrowser(type))
            --openBrowsers;
    }
    // No browser could be made, so no event would end the collection before the timer; it ends now
    // with what it has.
    if (openBrowsers == 0)
        finish();
}

void DnssdHostAddresses::openBusBrowser(uint16_t type)
{
    DnssdBusLookups &lookups = DnssdBusLookups::instance();
    // The handlers are built before open returns the ticket, so they share a slot that is filled
    // in afterwards.
    auto ticket = std::make_shared<DnssdBusLookups::Ticket>(0);
    DnssdBusLookups::Handler handler;
    handler.signal = [this, ticket](const QString &member, const QVariantList &arguments) {
        if (member == QLatin1String("ItemNew")) {
            const QByteArray rdata = arguments.value(5).toByteArray();
            addressFound(uint16_t(arguments.value(4).toUInt()), rdata.constData(), size_t(rdata.size()));
        } else if (member == QLatin1String("CacheExhausted") || member == QLatin1String("AllForNow") ||
                   member == QLatin1String("Failure")) {
            busBrowserEnded(*ticket);
            browserDone();
        }
    };
    handler.failed = [this, ticket, type](bool unsupported) {
        busBrowserEnded(*ticket);
        // An avahi-client browser takes over the failed one's place in the count, which drops only
        // if that cannot be made either.
        if (!unsupported || !startAvahiBrowser(type))
            browserDone();
    };
    *ticket = lookups.open(DnssdBusLookups::Kind::RecordBrowser,
                           {qint32(AVAHI_IF_UNSPEC), qint32(AVAHI_PROTO_UNSPEC), QString::fromUtf8(host),
                            QVariant::fromValue(quint16(AVAHI_DNS_CLASS_IN)), QVariant::fromValue(type),
                            QVariant::fromValue(quint32(0))},
                           std::move(handler));
    busBrowsers.push_back(*ticket);
}

void DnssdHostAddresses::busBrowserEnded(quint64 ticket)
{
    std::erase(busBrowsers, ticket);
    DnssdBusLookups::instance().close(ticket);
}

void DnssdHostAddresses::closeBusBrowsers()
{
    for (const quint64 ticket : busBrowsers)
        DnssdBusLookups::instance().close(ticket);
    busBrowsers.clear();
}

bool DnssdHostAddresses::startAvahiBrowser(uint16_t type)
{
    AvahiClient *client = DnssdClient::instance().client();
    // avahi gets only a raw pointer to the context; the shared pointer in avahiOpen, and later the
    // one in the freeing lambda, keeps it valid.
    auto context = std::make_shared<AvahiContext>(AvahiContext{this});
    AvahiRecordBrowser *browser =
        client ? avahi_record_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, host.constData(),
                                          AVAHI_DNS_CLASS_IN, type, AvahiLookupFlags(0),
                                          &DnssdAddressEvents::event, context.get())
               : nullptr;
    if (!browser)
        return false;
    DnssdClient::instance().retain();
    avahiOpen.push_back({browser, std::move(context)});
    return true;
}

void DnssdHostAddresses::addressFound(uint16_t type, const void *rdata, size_t size)
{
    const QString address = recordAddress(type, rdata, size);
    // The browsers usually find the resolver's address again; the check keeps it once, in first
    // place.
    if (!address.isEmpty() && !found.contains(address))
        found.append(address);
}

void DnssdHostAddresses::browserDone()
{
    if (--openBrowsers == 0)
        finish();
}

void DnssdHostAddresses::finish()
{
    bound.stop();
    closeBusBrowsers();
    freeAvahiBrowsers();
    // The list and the callback are moved to locals because the callback may destroy the
    // collector. Clearing onDone makes isCollecting false and a second finish report nothing.
    const QStringList addresses = found;
    const Done done = std::move(onDone);
    onDone = nullptr;
    if (done)
        done(addresses);
}

void DnssdHostAddresses::freeAvahiBrowsers()
{
    for (AvahiOpen &open : avahiOpen) {
        open.context->owner = nullptr;
        DnssdClient::instance().freeLater([browser = open.browser, context = std::move(open.context)] {
            avahi_record_browser_free(browser);
        });
    }
    avahiOpen.clear();
}
