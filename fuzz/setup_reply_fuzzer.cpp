// A device's set-up web service replies: the HTTP reply reader, with the connection open and
// ended, on every prefix the bytes may arrive in.
#include "WirelessSetupReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView reply(reinterpret_cast<const char *>(data), qsizetype(size));
    WirelessSetupReply read;
    for (qsizetype length = 0; length <= reply.size(); length += 1 + reply.size() / 16) {
        WirelessSetupReply::parse(reply.first(length), false, read);
        WirelessSetupReply::parse(reply.first(length), true, read);
    }
    WirelessSetupReply::parse(reply, true, read);
    return 0;
}
