#pragma once
#include "QtAvahiPoll.h"

#include <avahi-client/client.h>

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

private:
    DnssdClient() = default;
    static void stateChanged(AvahiClient *client, AvahiClientState state, void *userdata);
    static void freeAtExit();

    QtAvahiPoll poll;
    AvahiClient *handle = nullptr;
    int liveObjects = 0;
};
