/*
 * Holds the daemon's lookup objects for their owners and passes the objects' signals on. open
 * queues a ticket, sendPrepares sends its Prepare call, and prepared learns the object's path and
 * starts it; from then on signalled finds the owner by sender and path. A ticket stays in lookups
 * until it is closed, and the later stages notice a closed one by its absence there. inFlight and
 * made bound the work, so the code that lowers them calls sendPrepares again to let waiting
 * tickets through.
 */
#include "DnssdBusLookups.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <vector>

namespace {

// dbus-daemon refuses a connection more than 128 calls awaiting their replies: the lookups asked
// for beyond this many wait for earlier ones to be answered.
constexpr int kPreparesInFlight = 64;
// The daemon gives a client 1024 objects by default; half is left to avahi-client's.
constexpr int kObjectsMade = 512;

const QString avahiService = QStringLiteral("org.freedesktop.Avahi");

// Each kind's object interface and the daemon's method that prepares one.
struct KindNames
{
    const char *interface;
    const char *prepare;
};
// Indexed by the number of the Kind without a range check: a new Kind needs its row here at the
// same position, and its place in the constructor's list.
constexpr KindNames kindNames[] = {
    {"org.freedesktop.Avahi.ServiceBrowser", "ServiceBrowserPrepare"},
    {"org.freedesktop.Avahi.ServiceResolver", "ServiceResolverPrepare"},
    {"org.freedesktop.Avahi.RecordBrowser", "RecordBrowserPrepare"},
};

QString interfaceOf(DnssdBusLookups::Kind kind)
{
    return QString::fromLatin1(kindNames[int(kind)].interface);
}

QString prepareMethodOf(DnssdBusLookups::Kind kind)
{
    return QString::fromLatin1(kindNames[int(kind)].prepare);
}

}   // namespace

DnssdBusLookups &DnssdBusLookups::instance()
{
    // Never deleted, so an owner destroyed late, during the exit, still finds the object when it
    // closes its lookup.
    static auto *shared = new DnssdBusLookups;
    return *shared;
}

DnssdBusLookups::DnssdBusLookups()
    : bus(QDBusConnection::systemBus()),
      daemonWatcher(avahiService, bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    usable = bus.isConnected();
    // The empty service and path match any sender and object, so one connection per interface
    // serves all lookups and signalled sorts them out. They are in place before an object is
    // started, so its first signals are not missed.
    for (const Kind kind : {Kind::ServiceBrowser, Kind::ServiceResolver, Kind::RecordBrowser})
        usable = usable && bus.connect(QString(), QString(), interfaceOf(kind), QString(), this,
                                       SLOT(signalled(QDBusMessage)));
    connect(&daemonWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &) { ownerChanged(oldOwner); });
}

DnssdBusLookups::Ticket DnssdBusLookups::open(Kind kind, const QVariantList &arguments, Handler handler)
{
    const Ticket ticket = nextTicket++;
    // Entered before sendPrepares runs, which drops tickets it cannot find in lookups.
    lookups.emplace(ticket, Lookup{kind, arguments, std::move(handler), {}});
    waiting.push_back(ticket);
    sendPrepares();
    return ticket;
}

void DnssdBusLookups::close(Ticket ticket)
{
    const auto it = lookups.find(ticket);
    if (it == lookups.end())
        return;
    // Moved out because the kind and key are still needed after the entry is erased.
    const Lookup lookup = std::move(it->second);
    lookups.erase(it);
    // One still waiting is skipped when its turn comes; one being prepared is freed on the reply.
    if (!lookup.key.first.isEmpty()) {
        running.erase(lookup.key);
        // The place is given away before the daemon has answered the Free. D-Bus keeps the order
        // of messages between two peers, so the daemon sees the Free ahead of the next Prepare.
        --made;
        free(lookup.kind, lookup.key);
        sendPrepares();
    }
}

void DnssdBusLookups::sendPrepares()
{
    // A call in flight counts as an object to come: with 500 made and 12 in flight the sum is 512
    // and sending stops, although 12 is far below the limit of 64 calls.
    while (inFlight < kPreparesInFlight && inFlight + made < kObjectsMade && !waiting.empty()) {
        const Ticket ticket = waiting.front();
        waiting.pop_front();
        const auto it = lookups.find(ticket);
        if (it == lookups.end())
            continue;
        QDBusMessage prepare = QDBusMessage::createMethodCall(avahiService, QStringLiteral("/"),
                                                              QStringLiteral("org.freedesktop.Avahi.Server2"),
                                                              prepareMethodOf(it->second.kind));
        prepare.setArguments(it->second.arguments);
        ++inFlight;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(prepare), this);
        // The kind is captured by itself, since the lookup may be closed before the reply and the
        // object must then still be freed by its kind.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, ticket, kind = it->second.kind, watcher] {
                    watcher->deleteLater();
                    // Lowered before prepared raises made, so that one object is not counted twice
                    // while handlers run.
                    --inFlight;
                    prepared(ticket, kind, *watcher);
                    sendPrepares();
                });
    }
}

void DnssdBusLookups::prepared(Ticket ticket, Kind kind, const QDBusPendingCall &call)
{
    const QDBusPendingReply<QDBusObjectPath> reply = call;
    const auto it = lookups.find(ticket);
    if (reply.isError()) {
        const QDBusError::ErrorType error = reply.error().type();
        // These errors mean that the daemon does not offer the Prepare method. available() then
        // answers false to later callers, while tickets already waiting are still sent and fail in
        // their own turn.
        const bool unsupported = error == QDBusError::UnknownMethod ||
                                 error == QDBusError::UnknownInterface || error == QDBusError::UnknownObject;
        if (unsupported)
            usable = false;
        if (it != lookups.end())
            fail(ticket, unsupported);
        return;
    }
    // The reply's sender is the daemon's unique name, the same that its signals carry, which lets
    // signalled find the key.
    const Key key{reply.reply().service(), reply.value().path()};
    if (it == lookups.end()) {
        // Closed during the Prepare: the daemon has made the object all the same. It was not added
        // to made, so nothing is subtracted.
        free(kind, key);
        return;
    }
    ++made;
    it->second.key = key;
    // Recorded before Start is sent, so the first signal already finds its owner.
    running[key] = ticket;
    bus.send(
        QDBusMessage::createMethodCall(key.first, key.second, interfaceOf(kind), QStringLiteral("Start")));
}

void DnssdBusLookups::signalled(const QDBusMessage &message)
{
    // Signals still under way when a lookup was closed find no entry here and are dropped.
    const auto it = running.find(Key{message.service(), message.path()});
    if (it == running.end())
        return;
    const auto lookup = lookups.find(it->second);
    if (lookup == lookups.end() || message.interface() != interfaceOf(lookup->second.kind))
        return;
    // A copy: the handler may close this lookup.
    const Handler handler = lookup->second.handler;
    if (handler.signal)
        handler.signal(message.member(), message.arguments());
}

void DnssdBusLookups::ownerChanged(const QString &oldOwner)
{
    if (oldOwner.isEmpty())
        return;
    // The daemon took its objects with it: their owners hear of it, none is freed.
    std::vector<Ticket> gone;
    for (auto it = running.begin(); it != running.end();) {
        if (it->first.first == oldOwner) {
            gone.push_back(it->second);
            if (const auto lookup = lookups.find(it->second); lookup != lookups.end())
                lookup->second.key = {};
            --made;
            it = running.erase(it);
        } else {
            ++it;
        }
    }
    for (const Ticket ticket : gone)
        fail(ticket, false);
    sendPrepares();
}

void DnssdBusLookups::fail(Ticket ticket, bool unsupported)
{
    const auto it = lookups.find(ticket);
    if (it == lookups.end())
        return;
    const Handler handler = it->second.handler;
    // Closed before the owner is told, so the owner may open a new lookup or be destroyed in the
    // call; the copied handler outlives the entry.
    close(ticket);
    if (handler.failed)
        handler.failed(unsupported);
}

void DnssdBusLookups::free(Kind kind, const Key &key)
{
    // Addressed to the unique name, so it cannot reach an object of a restarted daemon that has
    // the same path.
    bus.send(
        QDBusMessage::createMethodCall(key.first, key.second, interfaceOf(kind), QStringLiteral("Free")));
}
