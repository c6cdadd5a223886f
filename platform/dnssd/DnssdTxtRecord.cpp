/*
 * Turns TXT data into a key table that owns its bytes. fromWireData() parses raw bytes into a
 * temporary avahi list and passes it to fromStringList(), which applies the key rules; lookups
 * then scan the entries in record order.
 */
#include "DnssdTxtRecord.h"

#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// Keys are printable ASCII and compare without regard to case.
bool sameKey(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}   // namespace

DnssdTxtRecord DnssdTxtRecord::fromStringList(AvahiStringList *list)
{
    DnssdTxtRecord record;
    for (AvahiStringList *item = list; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) != 0)
            continue;
        const QByteArray keyBytes(key);
        // An entry with an empty key is dropped, and so is "Note=b" after "note=a".
        if (!keyBytes.isEmpty() && !record.contains(keyBytes)) {
            Entry entry{keyBytes, std::nullopt};
            // The explicit size keeps zero bytes inside a value. "note=" gives an empty value,
            // "note" alone none.
            if (value)
                entry.value = QByteArray(value, static_cast<qsizetype>(size));
            record.items.append(entry);
        }
        avahi_free(key);
        avahi_free(value);
    }
    return record;
}

std::optional<DnssdTxtRecord> DnssdTxtRecord::fromWireData(const QByteArray &data)
{
    AvahiStringList *list = nullptr;
    if (avahi_string_list_parse(data.constData(), static_cast<size_t>(data.size()), &list) != 0)
        return std::nullopt;
    // The parser builds its list last entry first.
    list = avahi_string_list_reverse(list);
    // The entries are copied, so the list can be freed right after.
    DnssdTxtRecord record = fromStringList(list);
    avahi_string_list_free(list);
    return record;
}

bool DnssdTxtRecord::contains(const QByteArray &key) const
{
    for (const Entry &entry : items)
        if (sameKey(entry.key, key))
            return true;
    return false;
}

std::optional<QByteArray> DnssdTxtRecord::value(const QByteArray &key) const
{
    // A key without a value also gives nullopt; contains() tells the two cases apart.
    for (const Entry &entry : items)
        if (sameKey(entry.key, key))
            return entry.value;
    return std::nullopt;
}
