#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <utility>

class QDBusPendingCall;

// The daemon's lookup objects (service browsers, service resolvers, record browsers) over its
// D-Bus interface, so the main thread never waits for the daemon: the object is prepared, started
// once the reply has told its path (no event can come before it is known), and freed by a message
// sent without waiting for the reply. Replies and signals arrive through the event loop. The
// Prepare calls wait below dbus-daemon's limit of pending replies per connection, and the objects
// below the daemon's limit per client. One per process, on the system bus; lives on the main thread.
class DnssdBusLookups : public QObject
{
    Q_OBJECT

public:
    // In the order of the table of their names.
    enum class Kind
    {
        ServiceBrowser,
        ServiceResolver,
        RecordBrowser
    };
    // What an owner hears of its lookup: the object's signals by name, and its end without one
    // (the Prepare refused, the daemon gone). `unsupported` when the daemon lacks this interface;
    // the owner then uses avahi-client instead. Either may close lookups, this one included.
    struct Handler
    {
        std::function<void(const QString &member, const QVariantList &arguments)> signal;
        std::function<void(bool unsupported)> failed;
    };
    using Ticket = quint64;   // never 0

    static DnssdBusLookups &instance();

    // False without a system bus, or once the daemon turned out to lack the interface.
    bool available() const { return usable && bus.isConnected(); }

    // Asks for a lookup with the Prepare method's arguments; it waits while too many others do.
    Ticket open(Kind kind, const QVariantList &arguments, Handler handler);
    // Forgets the lookup: nothing more reaches its handler. One already made is freed (without
    // waiting), one still being made once the daemon has told its path.
    void close(Ticket ticket);

private slots:
    void signalled(const QDBusMessage &message);

private:
    // The daemon's unique bus name and the object's path: a restarted daemon reuses paths.
    using Key = std::pair<QString, QString>;
    struct Lookup
    {
        Kind kind;
        QVariantList arguments;
        Handler handler;
        Key key;   // empty until the Prepare's reply
    };

    DnssdBusLookups();
    void sendPrepares();
    void prepared(Ticket ticket, Kind kind, const QDBusPendingCall &call);
    void ownerChanged(const QString &oldOwner);
    void fail(Ticket ticket, bool unsupported);
    void free(Kind kind, const Key &key);

    QDBusConnection bus;
    QDBusServiceWatcher daemonWatcher;
    bool usable = false;
    Ticket nextTicket = 1;
    int inFlight = 0;                   // Prepare sent, no reply yet
    int made = 0;                       // objects the daemon holds for us
    std::deque<Ticket> waiting;         // Prepare not sent yet
    std::map<Ticket, Lookup> lookups;   // every open lookup
    std::map<Key, Ticket> running;      // started, by object
};
