/*
 * Runs one QNBonjour per service type and turns their events into device records. The search
 * observes each browser it starts; on a removal or resolution it builds a record through QNDevice
 * and asks the browsers' tables whether to report an add, an update or a removal. The result
 * therefore depends on what the tables hold at the moment of the call.
 */
#include "QNBonjourSearch.h"

QNBonjourSearch::QNBonjourSearch(const QStringList &serviceTypes, QNDevice::Form form)
    : types(serviceTypes), form(form)
{}

QNBonjourSearch::~QNBonjourSearch()
{
    stopBrowsing();
}

QStringList QNBonjourSearch::tamsinServiceTypes()
{
    return {QStringLiteral("_pdl-datastream._tcp."), QStringLiteral("_scanner._tcp.")};
}

void QNBonjourSearch::addQNDeviceObserver(QNDeviceObserver *observer)
{
    _aryObserver.append(observer);
}

void QNBonjourSearch::removeQNDeviceObserver(QNDeviceObserver *observer)
{
    _aryObserver.removeAll(observer);
}

void QNBonjourSearch::startBrowsing()
{
    stopBrowsing();
    for (const QString &type : std::as_const(types)) {
        auto browser = std::make_shared<QNBonjour>(type);
        browser->addQNBonjourObserver(this);
        browser->startBrowsing();
        _aryQNBonjour.append(browser);
    }
}

// Stopped browsers stay in the list. Dropping them here could destroy the very browser whose
// handler is running when an observer stops the search from inside a call.
void QNBonjourSearch::stopBrowsing()
{
    for (const std::shared_ptr<QNBonjour> &browser : std::as_const(_aryQNBonjour)) {
        browser->stopBrowsing();
        browser->removeQNBonjourObserver(this);
    }
}

QStringList QNBonjourSearch::supportTypes(const QString &name, const QString &domain) const
{
    QStringList supported;
    if (name.isNull())
        return supported;
    // Browsers left over from earlier runs have no table and answer false, so a restart does not
    // list their types again.
    for (const std::shared_ptr<QNBonjour> &browser : _aryQNBonjour)
        if (browser->isServiceContained(name, browser->type(), domain))
            supported.append(browser->type());
    return supported;
}

QVariantMap QNBonjourSearch::recordFor(const DnssdServicePtr &service) const
{
    return QNDevice::initWithService(
        service.get(), service ? supportTypes(service->name(), service->domain()) : QStringList(), form);
}

// An announcement alone produces no record; records are built on resolution and removal.
void QNBonjourSearch::addBonjourService(const DnssdServicePtr &) {}

void QNBonjourSearch::removeBonjourService(const DnssdServicePtr &service)
{
    if (!service || service->name().isNull() || service->type().isNull() || service->domain().isNull())
        return;
    const QVariantMap record = recordFor(service);
    // The browser has already updated its table. Of two announcements, the first removal leaves an
    // entry, so holding is 1 and an update goes out; the second leaves none and the device is
    // reported as removed.
    int holding = 0;
    for (const std::shared_ptr<QNBonjour> &browser : std::as_const(_aryQNBonjour))
        if (browser->isServiceContained(service->name(), service->type(), service->domain()))
            ++holding;
    if (holding > 0)
        notifyUpdateToQNDeviceObserver(record);
    else
        notifyRemoveToQNDeviceObserver(record);
}

void QNBonjourSearch::resolvedBonjourService(const DnssdServicePtr &service)
{
    if (!service || service->name().isNull() || service->type().isNull() || service->domain().isNull())
        return;
    const QVariantMap record = recordFor(service);
    // Every running browser relays a resolution, so one event can arrive here several times. Each
    // call decides anew: an update if a table already marks the service as resolved, otherwise an
    // add.
    int resolved = 0;
    for (const std::shared_ptr<QNBonjour> &browser : std::as_const(_aryQNBonjour))
        if (browser->didServiceResolved(service->name(), service->type(), service->domain()))
            ++resolved;
    if (resolved > 0)
        notifyUpdateToQNDeviceObserver(record);
    else
        notifyAddToQNDeviceObserver(record);
}

void QNBonjourSearch::notifyAddToQNDeviceObserver(const QVariantMap &device)
{
    for (QNDeviceObserver *observer : QList(_aryObserver))
        observer->addQNDevice(device);
}

void QNBonjourSearch::notifyUpdateToQNDeviceObserver(const QVariantMap &device)
{
    for (QNDeviceObserver *observer : QList(_aryObserver))
        observer->updateQNDevice(device);
}

void QNBonjourSearch::notifyRemoveToQNDeviceObserver(const QVariantMap &device)
{
    for (QNDeviceObserver *observer : QList(_aryObserver))
        observer->removeQNDevice(device);
}
