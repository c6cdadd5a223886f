// The replies to the setting status, report code and wireless option requests.
#include "ZAVISetupMachine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ZAVISetupMachine::settingResultFromReply(reply);
    ZAVISetupMachine::reportCodeFromReply(reply);
    ZAVISetupMachine::wirelessOptionFromReply(reply);
    return 0;
}
