#pragma once
#include "DnssdBrowser.h"
#include "DnssdService.h"
#include "NotificationCenter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Told of the services a QNBonjour sees. The services passed may be of other types than the
// browser's own (every browser relays every event), and removals and resolutions may pass null.
class QNBonjourObserver
{
public:
    virtual ~QNBonjourObserver() = default;
    virtual void addBonjourService(const DnssdServicePtr &service) = 0;
    virtual void removeBonjourService(const DnssdServicePtr &service) = 0;
    virtual void resolvedBonjourService(const DnssdServicePtr &service) = 0;
};

// Browses one service type, resolves every service it sees and keeps a table of them, keyed
// "name.type domain", with a reference count (one per announcement, e.g. per interface) and a
// resolved flag. Browser and resolver events travel as process-wide notifications, so every
// QNBonjour hears every other's events. Main thread only. Observers are not owned; they must
// outlive their registration.
class QNBonjour
{
public:
    struct Entry
    {
        DnssdServicePtr service;
        qint64 referenceCount = 0;
        bool didResolved = false;
        bool isValid = false;
    };

    explicit QNBonjour(const QString &type);
    ~QNBonjour();
    QNBonjour(const QNBonjour &) = delete;
    QNBonjour &operator=(const QNBonjour &) = delete;

    QString type() const { return _type; }
    void addQNBonjourObserver(QNBonjourObserver *observer);
    void removeQNBonjourObserver(QNBonjourObserver *observer);

    void startBrowsing();
    void stopBrowsing();
    bool isBrowsing() const { return _services.has_value(); }

    static QString keyForService(const QString &name, const QString &type, const QString &domain);
    bool isServiceContained(const QString &name, const QString &type, const QString &domain) const;
    bool didServiceResolved(const QString &name, const QString &type, const QString &domain) const;
    DnssdServicePtr serviceWithName(const QString &key) const;
    // The table entry under `key`, if any.
    std::optional<Entry> entryForKey(const QString &key) const;

    void notifyAddToQNBonjourObserver(const DnssdServicePtr &service);
    void notifyRemoveToQNBonjourObserver(const DnssdServicePtr &service);
    void notifyResolvedToQNBonjourObserver(const DnssdServicePtr &service);

    // The handlers of the internal notifications.
    void addQNNetService(const Notification &notification);
    void removeQNNetService(const Notification &notification);
    void resolvedQNNetService(const Notification &notification);

private:
    bool ownsService(const DnssdServicePtr &service) const;
    void unsubscribe();

    QString _type;
    QList<QNBonjourObserver *> _aryObserver;
    std::unique_ptr<DnssdBrowser> _browserRef;
    std::optional<QHash<QString, Entry>> _services;
    QList<NotificationCenter::Token> subscriptions;
    // A delivery already under way when this object unsubscribes or dies must not reach it: the
    // handlers check that the subscription they belong to is still the current one.
    std::shared_ptr<quint64> subscription = std::make_shared<quint64>(0);
};

// The internal notification names and their user-info keys.
namespace QNBonjourNotification {
inline const QString add = QStringLiteral("addNotificationInternal");
inline const QString remove = QStringLiteral("removeNotificationInternal");
inline const QString resolve = QStringLiteral("resolveNotificationInternal");
inline const QString serviceKey = QStringLiteral("service");
inline const QString addFlagKey = QStringLiteral("flag");
inline const QString removeFlagsKey = QStringLiteral("flags");
}   // namespace QNBonjourNotification
