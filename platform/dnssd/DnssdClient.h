#pragma once
#include "QtAvahiPoll.h"

#include <QElapsedTimer>
#include <QTimer>
#include <avahi-client/client.h>
#include <deque>
#include <functional>
#include <map>

// The process's one avahi-client connection, made on first use on the main thread and driven by
// its event loop: for publishing, and for browsers and resolvers where the daemon lacks the D-Bus
// interface DnssdBusLookups uses. While the daemon is absent the connection waits for it; browsers
// and resolvers asked for meanwhile cannot be created. A connection that failed (the daemon or the
// bus went away) is replaced on the next request once none of its objects is left.
class DnssdClient
{
public:
    static DnssdClient &instance();

    // nullptr when no system bus could be reached.
    AvahiClient *client();
    // Browsers and resolvers count themselves while they hold an avahi object.
    void retain()
    {
        ++liveObjects;
        lastCreated.start();
    }
    void release() { --liveObjects; }
    bool hasFailed() const;

    // Frees an avahi object later, a few per turn of the event loop: each free is a round trip to
    // the daemon, and hundreds at once (a search torn down) would stall the caller. While objects
    // are being made (a search finding services) the frees wait for a quiet moment, unless many
    // are waiting. The object counts as held (retain) until `free` has run; its callbacks may still
    // come meanwhile, so they must not reach an owner that is gone. Objects of a connection freed
    // at exit go with it.
    void freeLater(std::function<void()> free);

    // Makes an avahi object later, a few per turn of the event loop, in the order asked: an
    // avahi-client creation is a blocking round trip to the daemon, and a browser reporting
    // hundreds of services in one go would otherwise stall the event loop for as many round trips.
    void createLater(std::function<void()> create);

    // Told of every state change of the connection (also of one replaced later), with the client
    // concerned: publishers create their entry groups when it runs and drop them when it fails.
    // A listener may be called from inside client(), before that call returns.
    using StateListener = std::function<void(AvahiClient *, AvahiClientState)>;
    int addStateListener(StateListener listener);
    void removeStateListener(int token);

private:
    DnssdClient();
    static void stateChanged(AvahiClient *client, AvahiClientState state, void *userdata);
    static void freeAtExit();
    void freeSome();
    void createSome();

    QtAvahiPoll poll;
    AvahiClient *handle = nullptr;
    int liveObjects = 0;
    std::map<int, StateListener> listeners;
    int nextToken = 1;
    std::deque<std::function<void()>> toFree;
    QTimer freeTimer;
    std::deque<std::function<void()>> toCreate;
    QTimer createTimer;
    QElapsedTimer lastCreated;
};
