#pragma once
#include "QNBonjour.h"
#include "QNDevice.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// Told of network devices as their services resolve and go. Records are shared freely.
class QNDeviceObserver
{
public:
    virtual ~QNDeviceObserver() = default;
    virtual void addQNDevice(const QVariantMap &device) = 0;
    virtual void updateQNDevice(const QVariantMap &device) = 0;
    virtual void removeQNDevice(const QVariantMap &device) = 0;
};

// The network device search: one QNBonjour per service type, each resolved or removed service
// turned into a device record for the observers. The caller names the types (Ondara: the medium's
// browse type; Tamsin: tamsinServiceTypes()) and the record form. Main thread only. Observers are
// not owned; they must outlive their registration. A search must not be destroyed from inside one
// of its observers' calls (stop it there and drop it later).
class QNBonjourSearch : public QNBonjourObserver
{
public:
    explicit QNBonjourSearch(const QStringList &serviceTypes, QNDevice::Form form = QNDevice::Form::Ondara);
    ~QNBonjourSearch() override;
    QNBonjourSearch(const QNBonjourSearch &) = delete;
    QNBonjourSearch &operator=(const QNBonjourSearch &) = delete;

    static QStringList tamsinServiceTypes();

    void addQNDeviceObserver(QNDeviceObserver *observer);
    void removeQNDeviceObserver(QNDeviceObserver *observer);

    void startBrowsing();
    void stopBrowsing();
    // The browsers started so far, stopped ones included, in start order.
    const QList<std::shared_ptr<QNBonjour>> &browsers() const { return _aryQNBonjour; }

    // The types of every browser that holds the service under its own type, in browser order.
    QStringList supportTypes(const QString &name, const QString &domain) const;

    void addBonjourService(const DnssdServicePtr &service) override;
    void removeBonjourService(const DnssdServicePtr &service) override;
    void resolvedBonjourService(const DnssdServicePtr &service) override;

    void notifyAddToQNDeviceObserver(const QVariantMap &device);
    void notifyUpdateToQNDeviceObserver(const QVariantMap &device);
    void notifyRemoveToQNDeviceObserver(const QVariantMap &device);

private:
    QVariantMap recordFor(const DnssdServicePtr &service) const;

    QStringList types;
    QNDevice::Form form;
    QList<QNDeviceObserver *> _aryObserver;
    QList<std::shared_ptr<QNBonjour>> _aryQNBonjour;
};
