// Decodes one datagram as the reply to a 20-varbind request; every other varbind has storage for
// an identifier value.
#include "SnmpEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static uint16_t names[kSnmpMaxVarBinds][32];
    static uint16_t values[kSnmpMaxVarBinds][32];
    static uint8_t area[kSnmpValueAreaSize];
    SnmpObjectId nameIds[kSnmpMaxVarBinds];
    SnmpObjectId valueIds[kSnmpMaxVarBinds];
    SnmpOctets octets[kSnmpMaxVarBinds];
    SnmpMessage message{};
    message.varBindCount = kSnmpMaxVarBinds;
    for (int i = 0; i < kSnmpMaxVarBinds; ++i) {
        nameIds[i] = SnmpObjectId{32, 32, names[i]};
        valueIds[i] = SnmpObjectId{32, 32, values[i]};
        octets[i] = SnmpOctets{uint16_t(kSnmpValueAreaSize), uint16_t(kSnmpValueAreaSize), area};
        message.varBinds[i].name = &nameIds[i];
        message.varBinds[i].octets = &octets[i];
        message.varBinds[i].oidValue = i % 2 == 0 ? &valueIds[i] : nullptr;
    }
    if (snmpDecodeMessage(&message, data, size) == SnmpResultOk) {
        // Everything the decoder reports must lie inside the records it was given.
        for (int i = 0; i < message.varBindCount; ++i) {
            const SnmpVarBind &varBind = message.varBinds[i];
            if (varBind.name->length > 32)
                __builtin_trap();
            if (varBind.octets->length > 0 &&
                (varBind.octets->bytes < area ||
                 varBind.octets->bytes + varBind.octets->length > area + sizeof area))
                __builtin_trap();
        }
    }
    return 0;
}
