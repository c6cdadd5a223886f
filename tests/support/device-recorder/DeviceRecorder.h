#pragma once
#include "QNBonjourSearch.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Records what a device search reports to its observers, in order, and which devices it holds
// now. Devices are told apart by their display names.
struct DeviceRecorder : QNDeviceObserver
{
    struct Event
    {
        QString what;   // "add", "update" or "remove"
        QVariantMap record;
    };

    void addQNDevice(const QVariantMap &device) override;
    void updateQNDevice(const QVariantMap &device) override;
    void removeQNDevice(const QVariantMap &device) override;

    // Every event as "WHAT NAME".
    QStringList log() const;
    // What happened to one device, in order.
    QStringList what(const QString &name) const;
    // The device's record in its latest event.
    std::optional<QVariantMap> last(const QString &name) const;
    // Runs the event loop until the device has had `event` `count` times, for up to ten seconds.
    bool waitFor(const QString &name, const QString &event, int count = 1) const;

    QList<Event> events;
    QMap<QString, QVariantMap> devices;   // added or updated and not removed since, by name

private:
    void record(const QString &what, const QVariantMap &device);
};
