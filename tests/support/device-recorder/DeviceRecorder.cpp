/*
 * Appends each observer call to a history and applies it to a map of the devices now present. The
 * queries work on the history alone, so they still answer for devices that have been removed.
 */
#include "DeviceRecorder.h"

#include "QNDevice.h"

#include <QTest>

namespace {

// A record without a display name yields an empty string, so such devices share one entry.
QString nameOf(const QVariantMap &device)
{
    return device.value(QNDeviceKey::displayName).toString();
}

}   // namespace

void DeviceRecorder::addQNDevice(const QVariantMap &device)
{
    record(QStringLiteral("add"), device);
    devices.insert(nameOf(device), device);
}

void DeviceRecorder::updateQNDevice(const QVariantMap &device)
{
    record(QStringLiteral("update"), device);
    devices.insert(nameOf(device), device);
}

void DeviceRecorder::removeQNDevice(const QVariantMap &device)
{
    record(QStringLiteral("remove"), device);
    devices.remove(nameOf(device));
}

void DeviceRecorder::record(const QString &what, const QVariantMap &device)
{
    events.append({what, device});
}

QStringList DeviceRecorder::log() const
{
    QStringList lines;
    for (const Event &e : events)
        lines.append(e.what + QLatin1Char(' ') + nameOf(e.record));
    return lines;
}

QStringList DeviceRecorder::what(const QString &name) const
{
    QStringList out;
    for (const Event &e : events)
        if (nameOf(e.record) == name)
            out.append(e.what);
    return out;
}

// Searches from the newest event back. For a removed device this is the record passed with the
// removal; nullopt means it was never reported.
std::optional<QVariantMap> DeviceRecorder::last(const QString &name) const
{
    for (auto e = events.crbegin(); e != events.crend(); ++e)
        if (nameOf(e->record) == name)
            return e->record;
    return std::nullopt;
}

// Counts over the whole history, not from the call onwards: to wait for another update after one
// has arrived, pass 2.
bool DeviceRecorder::waitFor(const QString &name, const QString &event, int count) const
{
    return QTest::qWaitFor([&] { return what(name).count(event) >= count; }, 10000);
}
