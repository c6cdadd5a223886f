#pragma once
#include "QtAvahiPoll.h"

#include <avahi-client/client.h>
#include <functional>
#include <map>

// The process's one connection to the avahi daemon, made on first use on the main thread and
// driven by its event loop. While the daemon is absent the connection waits for it; browsers and
// resolvers asked for meanwhile cannot be created. A connection that failed (the daemon or the bus
// went away) is replaced on the next request once none of its browsers and resolvers is left.
class DnssdClient
{
public:
    static DnssdClient &instance();

    // nullptr when no system bus could be reached.
    AvahiClient *client();
    // Browsers and resolvers count themselves while they hold an avahi object.
    void retain() { ++liveObjects; }
    void release() { --liveObjects; }
    bool hasFailed() const;

    // Told of every state change of the connection (also of one replaced later), with the client
    // concerned: publishers create their entry groups when it runs and drop them when it fails.
    // A listener may be called from inside client(), before that call returns.
    using StateListener = std::function<void(AvahiClient *, AvahiClientState)>;
    int addStateListener(StateListener listener);
    void removeStateListener(int token);

private:
    DnssdClient() = default;
    static void stateChanged(AvahiClient *client, AvahiClientState state, void *userdata);
    static void freeAtExit();

    QtAvahiPoll poll;
    AvahiClient *handle = nullptr;
    int liveObjects = 0;
    std::map<int, StateListener> listeners;
    int nextToken = 1;
};
