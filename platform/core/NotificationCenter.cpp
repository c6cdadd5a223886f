/*
 * Keeps observers in one mutex-guarded list and calls the matching ones in the order they were
 * added. post() copies the handlers under the lock first, so one removed meanwhile may still run
 * once.
 */
#include "NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *sender,
                                                          Handler handler)
{
    std::lock_guard lock(mutex);
    // Tokens count up from 1, so 0 is never handed out.
    const Token token = nextToken++;
    entries.push_back({token, name, sender, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex);
    std::erase_if(entries, [token](const Entry &entry) { return entry.token == token; });
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    // Handlers run outside the lock so they may add or remove observers and post again.
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mutex);
        // The sender is only compared as an address, never dereferenced.
        for (const Entry &entry : entries)
            if (entry.name == name && (!entry.sender || entry.sender == object))
                handlers.push_back(entry.handler);
    }
    const Notification notification{name, object, userInfo};
    for (const Handler &handler : handlers)
        handler(notification);
}
