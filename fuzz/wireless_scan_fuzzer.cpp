// The wireless scan reply: the echoed command picked out, the leading count, and the text parsed
// into the device line, networks and certificates, with their hex-dash names decoded.
#include "ZAVISetupMachine.h"
#include "ZAVITranslate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text =
        ZAVISetupMachine::pickupResponseWithPJLCommand(QStringLiteral("@PJL INFO AVAILABLEWLAN\r\n"), reply)
            .value_or(reply);
    ZAVISetupMachine::scanCountOfText(text);
    if (const auto result = ZAVISetupMachine::strResultToArrResult(text))
        for (const QVariant &entry : *result) {
            const QVariantMap map = entry.toMap();
            ZAVITranslate::UTF8StrToString(map.value(QStringLiteral("459332.*")).toString());
            ZAVITranslate::stringToLong(map.value(QStringLiteral("Auth")).toString());
        }
    return 0;
}
