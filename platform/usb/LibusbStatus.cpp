/*
 * Translates libusb result codes into I/O return codes, and a bus number with its port path into a
 * location ID. Both functions depend only on their arguments and a constant table.
 */
#include "LibusbStatus.h"

#include <libusb.h>

namespace {

struct StatusMapping
{
    int libusb;
    IOReturn status;
};

constexpr StatusMapping statusTable[] = {
    {LIBUSB_SUCCESS, kIOReturnSuccess},
    {LIBUSB_ERROR_IO, kIOReturnError},
    {LIBUSB_ERROR_INVALID_PARAM, kIOReturnBadArgument},
    {LIBUSB_ERROR_ACCESS, kIOReturnNotPrivileged},
    {LIBUSB_ERROR_NO_DEVICE, kIOReturnNoDevice},
    {LIBUSB_ERROR_NOT_FOUND, kIOReturnNotFound},
    {LIBUSB_ERROR_BUSY, kIOReturnExclusiveAccess},
    {LIBUSB_ERROR_TIMEOUT, kIOReturnTimeout},
    {LIBUSB_ERROR_OVERFLOW, kIOReturnOverrun},
    {LIBUSB_ERROR_PIPE, kIOUSBPipeStalled},
    {LIBUSB_ERROR_INTERRUPTED, kIOReturnAborted},
    {LIBUSB_ERROR_NO_MEM, kIOReturnNoMemory},
    {LIBUSB_ERROR_NOT_SUPPORTED, kIOReturnUnsupported},
    {LIBUSB_ERROR_OTHER, kIOReturnError},
};

}   // namespace

IOReturn ioReturnFromLibusb(int result)
{
    if (result > 0)
        return kIOReturnSuccess;   // a byte count
    for (const StatusMapping &mapping : statusTable)
        if (mapping.libusb == result)
            return mapping.status;
    // Reached by a negative code that the table does not list, so a caller gets an I/O return code
    // even then.
    return kIOReturnError;
}

uint32_t locationIDFromPortPath(uint8_t bus, const uint8_t *ports, int depth)
{
    // Bus 1 with ports 2 and 3 gives 0x01000000 | 0x00200000 | 0x00030000 = 0x01230000.
    uint32_t location = uint32_t(bus) << 24;
    for (int i = 0; i < depth && i < 6; ++i)
        location |= uint32_t(ports[i] > 15 ? 15 : ports[i]) << (20 - 4 * i);
    return location;
}
