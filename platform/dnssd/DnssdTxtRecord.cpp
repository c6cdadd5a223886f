/*
 * Turns TXT data into an ordered list of keys with optional values. Wire data is parsed into an
 * avahi string list, and string lists become byte arrays for fromEntries, which alone applies the
 * key rules. Lookups scan the list in order.
 */
#include "DnssdTxtRecord.h"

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
    QList<QByteArray> entries;
    // Entries are copied by length, so values may hold zero bytes and the caller keeps ownership
    // of the list. A null list gives an empty record.
    for (AvahiStringList *item = list; item; item = avahi_string_list_get_next(item))
        entries.append(QByteArray(reinterpret_cast<const char *>(avahi_string_list_get_text(item)),
                                  qsizetype(avahi_string_list_get_size(item))));
    return fromEntries(entries);
}

DnssdTxtRecord DnssdTxtRecord::fromEntries(const QList<QByteArray> &entries)
{
    DnssdTxtRecord record;
    for (const QByteArray &entry : entries) {
        // Only the first equals sign splits: "a=b=c" gives key "a" with value "b=c", "a=" an empty
        // value, and "a" none.
        const qsizetype equals = entry.indexOf('=');
        const QByteArray key = equals < 0 ? entry : entry.left(equals);
        // An entry such as "=x" has no key and is skipped.
        if (key.isEmpty() || record.contains(key))
            continue;
        Entry item{key, std::nullopt};
        if (equals >= 0)
            item.value = entry.mid(equals + 1);
        record.items.append(item);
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
    for (const Entry &entry : items)
        if (sameKey(entry.key, key))
            return entry.value;
    return std::nullopt;
}
