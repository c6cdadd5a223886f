#pragma once
#include "UsbBackend.h"

#include <QString>
#include <cstdint>
#include <optional>

// What a printer's "usb://" URI names: make, model and serial from its IEEE 1284 device ID
// (GET_DEVICE_ID on interface 0), completed from the device's string descriptors where the ID
// lacks them. A device without any serial text has an empty serial; its URI names its location.
struct QNUSBDeviceIdentity
{
    QString make;
    QString model;
    QString serial;
};
// nullopt when the device cannot be queried.
std::optional<QNUSBDeviceIdentity> QNUSBCopyDeviceIdentity(UsbDeviceHandle &interface0);

// The "usb://" URI of the identity above: "?serial=" when the device has a serial, else
// "?location=" with `locationID`. nullopt when the device cannot be queried.
std::optional<QString> QNUSBCopyDeviceURI(UsbDeviceHandle &interface0, uint32_t locationID);

// Reads string descriptor `index` (US English). Index 0 is refused with -1. On success `text` is
// the descriptor's text, or a null string when the descriptor holds none.
IOReturn QNUSBCopyStringDescriptor(UsbDeviceHandle &device, uint8_t index, QString &text);
