#pragma once
#include "UsbBackend.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// One accepted printer on the USB bus, from its arrival to its departure. The device's identity
// stands for the platform handles: the record is matched by it on removal.
struct QNUSBDeviceRecord
{
    UsbDeviceInfo device;
    QString name;   // the product string; empty when it cannot be read
    uint32_t locationID = 0;
    QString make;    // "MFG:" of the 1284 ID
    QString model;   // "MDL:" of the 1284 ID
    QString deviceURI;
    uint8_t bulkInPipe = 0;   // pipe references of interface 0; 0 = none
    uint8_t bulkOutPipe = 0;
    uint16_t bulkInPacketSize = 0;
    uint16_t bulkOutPacketSize = 0;
};

struct QNUSBSearchCallbacks
{
    std::function<void(const QNUSBDeviceRecord &)> added;
    std::function<void(const QNUSBDeviceRecord &)> removed;
};

// Watches the bus on the calling (main) thread: every accepted printer already attached and every
// one attached later is handed to `added`, its departure to `removed`. SIGINT stops the search
// and ends the process with status 0. Returns 0; one search runs at a time.
int QNUSBSearchStart(const QNUSBSearchCallbacks &callbacks);
void QNUSBSearchStop();

// The accepted-device table: the bundle's resource QNDeviceSearchID.plist when it has one, else
// the table built into the library. Read anew on each call; nullopt when unreadable.
std::optional<QVariantMap> QNUSBSearchAcceptedDeviceTable();
// The maker's own vendor, or a vendor listed with an empty product table or one naming the product.
bool QNUSBSearchIsAccepted(uint16_t vendorID, uint16_t productID, const std::optional<QVariantMap> &table);
// The value of the first "MFG:" or "MDL:" from byte 2 of a GET_DEVICE_ID reply up to the next
// double quote or ";" (or the end of the bytes received); nullopt when the key is missing or the
// value is longer than 256 characters.
std::optional<QString> QNUSBSearchDeviceIDValue(QByteArrayView reply, QByteArrayView key);
