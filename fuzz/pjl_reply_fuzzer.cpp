// The readers of PJL replies from a USB printer: the one-line value after an echoed command, the
// table blocks, the key=value form and the quoted-word lists.
#include "QNUSBMonitorAgent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView reply(reinterpret_cast<const char *>(data), qsizetype(size));
    QNUSBMonitorAgent::oneLineValue(reply, "@PJL DINQUIRE SERIALNUMPRN\r\n");
    QNUSBMonitorAgent::oneLineValue(reply, "@PJL INFO QNFIRMWARE\r\n");
    const QVariantMap table = QNUSBMonitorAgent::tableFromReply(reply);
    for (const QVariant &values : table)
        QNUSBMonitorAgent::removeDoubleQuotationFromArray(values.toStringList());
    QNUSBMonitorAgent::getConvertResponseToDictCommon(reply);
    return 0;
}
