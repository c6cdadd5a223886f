#include "DnssdClient.h"

#include "Log.h"

#include <QCoreApplication>
#include <avahi-common/error.h>
#include <vector>

DnssdClient &DnssdClient::instance()
{
    static DnssdClient *shared = [] {
        auto *created = new DnssdClient;
        // Freed with the application, while its event dispatcher still exists.
        qAddPostRoutine(&DnssdClient::freeAtExit);
        return created;
    }();
    return *shared;
}

namespace {

// Frees and creations per turn of the event loop: about a millisecond each on a quiet daemon,
// far more on one busy announcing hundreds of services.
constexpr int kFreesPerTurn = 4;
constexpr int kCreationsPerTurn = 1;
// How long no object must have been made before frees run, and how many may wait regardless
// (the daemon allows a client 1024 objects by default).
constexpr qint64 kQuietMs = 100;
constexpr size_t kWaitingFreeLimit = 256;

}   // namespace

DnssdClient::DnssdClient()
{
    freeTimer.setSingleShot(true);
    QObject::connect(&freeTimer, &QTimer::timeout, [this] { freeSome(); });
    createTimer.setSingleShot(true);
    QObject::connect(&createTimer, &QTimer::timeout, [this] { createSome(); });
}

void DnssdClient::createLater(std::function<void()> create)
{
    toCreate.push_back(std::move(create));
    if (!createTimer.isActive())
        createTimer.start(0);
}

void DnssdClient::createSome()
{
    for (int i = 0; i < kCreationsPerTurn && !toCreate.empty(); ++i) {
        const std::function<void()> create = std::move(toCreate.front());
        toCreate.pop_front();
        create();
    }
    if (!toCreate.empty())
        createTimer.start(0);
}

void DnssdClient::freeLater(std::function<void()> free)
{
    // Past the exit the connection has freed every object with itself.
    if (!handle)
        return;
    toFree.push_back(std::move(free));
    if (!freeTimer.isActive())
        freeTimer.start(0);
}

void DnssdClient::freeSome()
{
    const qint64 sinceCreated = lastCreated.isValid() ? lastCreated.elapsed() : kQuietMs;
    if (sinceCreated < kQuietMs && toFree.size() <= kWaitingFreeLimit) {
        freeTimer.start(int(kQuietMs - sinceCreated));
        return;
    }
    for (int i = 0; i < kFreesPerTurn && !toFree.empty(); ++i) {
        const std::function<void()> free = std::move(toFree.front());
        toFree.pop_front();
        free();
        release();
    }
    if (!toFree.empty())
        freeTimer.start(0);
}

void DnssdClient::freeAtExit()
{
    DnssdClient &shared = instance();
    // avahi_client_free frees every object of the connection itself.
    shared.freeTimer.stop();
    shared.toFree.clear();
    shared.createTimer.stop();
    shared.toCreate.clear();
    if (shared.handle) {
        avahi_client_free(shared.handle);
        shared.handle = nullptr;
    }
}

bool DnssdClient::hasFailed() const
{
    return handle && avahi_client_get_state(handle) == AVAHI_CLIENT_FAILURE;
}

AvahiClient *DnssdClient::client()
{
    if (hasFailed() && liveObjects == 0) {
        avahi_client_free(handle);
        handle = nullptr;
    }
    if (!handle) {
        int error = 0;
        handle =
            avahi_client_new(poll.poll(), AVAHI_CLIENT_NO_FAIL, &DnssdClient::stateChanged, this, &error);
        if (!handle)
            qnLog(QStringLiteral("! avahi client: %1").arg(QString::fromUtf8(avahi_strerror(error))));
    }
    return handle;
}

int DnssdClient::addStateListener(StateListener listener)
{
    listeners.emplace(nextToken, std::move(listener));
    return nextToken++;
}

void DnssdClient::removeStateListener(int token)
{
    listeners.erase(token);
}

void DnssdClient::stateChanged(AvahiClient *client, AvahiClientState state, void *userdata)
{
    // The browsers and resolvers made on a failed connection stay inert until they are freed.
    if (state == AVAHI_CLIENT_FAILURE)
        qnLog(QStringLiteral("! avahi client: %1")
                  .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
    // A listener may remove itself or others: skip the ones removed meanwhile.
    auto &all = static_cast<DnssdClient *>(userdata)->listeners;
    std::vector<int> tokens;
    for (const auto &entry : all)
        tokens.push_back(entry.first);
    for (int token : tokens) {
        const auto found = all.find(token);
        if (found != all.end()) {
            const StateListener listener = found->second;
            listener(client, state);
        }
    }
}
