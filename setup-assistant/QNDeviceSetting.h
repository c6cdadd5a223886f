#pragma once
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QVariantMap>

// The product research settings and the serial number of a chosen device (a device record).
// Network devices are reached over SNMP at the first address of their "IP address list"; the
// serial number of a USB device is asked over PJL. Every exchange blocks the calling thread.
class QNDeviceSetting
{
public:
    static inline const QString kKOCServerSettingOID =
        QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.44.3.1.5.1");
    static inline const QString kKOCOpeHistorySettingOID =
        QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0");
    static inline const QString kMyLumoSettingOID = QStringLiteral("1.3.6.1.4.1.9417.2.4.3.9417.5.36.32.0");
    static inline const QString kSerialNumberOID = QStringLiteral("1.3.6.1.4.1.9417.2.3.9.4.2.1.5.5.1.0");

    struct SettingWrite
    {
        QString objectID;
        int value;
        bool operator==(const SettingWrite &) const = default;
    };

    // The writes that switch the programme on or off, in order: the cloud service only when
    // switching on, then the server and the operation history settings.
    static QList<SettingWrite> kocServerSettingWrites(bool on);
    // Performs those writes; their success is not examined.
    static void sendKOCServerSetting(const QVariantMap &device, bool check);

    // The settings' integer values. The flag is set to false first and raised when the value could
    // not be read (no address, no answer, or a refusal), the result then being 0.
    static int getKOCServerSetting(const QVariantMap &device, bool *connectionErrorStatus);
    static int getKOCOpeHistorySetting(const QVariantMap &device, bool *connectionErrorStatus);

    // "" when unavailable; PJL for a record whose "is USB" is true, SNMP otherwise.
    static QString getDeviceSerialNumber(const QVariantMap &device, bool *connectionErrorStatus);
    static QString getUSBSerialNumber(const QVariantMap &device);
    static QString getNetworkSerialNumber(const QVariantMap &device, bool *connectionErrorStatus);

    // Whether the device is of the own brand: its "USB_MFG" equals the "QNBrandCompany" setting,
    // ignoring case. Chooses the community of each exchange with that device.
    static bool isOwnBrandDevice(const QVariantMap &device);

    // The product research status kept by the assistant: -1 when the read failed, else 1 when the
    // value's low byte is non-zero, 0 when it is zero.
    static int kocInitStatusOf(int value, bool readFailed);
    // After the driver installation has started: whether the operation-history read (done after the
    // status read) asks for switching the programme on.
    static bool shouldSwitchOnAfterHistoryRead(int kocInitStatus, bool historyReadFailed, int history);
    // Whether the programme is switched on at once and the product research screen shown.
    static bool shouldSwitchOnAndShowScreen(bool isUSB, int kocInitStatus);

    // The customize button: the informative text's key ("" for none) and the value written on OK,
    // for the server setting last read.
    static QLatin1String customizeMessageKey(int serverSetting);
    static bool customizeNewValue(int serverSetting);

private:
    static QString ipAddressOf(const QVariantMap &device);
    static QByteArray communityFor(const QVariantMap &device);
    static int readInteger(const QVariantMap &device, const QString &objectID, bool *connectionErrorStatus);
};
