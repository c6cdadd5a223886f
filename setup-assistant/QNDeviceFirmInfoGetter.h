#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Reads a device's model, SPEC code and firmware parts (over PJL for a USB device, over SNMP
// for a network device) and shapes them as the request of the firmware update check:
// {"RequestInfo": {"DisplayLevel": "0", "ModelInfo": {"Name", "Spec", ["Id"], "OrderNumber",
// "FirmInfo": [{"Id", "Version"}, ...]}}}.
class QNDeviceFirmInfoGetter
{
public:
    // The device record's (QNDevice) "is USB", "device URI" and "IP address list" choose the query.
    static std::optional<QVariantMap> getDeviceFirmInfo(const QVariantMap &device);
    // The reply lines of "@PJL INFO QNFIRMWARE"; nullopt when the device cannot be opened or
    // nothing came back.
    static std::optional<QStringList> getPJLFirmwareInfoFromUSBDevice(const QString &deviceURI);
    // The sixteen firmware strings that came back, in identifier order; nullopt when none did.
    static std::optional<QStringList> getMIBInfoFromNetworkDevice(const QString &ipAddress,
                                                                  bool *connectionErrorStatus);
    static std::optional<QVariantMap> decodeFirmwareInfo(const QStringList &lines);
    // KEY="VALUE": the key when the line has exactly one "=", the value when the part after it
    // holds exactly two double quotes. Either is left null otherwise.
    static void copyKeyAndValueFromString(const QString &line, QString *key, QString *value);
    // The request key of a key the device reports ("SPEC", "MODEL", "FIRMID", "FIRMVER").
    static std::optional<QString> suiteKeyForServerWithString(const QString &key);

    static QStringList firmwareObjectIDs();
};
