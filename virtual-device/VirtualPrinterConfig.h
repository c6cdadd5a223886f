#pragma once
#include "UsbBackend.h"
#include "VirtualWirelessConfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

// How the virtual device answers PJL on its bulk pipes.
struct PjlConfig
{
    bool silent = false;                             // reads never get data
    QStringList firmware;                            // lines answering "@PJL INFO QNFIRMWARE"
    QString serial;                                  // answers "@PJL DINQUIRE SERIALNUMPRN"; empty: no answer
    QMap<QByteArray, QStringList> responses;         // any other command line -> its value lines
    std::optional<VirtualWirelessConfig> wireless;   // the wireless object protocol; none: not spoken
};

// One simulated USB printer, as described in the configuration file.
struct VirtualPrinterConfig
{
    QString name;           // how controls and tests refer to it
    bool attached = true;   // attached when the server starts
    uint16_t vendorID = 0;
    uint16_t productID = 0;
    uint32_t locationID = 0;
    uint8_t configurationValue = 1;
    QString manufacturer;                     // string descriptor 1
    QString product;                          // string descriptor 2
    QString serial;                           // string descriptor 3 (none when empty)
    std::optional<uint8_t> serialIndex;       // overrides the index the device descriptor names
    QMap<uint8_t, QByteArray> rawStrings;     // string descriptors given byte for byte
    QByteArray deviceID;                      // the IEEE 1284 ID text
    std::optional<uint16_t> deviceIDLength;   // a length field other than the true one
    std::vector<UsbInterfaceInfo> interfaces;
    uint8_t initialAlternate = 0;   // interface 0's setting at attachment
    bool held = false;              // claimed by another program
    QStringList stalledRequests;    // "GET_INTERFACE", "SET_INTERFACE", "GET_DEVICE_ID",
                                    // "BULK_IN", "BULK_OUT"
    uint32_t bulkInChunk = 0;       // most bytes one IN transfer returns; 0: no limit
    uint32_t shortWriteBytes = 0;   // the first OUT transfers accept only this many bytes,
    int shortWrites = 0;            // this many times, and report a time-out
    PjlConfig pjl;

    static std::optional<VirtualPrinterConfig> fromJson(const QJsonObject &object, QString &error);
};
