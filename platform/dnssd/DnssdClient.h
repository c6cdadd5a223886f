#pragma once
#include "QtAvahiPoll.h"

#include <avahi-client/client.h>

// The process's one connection to the avahi daemon, made on first use on the main thread and
// driven by its event loop. While the daemon is absent the connection waits for it; browsers and
// resolvers asked for meanwhile cannot be created.
class DnssdClient
{
public:
    static DnssdClient &instance();

    // nullptr when no system bus could be reached.
    AvahiClient *client();

private:
    DnssdClient() = default;
    static void stateChanged(AvahiClient *client, AvahiClientState state, void *userdata);
    static void release();

    QtAvahiPoll poll;
    AvahiClient *handle = nullptr;
};
