#pragma once
#include "UsbBackend.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// The short identity the wireless wizard's USB watch reads from a newly attached device: the
// model ("MDL:" value), the match key ("MFG:" value, a space, "MDL:" value) and the product ID.
struct QNUSBWatchedDeviceID
{
    std::optional<QString> model;
    std::optional<QString> matchKey;   // absent unless both values are there
    uint16_t productID = 0;
};

// The values of a device-level GET_DEVICE_ID reply (two length bytes, then the ID): the first
// "MFG:" and the first "MDL:" (case-sensitive), read as the USB device search reads them
// (QNUSBSearchDeviceIDValue). A missing key, or a value longer than 256 characters, leaves it
// absent.
QNUSBWatchedDeviceID QNUSBParseWatchedDeviceID(QByteArrayView reply);

// Opens the device and sends GET_DEVICE_ID to the device itself (request type 0xA1, request 0,
// value 0, index 0, 256 bytes). nullopt for a device of vendor 0x05AC, which is not opened, and
// for one that cannot be opened; a failed request gives the product ID alone.
std::optional<QNUSBWatchedDeviceID> QNUSBReadWatchedDeviceID(UsbBackend &backend,
                                                             const UsbDeviceInfo &device);
