// Builds the TXT string list avahi-client hands a resolver callback and reads it as a service's
// record. Unlike wire data, those strings may be longer than 255 bytes, empty or hold NUL bytes.
// Input: strings, each a little-endian 16-bit length and that many bytes.
#include "DnssdService.h"
#include "DnssdTxtRecord.h"
#include "QNDevice.h"

#include <avahi-common/strlst.h>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AvahiStringList *list = nullptr;
    // Each string is added at the head; the fuzzer covers every order anyway.
    while (size >= 2) {
        size_t length = size_t(data[0]) | (size_t(data[1]) << 8);
        data += 2;
        size -= 2;
        length = std::min(length, size);
        list = avahi_string_list_add_arbitrary(list, data, length);
        data += length;
        size -= length;
    }
    const DnssdTxtRecord txt = DnssdTxtRecord::fromStringList(list);
    avahi_string_list_free(list);
    for (const DnssdTxtRecord::Entry &entry : txt.entries())
        if (entry.key.isEmpty() || !txt.contains(entry.key.toLower()) ||
            txt.value(entry.key.toUpper()) != entry.value)
            __builtin_trap();

    DnssdService service(QStringLiteral("Fuzzed"), QStringLiteral("_pdl-datastream._tcp."),
                         QStringLiteral("local."));
    service.setResolved(QStringLiteral("h.local"), 9100, txt, {QStringLiteral("127.0.0.1")});
    for (QNDevice::Form form : {QNDevice::Form::Ondara, QNDevice::Form::Tamsin})
        QNDevice::initWithService(&service, {QStringLiteral("_pdl-datastream._tcp.")}, form);
    return 0;
}
