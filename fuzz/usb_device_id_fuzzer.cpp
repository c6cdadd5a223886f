// The IEEE 1284 device ID readers used to match USB printers, on arbitrary GET_DEVICE_ID replies.
#include "QNUSBController.h"
#include "QNUSBDeviceSearch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QNUSBController::parseDeviceIDForMatching({data, size});
    const QByteArrayView reply(reinterpret_cast<const char *>(data), qsizetype(size));
    QNUSBSearchDeviceIDValue(reply, "MFG:");
    QNUSBSearchDeviceIDValue(reply, "MDL:");
    return 0;
}
