#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>
#include <mutex>
#include <vector>

struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// Named notifications delivered synchronously on the posting thread, to observers registered for
// the name and, optionally, one sender.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    // sender nullptr: notifications of that name from every sender.
    Token addObserver(const QString &name, const void *sender, Handler handler);
    void removeObserver(Token token);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        Token token;
        QString name;
        const void *sender;
        Handler handler;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
    Token nextToken = 1;
};
