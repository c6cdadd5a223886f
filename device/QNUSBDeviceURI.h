#pragma once
#include "UsbBackend.h"

#include <QString>
#include <optional>

// The usb:// device URI of a printer, read from interface 0 (its IEEE 1284 device ID, else its
// string descriptors); nullopt when the device cannot be queried.
std::optional<QString> QNUSBCopyDeviceURI(UsbDeviceHandle &interface0, uint32_t locationID);
// One string descriptor in US English; index 0 is refused with -1.
IOReturn QNUSBCopyStringDescriptor(UsbDeviceHandle &device, uint8_t index, QString &text);
