#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

typedef struct AvahiRecordBrowser AvahiRecordBrowser;

// Collects the addresses of a resolved service's host: the resolver's address first, then the
// host's other A records (and AAAA records when asked for) in the order they are found, each once,
// until the daemon's cache has given them all or a short while at most; then reports them once.
// The record browsers are made over the daemon's D-Bus interface that starts them at once; a
// daemon without it gets avahi-client's browsers, which it starts only after a delay. Destroying
// the collector cancels it: nothing is reported afterwards. Lives on the main thread.
class DnssdHostAddresses
{
public:
    using Done = std::function<void(const QStringList &addresses)>;

    DnssdHostAddresses(const QString &hostName, const QString &firstAddress, bool withIPv6);
    ~DnssdHostAddresses();
    DnssdHostAddresses(const DnssdHostAddresses &) = delete;
    DnssdHostAddresses &operator=(const DnssdHostAddresses &) = delete;

    // Runs `done` once, possibly before returning; the collector may be destroyed inside `done`.
    void start(Done done);
    bool isCollecting() const { return bool(onDone); }

private:
    friend struct DnssdAddressEvents;
    void addressFound(uint16_t type, const void *rdata, size_t size);
    // One browser has given what the cache holds (or failed); the last one ends the collection.
    void browserDone();
    void openBusBrowser(uint16_t type);
    // Forgets a D-Bus browser that has ended; the others when the collection ends.
    void busBrowserEnded(quint64 ticket);
    void closeBusBrowsers();
    // Where the daemon's D-Bus browsers cannot be had: avahi-client's. False if none could be made.
    bool startAvahiBrowser(uint16_t type);
    void finish();
    // Hands avahi-client's browsers to the client to be freed later; their late events reach nobody.
    void freeAvahiBrowsers();

    QByteArray host;
    bool ipv6;
    QStringList found;
    Done onDone;
    int openBrowsers = 0;
    QTimer bound;
    QElapsedTimer waited;
    bool extended = false;
    // What an avahi-client browser's events reach: the collector, or nobody once it let go.
    struct AvahiContext
    {
        DnssdHostAddresses *owner;
    };
    struct AvahiOpen
    {
        AvahiRecordBrowser *browser;
        std::shared_ptr<AvahiContext> context;
    };
    std::vector<AvahiOpen> avahiOpen;
    std::vector<quint64> busBrowsers;   // the D-Bus lookups
};
