#pragma once
#include "UsbBackend.h"

#include <QString>
#include <cstdint>
#include <optional>

// The "usb://" URI of a printer from its IEEE 1284 device ID (GET_DEVICE_ID on interface 0),
// completed from the device's string descriptors where the ID lacks make, model or serial.
// nullopt when the device cannot be queried.
std::optional<QString> QNUSBCopyDeviceURI(UsbDeviceHandle &interface0, uint32_t locationID);

// Reads string descriptor `index` (US English). Index 0 is refused with -1. On success `text` is
// the descriptor's text, or a null string when the descriptor holds none.
IOReturn QNUSBCopyStringDescriptor(UsbDeviceHandle &device, uint8_t index, QString &text);
