/*
 * Turns browser and resolver callbacks into notifications and builds a table of services from
 * them. The functions in the anonymous namespace post to the default notification center; a
 * running QNBonjour receives each post in its add, remove or resolved handler, changes its table
 * if the service is of its own type, and then tells its observers. The table exists only between
 * startBrowsing() and stopBrowsing(), and its presence is what marks a browser as running.
 * Handlers change the table before they notify, so an observer that queries it sees the new state.
 */
#include "QNBonjour.h"

#include "QNNetServiceBrowser.h"

namespace {

void postAdd(const DnssdServicePtr &service, uint32_t flags)
{
    NotificationCenter::defaultCenter().post(
        QNBonjourNotification::add, nullptr,
        {{QNBonjourNotification::serviceKey, QVariant::fromValue(service)},
         {QNBonjourNotification::addFlagKey, flags}});
}

void postRemove(const DnssdServicePtr &service, uint32_t flags)
{
    NotificationCenter::defaultCenter().post(
        QNBonjourNotification::remove, nullptr,
        {{QNBonjourNotification::serviceKey, QVariant::fromValue(service)},
         {QNBonjourNotification::removeFlagsKey, flags}});
}

void postResolved(const DnssdServicePtr &service)
{
    NotificationCenter::defaultCenter().post(
        QNBonjourNotification::resolve, nullptr,
        {{QNBonjourNotification::serviceKey, QVariant::fromValue(service)}});
}

// The process's one callback table.
QNNetServiceCallbacks callbackTable;

DnssdServicePtr serviceOf(const Notification &notification)
{
    return notification.userInfo.value(QNBonjourNotification::serviceKey).value<DnssdServicePtr>();
}

}   // namespace

QNBonjour::QNBonjour(const QString &type) : _type(type)
{
    // Each instance writes the same three functions, so constructing another one does not alter
    // what running browsers use.
    callbackTable = {postAdd, postRemove, postResolved};
}

QNBonjour::~QNBonjour()
{
    stopBrowsing();
}

void QNBonjour::addQNBonjourObserver(QNBonjourObserver *observer)
{
    _aryObserver.append(observer);
}

void QNBonjour::removeQNBonjourObserver(QNBonjourObserver *observer)
{
    _aryObserver.removeAll(observer);
}

// Restarting drops the earlier run's table and subscriptions first. A null type leaves the browser
// stopped.
void QNBonjour::startBrowsing()
{
    stopBrowsing();
    if (_type.isNull())
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const std::weak_ptr<quint64> current = subscription;
    const quint64 generation = *subscription;
    // Wraps a handler in a check made at delivery: the weak pointer tells whether the object still
    // exists, the number whether this run is still the current one. On the first start
    // stopBrowsing() raises the counter from 0 to 1, so these handlers carry 1; the next stop
    // makes it 2 and they no longer act. `this` is used only once both tests have passed.
    auto handler = [this, current, generation](void (QNBonjour::*handle)(const Notification &)) {
        return [this, current, generation, handle](const Notification &notification) {
            const std::shared_ptr<quint64> live = current.lock();
            if (live && *live == generation)
                (this->*handle)(notification);
        };
    };
    // Subscriptions and table are set up before the browser starts, so an event delivered during
    // the start finds both. Without the table ownsService() would turn the service away.
    subscriptions = {
        center.addObserver(QNBonjourNotification::add, nullptr, handler(&QNBonjour::addQNNetService)),
        center.addObserver(QNBonjourNotification::remove, nullptr, handler(&QNBonjour::removeQNNetService)),
        center.addObserver(QNBonjourNotification::resolve, nullptr,
                           handler(&QNBonjour::resolvedQNNetService)),
    };
    _services.emplace();
    QNNetServiceBrowserStart(_browserRef, QStringLiteral(""), _type, &callbackTable);
}

void QNBonjour::stopBrowsing()
{
    QNNetServiceBrowserStop(_browserRef.get());
    if (_services) {
        // Has to come before the reset, since the table is what lists the resolves still pending.
        // Resolved entries are passed over.
        for (const Entry &entry : std::as_const(*_services))
            if (entry.service && !entry.didResolved)
                QNNetServiceCancelResolve(entry.service);
        _services.reset();
    }
    _browserRef.reset();
    unsubscribe();
}

void QNBonjour::unsubscribe()
{
    for (NotificationCenter::Token token : std::as_const(subscriptions))
        NotificationCenter::defaultCenter().removeObserver(token);
    subscriptions.clear();
    ++*subscription;
}

// The only dot added is the one after the name, as the type is expected to end in its own: "X1",
// "_scanner._tcp." and "local." give "X1._scanner._tcp.local.".
QString QNBonjour::keyForService(const QString &name, const QString &type, const QString &domain)
{
    return name + QLatin1Char('.') + type + domain;
}

bool QNBonjour::isServiceContained(const QString &name, const QString &type, const QString &domain) const
{
    // A null part would join as empty text and still form a key, so it is refused here.
    if (name.isNull() || type.isNull() || domain.isNull() || !_services)
        return false;
    return _services->contains(keyForService(name, type, domain));
}

bool QNBonjour::didServiceResolved(const QString &name, const QString &type, const QString &domain) const
{
    const std::optional<Entry> entry = entryForKey(keyForService(name, type, domain));
    return entry && entry->didResolved;
}

DnssdServicePtr QNBonjour::serviceWithName(const QString &key) const
{
    const std::optional<Entry> entry = entryForKey(key);
    return entry ? entry->service : nullptr;
}

std::optional<QNBonjour::Entry> QNBonjour::entryForKey(const QString &key) const
{
    if (!_services)
        return std::nullopt;
    const auto found = _services->constFind(key);
    if (found == _services->constEnd())
        return std::nullopt;
    return *found;
}

void QNBonjour::notifyAddToQNBonjourObserver(const DnssdServicePtr &service)
{
    // Copied: an observer may change the list while being told.
    for (QNBonjourObserver *observer : QList(_aryObserver))
        observer->addBonjourService(service);
}

// The loop runs over a copy, so an observer removed during the round is still called in it and
// must stay alive until the round ends.
void QNBonjour::notifyRemoveToQNBonjourObserver(const DnssdServicePtr &service)
{
    for (QNBonjourObserver *observer : QList(_aryObserver))
        observer->removeBonjourService(service);
}

void QNBonjour::notifyResolvedToQNBonjourObserver(const DnssdServicePtr &service)
{
    for (QNBonjourObserver *observer : QList(_aryObserver))
        observer->resolvedBonjourService(service);
}

// Keeps services of other types out of the table. A true result also guarantees what the handlers
// rely on: three non-null parts for the key and a table to dereference.
bool QNBonjour::ownsService(const DnssdServicePtr &service) const
{
    return service && !service->name().isNull() && !service->type().isNull() && !service->domain().isNull() &&
           service->type() == _type && _services;
}

void QNBonjour::addQNNetService(const Notification &notification)
{
    const DnssdServicePtr service = serviceOf(notification);
    if (ownsService(service)) {
        // A repeated announcement replaces the stored service with the newest one and starts over
        // as unresolved, but carries the count on: the first makes it 1, the second 2.
        Entry entry{service, 1, false, true};
        const QString key = keyForService(service->name(), service->type(), service->domain());
        const auto stored = _services->find(key);
        if (stored != _services->end()) {
            entry.referenceCount = stored->referenceCount + 1;
            if (stored->service && stored->isValid) {
                stored->isValid = false;
                QNNetServiceCancelResolve(stored->service);
            }
        }
        _services->insert(key, entry);
        QNNetServiceStartResolve(service, &callbackTable);
    }
    notifyAddToQNBonjourObserver(service);
}

// Each removal takes back one announcement. With a count of 2, the first removal leaves 1 and
// resolves the stored service again; the second finds 1, which is below 2, and erases the entry.
void QNBonjour::removeQNNetService(const Notification &notification)
{
    const DnssdServicePtr service = serviceOf(notification);
    QNNetServiceCancelResolve(service);
    if (ownsService(service)) {
        const QString key = keyForService(service->name(), service->type(), service->domain());
        const auto stored = _services->find(key);
        if (stored != _services->end() && stored->service) {
            // Holds its own reference, because the erase below destroys the entry while observers
            // are told of the service afterwards.
            const DnssdServicePtr kept = stored->service;
            if (stored->isValid) {
                stored->isValid = false;
                QNNetServiceCancelResolve(kept);
            }
            if (stored->referenceCount < 2) {
                _services->erase(stored);
            } else {
                stored->referenceCount -= 1;
                QNNetServiceStartResolve(kept, &callbackTable);
            }
            notifyRemoveToQNBonjourObserver(kept);
            return;
        }
    }
    // Reached when the service is of another type or has no entry, so a removal brings null from
    // browsers that do not hold it.
    notifyRemoveToQNBonjourObserver(nullptr);
}

void QNBonjour::resolvedQNNetService(const Notification &notification)
{
    const DnssdServicePtr service = serviceOf(notification);
    if (ownsService(service)) {
        const QString key = keyForService(service->name(), service->type(), service->domain());
        const std::optional<Entry> stored = entryForKey(key);
        // The count survives the resolution. A service resolved without an entry is stored with 0,
        // so a single removal erases it.
        _services->insert(key, Entry{service, stored ? stored->referenceCount : 0, true, true});
    }
    notifyResolvedToQNBonjourObserver(service);
}
