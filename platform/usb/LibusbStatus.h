#pragma once
#include "UsbBackend.h"

// The one mapping from libusb results to the 32-bit status codes the device logic tests.
IOReturn ioReturnFromLibusb(int result);

// The 32-bit location ID: the bus number in the top byte, then one nibble per port from the root
// hub down (at most six levels; a port above 15 is written as 15).
uint32_t locationIDFromPortPath(uint8_t bus, const uint8_t *ports, int depth);
