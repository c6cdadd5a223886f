/*
 * Reads and changes the computer's Wi-Fi state by asking NetworkManager over D-Bus, with calls
 * that block the calling thread. Requests pass through call(), except the deletion in leave(), and
 * a failed step travels up as a failed WiFiResult that keeps its reason. The methods share only
 * the bus connection; the state lives in NetworkManager, and the object paths one method returns
 * are what the next one takes. join() adds a temporary profile and hands back the paths that
 * leave() needs to delete it, while activate() starts a profile that already exists. Both finish
 * in waitActivated(), because NetworkManager answers before the connection is up.
 */
#include "NetworkManagerWiFi.h"

#include "Log.h"
#include "Settings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString connectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString securitySetting = QStringLiteral("802-11-wireless-security");
const QString wirelessSetting = QStringLiteral("802-11-wireless");
// D-Bus object paths cannot be empty, so "/" stands for no object. It is recognised when read from
// a property and sent when NetworkManager is to choose the access point itself.
const QString noObject = QStringLiteral("/");

// These values belong to separate NetworkManager enumerations: an activated device reports 100, an
// activated connection reports 2. Compare each only with the State of its own interface.
constexpr quint32 deviceTypeWiFi = 2;
constexpr quint32 deviceActivated = 100;
constexpr quint32 activeActivated = 2;
constexpr quint32 activeDeactivated = 4;
constexpr int pollIntervalMs = 50;

// The nested settings map must be known to Qt's D-Bus type system before join() can send it or a
// reply can be unpacked into it. The static initialiser runs once, however many objects are
// constructed.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<ConnectionSettings>();
        return true;
    }();
    Q_UNUSED(registered);
}

QDBusConnection configuredBus()
{
    const QString address = Settings::instance().string(QStringLiteral("networkManagerBusAddress"));
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    // Qt keeps connections by name and returns the existing one when a name is reused. With the
    // address in the name, objects set to the same address share a connection and different
    // addresses stay apart.
    return QDBusConnection::connectToBus(address, QStringLiteral("qn-network-manager ") + address);
}

// Tells a deletion that found nothing to delete from one that failed. Both error names are
// accepted, since a call to a vanished object can be answered with either.
bool isGone(const QDBusMessage &reply)
{
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
}

// Success means only that a reply message arrived, not that it carries arguments. Callers
// therefore read them with value(0), which gives an invalid QVariant instead of going out of
// bounds.
WiFiResult<QDBusMessage> call(const QDBusConnection &bus, const QString &path, const QString &interface,
                              const QString &method, const QVariantList &arguments = {},
                              int timeoutMs = int(NetworkManagerWiFi::callTimeout.count()))
{
    if (!bus.isConnected())
        return WiFiResult<QDBusMessage>::failure(QStringLiteral("no connection to the system bus"));
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // A timeout also ends up here, because Qt reports it as an error message rather than as a
    // separate outcome.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return WiFiResult<QDBusMessage>::failure(
            QStringLiteral("%1 failed: %2 %3").arg(method, reply.errorName(), reply.errorMessage()));
    return WiFiResult<QDBusMessage>::success(reply);
}

WiFiResult<QVariant> property(const QDBusConnection &bus, const QString &path, const QString &interface,
                              const QString &name)
{
    const auto reply = call(bus, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, name});
    if (!reply)
        return reply.failed<QVariant>();
    const QVariantList arguments = reply->arguments();
    if (arguments.isEmpty())
        return WiFiResult<QVariant>::failure(QStringLiteral("no value for ") + name);
    // Properties.Get wraps its result in a D-Bus variant, so one layer is removed here and callers
    // can use toUInt() or toString() directly.
    return WiFiResult<QVariant>::success(qvariant_cast<QDBusVariant>(arguments.first()).variant());
}

// A value that holds no object path gives an empty string, which is why accessPoint() tests for
// empty as well as for "/".
QString objectPath(const QVariant &value)
{
    return qvariant_cast<QDBusObjectPath>(value).path();
}

QList<QString> objectPaths(const QVariant &value)
{
    // An array of paths can arrive still packed as a QDBusArgument, which qdbus_cast unpacks and a
    // plain qvariant_cast would not.
    QList<QString> paths;
    const auto list = qdbus_cast<QList<QDBusObjectPath>>(value);
    for (const QDBusObjectPath &path : list)
        paths.append(path.path());
    return paths;
}

// NetworkManager spells a BSSID in upper case; the layer hands it on in lower case.
QString normalisedBssid(const QString &bssid)
{
    return bssid.toLower();
}

// The security part of an in-memory profile for the access point; nullopt when it cannot be joined
// with a key (enterprise, OWE).
std::optional<QVariantMap> securityFor(const WiFiAccessPoint &ap, const QString &key)
{
    // The WPA and RSN flags are joined, so a key method offered through either is found. SAE is
    // tested first: an access point offering both SAE and PSK gets an "sae" profile.
    const quint32 management = ap.wpaFlags | ap.rsnFlags;
    if (management & WiFiAccessPoint::KeyManagementSae)
        return QVariantMap{{"key-mgmt", "sae"}, {"psk", key}};
    if (management & WiFiAccessPoint::KeyManagementPsk)
        return QVariantMap{{"key-mgmt", "wpa-psk"}, {"psk", key}};
    // Any bit left over here means protection that is neither SAE nor PSK. Testing for non-zero
    // keeps such a network from falling through and being treated as WEP or open.
    if (management != 0)
        return std::nullopt;
    // Privacy without any WPA or RSN bits means WEP. The key type is written as unsigned because
    // NetworkManager expects a 32-bit unsigned value there.
    if (ap.flags & WiFiAccessPoint::privacyFlag)
        return QVariantMap{{"key-mgmt", "none"}, {"wep-key0", key}, {"wep-key-type", 1u}};
    // An empty map means an open network and the key is ignored; join() tells it apart from
    // nullopt, which refuses the network.
    return QVariantMap();
}

}   // namespace

NetworkManagerWiFi::NetworkManagerWiFi() : NetworkManagerWiFi(configuredBus()) {}

// The default constructor delegates here, so the types are registered whichever way the object is
// made.
NetworkManagerWiFi::NetworkManagerWiFi(const QDBusConnection &bus) : bus(bus)
{
    registerTypes();
}

// Success holding false means Wi-Fi is switched off; a failure means that NetworkManager could not
// be asked.
WiFiResult<bool> NetworkManagerWiFi::wirelessEnabled() const
{
    const auto enabled = property(bus, managerPath, managerInterface, QStringLiteral("WirelessEnabled"));
    if (!enabled)
        return enabled.failed<bool>();
    return WiFiResult<bool>::success(enabled->toBool());
}

// Returns the first Wi-Fi device in NetworkManager's order, whether or not it is connected. A
// device whose type cannot be read is passed over.
WiFiResult<QString> NetworkManagerWiFi::wifiDevice() const
{
    const auto devices = property(bus, managerPath, managerInterface, QStringLiteral("Devices"));
    if (!devices)
        return devices.failed<QString>();
    for (const QString &device : objectPaths(devices.value())) {
        const auto type = property(bus, device, deviceInterface, QStringLiteral("DeviceType"));
        if (type && type->toUInt() == deviceTypeWiFi)
            return WiFiResult<QString>::success(device);
    }
    return WiFiResult<QString>::failure(QStringLiteral("the computer has no Wi-Fi device"));
}

WiFiResult<ActiveWiFi> NetworkManagerWiFi::activeWiFi() const
{
    const auto enabled = wirelessEnabled();
    if (!enabled)
        return enabled.failed<ActiveWiFi>();
    if (!enabled.value())
        return WiFiResult<ActiveWiFi>::failure(QStringLiteral("Wi-Fi is switched off"));
    const auto devices = property(bus, managerPath, managerInterface, QStringLiteral("Devices"));
    if (!devices)
        return devices.failed<ActiveWiFi>();
    for (const QString &device : objectPaths(devices.value())) {
        const auto type = property(bus, device, deviceInterface, QStringLiteral("DeviceType"));
        const auto state = property(bus, device, deviceInterface, QStringLiteral("State"));
        // An unreadable type or state only skips this device. Once a device passes, a later
        // failure ends the whole search, except for the interface name, which is left empty.
        if (!type || type->toUInt() != deviceTypeWiFi || !state || state->toUInt() != deviceActivated)
            continue;
        ActiveWiFi active;
        active.devicePath = device;
        const auto interfaceName = property(bus, device, deviceInterface, QStringLiteral("Interface"));
        active.interfaceName = interfaceName ? interfaceName->toString() : QString();
        const auto activePath = property(bus, device, deviceInterface, QStringLiteral("ActiveConnection"));
        const auto apPath = property(bus, device, wirelessInterface, QStringLiteral("ActiveAccessPoint"));
        // Passes on the reason of whichever read failed, the active connection's first if both
        // did.
        if (!activePath || !apPath)
            return (activePath ? apPath : activePath).failed<ActiveWiFi>();
        active.activeConnectionPath = objectPath(activePath.value());
        // The device names an active connection, which is the running instance; its Connection
        // property leads to the stored profile that holds the settings.
        const auto connectionPath =
            property(bus, active.activeConnectionPath, activeInterface, QStringLiteral("Connection"));
        if (!connectionPath)
            return connectionPath.failed<ActiveWiFi>();
        const auto profile = connection(objectPath(connectionPath.value()));
        if (!profile)
            return profile.failed<ActiveWiFi>();
        active.connection = profile.value();
        // An ActiveAccessPoint of "/" fails here, so a result always has both a profile and an
        // access point.
        const auto ap = accessPoint(objectPath(apPath.value()));
        if (!ap)
            return ap.failed<ActiveWiFi>();
        active.accessPoint = ap.value();
        return WiFiResult<ActiveWiFi>::success(active);
    }
    return WiFiResult<ActiveWiFi>::failure(QStringLiteral("no Wi-Fi connection is active"));
}

// GetSettings leaves secrets out, so the key has to be fetched through storedKey(). Sections or
// fields that are absent become empty strings; an open network, for example, has an empty
// keyManagement.
WiFiResult<WiFiConnection> NetworkManagerWiFi::connection(const QString &connectionPath) const
{
    const auto reply = call(bus, connectionPath, connectionInterface, QStringLiteral("GetSettings"));
    if (!reply)
        return reply.failed<WiFiConnection>();
    const auto settings = qdbus_cast<ConnectionSettings>(reply->arguments().value(0));
    WiFiConnection profile;
    profile.path = connectionPath;
    profile.id = settings.value("connection").value("id").toString();
    profile.uuid = settings.value("connection").value("uuid").toString();
    // An SSID is raw bytes. Bytes that are not valid UTF-8 are replaced in the string, so such a
    // name cannot be turned back into the original.
    profile.ssid = QString::fromUtf8(settings.value(wirelessSetting).value("ssid").toByteArray());
    profile.keyManagement = settings.value(securitySetting).value("key-mgmt").toString();
    profile.ipv4Method = settings.value("ipv4").value("method").toString();
    return WiFiResult<WiFiConnection>::success(profile);
}

WiFiResult<WiFiAccessPoint> NetworkManagerWiFi::accessPoint(const QString &accessPointPath) const
{
    if (accessPointPath.isEmpty() || accessPointPath == noObject)
        return WiFiResult<WiFiAccessPoint>::failure(QStringLiteral("no access point"));
    // GetAll fetches the values in one round trip, so they belong to the same moment and the
    // access point cannot vanish halfway through. Missing values become zero or empty.
    const auto reply = call(bus, accessPointPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("GetAll"), {accessPointInterface});
    if (!reply)
        return reply.failed<WiFiAccessPoint>();
    const auto values = qdbus_cast<QVariantMap>(reply->arguments().value(0));
    WiFiAccessPoint ap;
    ap.path = accessPointPath;
    ap.ssid = QString::fromUtf8(values.value("Ssid").toByteArray());
    ap.bssid = normalisedBssid(values.value("HwAddress").toString());
    ap.mode = values.value("Mode").toUInt();
    ap.flags = values.value("Flags").toUInt();
    ap.wpaFlags = values.value("WpaFlags").toUInt();
    ap.rsnFlags = values.value("RsnFlags").toUInt();
    ap.strength = values.value("Strength").toInt();
    return WiFiResult<WiFiAccessPoint>::success(ap);
}

WiFiResult<QString> NetworkManagerWiFi::storedKey(const WiFiConnection &profile) const
{
    const auto reply =
        call(bus, profile.path, connectionInterface, QStringLiteral("GetSecrets"), {securitySetting});
    if (!reply)
        return reply.failed<QString>();
    const QVariantMap secrets =
        qdbus_cast<ConnectionSettings>(reply->arguments().value(0)).value(securitySetting);
    // WEP profiles have numbered key fields: an index of 2 in the reply selects "wep-key2", and a
    // missing index counts as 0. Every other key management reads "psk".
    const QString field = profile.keyManagement == QLatin1String("none")
                              ? QStringLiteral("wep-key%1").arg(secrets.value("wep-tx-keyidx", 0).toUInt())
                              : QStringLiteral("psk");
    const QString key = secrets.value(field).toString();
    // Also catches a reply without the field, as with a profile that logs in by other means than a
    // shared key.
    if (key.isEmpty())
        return WiFiResult<QString>::failure(QStringLiteral("no key is stored for ") + profile.id);
    return WiFiResult<QString>::success(key);
}

WiFiResult<QList<WiFiAccessPoint>> NetworkManagerWiFi::accessPoints(const QString &devicePath) const
{
    const auto reply = call(bus, devicePath, wirelessInterface, QStringLiteral("GetAllAccessPoints"));
    if (!reply)
        return reply.failed<QList<WiFiAccessPoint>>();
    QList<WiFiAccessPoint> list;
    for (const QString &path : objectPaths(reply->arguments().value(0))) {
        // An access point may vanish between the list and the read: it is simply not listed.
        if (const auto ap = accessPoint(path))
            list.append(ap.value());
    }
    return WiFiResult<QList<WiFiAccessPoint>>::success(list);
}

WiFiResult<QList<WiFiAccessPoint>> NetworkManagerWiFi::scan(const QString &devicePath, Timeout timeout) const
{
    // LastScan has to be read before the request. Read afterwards, it could already show the new
    // scan, and the loop would wait for a change that never comes.
    const auto before = property(bus, devicePath, wirelessInterface, QStringLiteral("LastScan"));
    if (!before)
        return before.failed<QList<WiFiAccessPoint>>();
    const auto requested =
        call(bus, devicePath, wirelessInterface, QStringLiteral("RequestScan"), {QVariantMap()});
    // NetworkManager refuses a scan while one runs or right after one; the list is then still fresh.
    if (requested) {
        // Running out of time is not a failure: the access points known by then are returned. The
        // wait can overrun, since a property read in progress has its own time limit.
        const QDeadlineTimer deadline(timeout);
        while (!deadline.hasExpired()) {
            const auto now = property(bus, devicePath, wirelessInterface, QStringLiteral("LastScan"));
            if (!now)
                return now.failed<QList<WiFiAccessPoint>>();
            // Only a difference counts, so the clock behind LastScan does not matter, nor does its
            // value before the first scan.
            if (now->toLongLong() != before->toLongLong())
                break;
            QThread::msleep(pollIntervalMs);
        }
    } else {
        qnLogDebug(QStringLiteral("Wi-Fi scan not started: ") + requested.reason());
    }
    return accessPoints(devicePath);
}

WiFiResult<JoinedWiFi> NetworkManagerWiFi::join(const QString &devicePath, const WiFiAccessPoint &ap,
                                                const QString &key, Timeout timeout) const
{
    const auto security = securityFor(ap, key);
    if (!security)
        return WiFiResult<JoinedWiFi>::failure(QStringLiteral("the network needs a login, not a key"));
    ConnectionSettings settings;
    // Without autoconnect set to false, NetworkManager could later bring this temporary profile up
    // by itself.
    settings["connection"] = QVariantMap{{"id", ap.ssid}, {"type", wirelessSetting}, {"autoconnect", false}};
    QVariantMap wireless{{"ssid", ap.ssid.toUtf8()}, {"mode", "infrastructure"}};
    // Without a scanned access point NetworkManager probes for the network by name.
    const bool byName = ap.path.isEmpty() || ap.path == noObject;
    if (byName)
        wireless["hidden"] = true;
    settings[wirelessSetting] = wireless;
    // For an open network the section is left out altogether, because its presence would declare
    // the network protected.
    if (!security->isEmpty())
        settings[securitySetting] = *security;
    // A volatile profile is kept in memory only, and NetworkManager drops it once it is
    // disconnected.
    const QVariantMap options{{"persist", "volatile"}};
    // Paths are wrapped in QDBusObjectPath because D-Bus distinguishes them from strings, and the
    // method would not accept a string in their place.
    const auto reply = call(bus, managerPath, managerInterface, QStringLiteral("AddAndActivateConnection2"),
                            {QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(devicePath)),
                             QVariant::fromValue(QDBusObjectPath(byName ? noObject : ap.path)), options});
    if (!reply)
        return reply.failed<JoinedWiFi>();
    // The reply gives the new profile's path first and the active connection's second. The wait
    // follows the second, leave() deletes by the first.
    JoinedWiFi joined{objectPath(reply->arguments().value(0)), objectPath(reply->arguments().value(1))};
    const auto activated = waitActivated(joined.activeConnectionPath, timeout);
    if (!activated) {
        // Removes the profile after a failure or a timeout, so failed attempts do not pile up. The
        // result of leave() is ignored so that the caller gets the reason the join failed.
        leave(joined);
        return activated.failed<JoinedWiFi>();
    }
    return WiFiResult<JoinedWiFi>::success(joined);
}

// Calls the bus directly because isGone() needs the error name, which call() folds into its
// message text. A profile that has already gone counts as success, so leaving twice does no harm.
WiFiStatus NetworkManagerWiFi::leave(const JoinedWiFi &joined) const
{
    if (!bus.isConnected())
        return WiFiStatus::failure(QStringLiteral("no connection to the system bus"));
    const QDBusMessage message = QDBusMessage::createMethodCall(
        service, joined.connectionPath, connectionInterface, QStringLiteral("Delete"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, int(callTimeout.count()));
    if (reply.type() == QDBusMessage::ReplyMessage || isGone(reply))
        return WiFiStatus::success({});
    return WiFiStatus::failure(QStringLiteral("Delete failed: ") + reply.errorMessage());
}

// Passing "/" as the last object lets NetworkManager pick the access point. Unlike join(), a
// failure here deletes nothing, as the profile existed before.
WiFiStatus NetworkManagerWiFi::activate(const QString &connectionPath, const QString &devicePath,
                                        Timeout timeout) const
{
    const auto reply = call(bus, managerPath, managerInterface, QStringLiteral("ActivateConnection"),
                            {QVariant::fromValue(QDBusObjectPath(connectionPath)),
                             QVariant::fromValue(QDBusObjectPath(devicePath)),
                             QVariant::fromValue(QDBusObjectPath(noObject))});
    if (!reply)
        return reply.failed<WiFiDone>();
    return waitActivated(objectPath(reply->arguments().value(0)), timeout);
}

// The state is read before the deadline is tested, so even a zero timeout gets one look. With a
// timeout of 100 ms and quick replies, reads fall at about 0, 50 and 100 ms before it gives up. A
// failed read ends the wait at once, whatever caused it.
WiFiStatus NetworkManagerWiFi::waitActivated(const QString &activeConnectionPath, Timeout timeout) const
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const auto state = property(bus, activeConnectionPath, activeInterface, QStringLiteral("State"));
        // A failed activation goes to "deactivated" and then disappears.
        if (!state || state->toUInt() == activeDeactivated)
            return WiFiStatus::failure(QStringLiteral("the network could not be joined"));
        if (state->toUInt() == activeActivated)
            return WiFiStatus::success({});
        if (deadline.hasExpired())
            return WiFiStatus::failure(QStringLiteral("joining the network timed out"));
        QThread::msleep(pollIntervalMs);
    }
}
