#include "DnssdHostAddresses.h"

#include "DnssdClient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <arpa/inet.h>
#include <avahi-client/lookup.h>
#include <avahi-common/defs.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

namespace {

// The longest wait for the host's further addresses: the cache answers within milliseconds.
constexpr std::chrono::milliseconds kAddressWait{250};
// A wait that ended late, because the event loop was held up meanwhile, is extended this much
// once, so the answers that arrived in the meantime are read before it ends.
constexpr std::chrono::milliseconds kLateExtension{50};

// dbus-daemon refuses a connection more than 128 calls awaiting their replies; the record
// browsers asked for beyond this many wait for earlier ones to be answered.
constexpr int kPreparesInFlight = 64;

const QString avahiService = QStringLiteral("org.freedesktop.Avahi");
const QString browserInterface = QStringLiteral("org.freedesktop.Avahi.RecordBrowser");

// The address an A or AAAA record holds; empty for a record of another size.
QString recordAddress(uint16_t type, const void *rdata, size_t size)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (type == AVAHI_DNS_TYPE_A && size == 4)
        return QString::fromLatin1(inet_ntop(AF_INET, rdata, text, sizeof text));
    if (type == AVAHI_DNS_TYPE_AAAA && size == 16)
        return QString::fromLatin1(inet_ntop(AF_INET6, rdata, text, sizeof text));
    return QString();
}

}   // namespace

// The daemon's record browsers over D-Bus: RecordBrowserPrepare, then Start once the reply has
// told the browser's path, so no event comes before it can be matched. Nothing waits for the
// daemon: the replies and signals arrive on the main thread's event loop, and Free is sent without
// a reply. One per process, on the system bus avahi-client uses too.
class DnssdRecordBrowsers : public QObject
{
    Q_OBJECT

public:
    static DnssdRecordBrowsers &instance()
    {
        static auto *shared = new DnssdRecordBrowsers;
        return *shared;
    }

    // False once the daemon turned out to lack the interface, or without a bus.
    bool available() const { return usable && bus.isConnected(); }

    // Asks for a browser; the request waits while too many others await their replies.
    void open(DnssdHostAddresses *owner, uint16_t type)
    {
        const quint64 ticket = nextTicket++;
        pending.emplace(ticket, Browser{owner, type});
        waiting.push_back(ticket);
        sendPrepares();
    }

    // Forgets the owner's browsers; those already made are freed, those still being made once
    // the daemon has told their path.
    void close(DnssdHostAddresses *owner)
    {
        std::erase_if(pending, [owner](const auto &entry) { return entry.second.owner == owner; });
        for (auto it = running.begin(); it != running.end();) {
            if (it->second.owner == owner) {
                free(it->first);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

private slots:
    void signalled(const QDBusMessage &message)
    {
        const auto it = running.find(Key{message.service(), message.path()});
        if (it == running.end())
            return;
        DnssdHostAddresses *owner = it->second.owner;
        const QString member = message.member();
        if (member == QLatin1String("ItemNew")) {
            const QVariantList arguments = message.arguments();
            const QByteArray rdata = arguments.value(5).toByteArray();
            owner->addressFound(uint16_t(arguments.value(4).toUInt()), rdata.constData(),
                                size_t(rdata.size()));
        } else if (member == QLatin1String("CacheExhausted") || member == QLatin1String("AllForNow") ||
                   member == QLatin1String("Failure")) {
            free(it->first);
            running.erase(it);
            owner->browserDone();
        }
    }

private:
    // The daemon's unique bus name and the browser's path: a restarted daemon reuses paths.
    using Key = std::pair<QString, QString>;
    struct Browser
    {
        DnssdHostAddresses *owner;
        uint16_t type;
    };

    // Sends the Prepare of the waiting browsers while fewer than the limit await their replies;
    // a browser closed meanwhile is skipped.
    void sendPrepares()
    {
        while (inFlight < kPreparesInFlight && !waiting.empty()) {
            const quint64 ticket = waiting.front();
            waiting.pop_front();
            const auto it = pending.find(ticket);
            if (it == pending.end())
                continue;
            QDBusMessage prepare = QDBusMessage::createMethodCall(
                avahiService, QStringLiteral("/"), QStringLiteral("org.freedesktop.Avahi.Server2"),
                QStringLiteral("RecordBrowserPrepare"));
            prepare << qint32(AVAHI_IF_UNSPEC) << qint32(AVAHI_PROTO_UNSPEC)
                    << QString::fromUtf8(it->second.owner->host)
                    << QVariant::fromValue(quint16(AVAHI_DNS_CLASS_IN))
                    << QVariant::fromValue(quint16(it->second.type)) << QVariant::fromValue(quint32(0));
            ++inFlight;
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(prepare), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ticket, watcher] {
                watcher->deleteLater();
                --inFlight;
                prepared(ticket, *watcher);
                sendPrepares();
            });
        }
    }

    DnssdRecordBrowsers() : bus(QDBusConnection::systemBus())
    {
        usable = bus.isConnected() && bus.connect(QString(), QString(), browserInterface, QString(), this,
                                                  SLOT(signalled(QDBusMessage)));
    }

    void prepared(quint64 ticket, const QDBusPendingCall &call)
    {
        const QDBusPendingReply<QDBusObjectPath> reply = call;
        const auto it = pending.find(ticket);
        if (reply.isError()) {
            const QDBusError::ErrorType error = reply.error().type();
            if (error == QDBusError::UnknownMethod || error == QDBusError::UnknownInterface ||
                error == QDBusError::UnknownObject)
                usable = false;
            if (it == pending.end())
                return;
            const Browser browser = it->second;
            pending.erase(it);
            if (!browser.owner->startAvahiBrowser(browser.type))
                browser.owner->browserDone();
            return;
        }
        const Key key{reply.reply().service(), reply.value().path()};
        if (it == pending.end()) {
            free(key);
            return;
        }
        running[key] = it->second;
        pending.erase(it);
        bus.send(
            QDBusMessage::createMethodCall(key.first, key.second, browserInterface, QStringLiteral("Start")));
    }

    // Sent without waiting for the reply.
    void free(const Key &key)
    {
        bus.send(
            QDBusMessage::createMethodCall(key.first, key.second, browserInterface, QStringLiteral("Free")));
    }

    QDBusConnection bus;
    bool usable = false;
    quint64 nextTicket = 1;
    int inFlight = 0;
    std::deque<quint64> waiting;          // Prepare not sent yet
    std::map<quint64, Browser> pending;   // path not known yet
    std::map<Key, Browser> running;
};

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
        const auto it = std::find_if(open.begin(), open.end(),
                                     [browser](const auto &entry) { return entry.browser == browser; });
        if (it == open.end())
            return;
        switch (event) {
        case AVAHI_BROWSER_NEW:
            owner->addressFound(type, rdata, size);
            break;
        case AVAHI_BROWSER_REMOVE:
            break;
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_FAILURE:
            it->context->owner = nullptr;
            DnssdClient::instance().freeLater(
                [browser, context = std::move(it->context)] { avahi_record_browser_free(browser); });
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
    DnssdRecordBrowsers::instance().close(this);
    freeAvahiBrowsers();
}

void DnssdHostAddresses::start(Done done)
{
    onDone = std::move(done);
    if (host.isEmpty()) {
        finish();
        return;
    }
    // Each browser costs the daemon a query, so none is made for a family nobody asked for.
    std::vector<uint16_t> types{AVAHI_DNS_TYPE_A};
    if (ipv6)
        types.push_back(AVAHI_DNS_TYPE_AAAA);
    openBrowsers = int(types.size());
    bound.start(kAddressWait);
    waited.start();
    DnssdRecordBrowsers &browsers = DnssdRecordBrowsers::instance();
    const bool overBus = browsers.available();
    for (const uint16_t type : types) {
        if (overBus)
            browsers.open(this, type);
        else if (!startAvahiBrowser(type))
            --openBrowsers;
    }
    if (openBrowsers == 0)
        finish();
}

bool DnssdHostAddresses::startAvahiBrowser(uint16_t type)
{
    AvahiClient *client = DnssdClient::instance().client();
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
    DnssdRecordBrowsers::instance().close(this);
    freeAvahiBrowsers();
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

#include "DnssdHostAddresses.moc"
