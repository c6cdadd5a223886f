#pragma once
#include <QByteArray>
#include <QList>
#include <optional>

typedef struct AvahiStringList AvahiStringList;

// A service's TXT record as a key -> bytes table. Keys compare without regard to case; the first
// entry of a key wins and later ones are dropped; a key-only entry ("key" without "=") has no value.
class DnssdTxtRecord
{
public:
    struct Entry
    {
        QByteArray key;
        std::optional<QByteArray> value;
    };

    DnssdTxtRecord() = default;
    // Reads the entries of an avahi string list from its head on; a resolver hands them over in
    // record order.
    static DnssdTxtRecord fromStringList(AvahiStringList *list);
    // Reads the entries ("key=value" or "key") in the order given.
    static DnssdTxtRecord fromEntries(const QList<QByteArray> &entries);
    // Reads TXT wire data (length-prefixed strings); nullopt when it is malformed.
    static std::optional<DnssdTxtRecord> fromWireData(const QByteArray &data);

    bool contains(const QByteArray &key) const;
    // The value of `key`; nullopt when the key is absent or has no value.
    std::optional<QByteArray> value(const QByteArray &key) const;
    const QList<Entry> &entries() const { return items; }

private:
    QList<Entry> items;
};
