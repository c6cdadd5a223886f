#pragma once
#include "UsbBackend.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <mutex>
#include <optional>

// The transport-independent part of a device exchange: device URI parsing, the cancel flags and
// the do-nothing forms of the operations a transport overrides.
class QNMonitorAgent
{
public:
    QNMonitorAgent();
    virtual ~QNMonitorAgent();
    QNMonitorAgent(const QNMonitorAgent &) = delete;
    QNMonitorAgent &operator=(const QNMonitorAgent &) = delete;

    // "VendorName", "ModelName", "Location" and "SerialNumber" of a usb:// or dnssd:// URI, and
    // for a usb:// URI of a device without a serial "LocationID" (hexadecimal) instead of
    // "SerialNumber"; nullopt for other schemes or when nothing was found.
    std::optional<QVariantMap> getDictWithDeviceURI(const QString &deviceURI) const;

    // Unsupported here (1); a command is the PJL text, its size is its length.
    virtual IOReturn sendPJLCommandWithCommand(const QByteArray &command);
    virtual IOReturn sendNullBufferAndPJLCommandWithCommand(const QByteArray &command);
    virtual std::optional<QString> getSerialNumberFromDevice();
    virtual std::optional<QVariantMap> pollDeviceStatusWithModelType(int modelType, int supplyInformationType,
                                                                     int statusMessageType);
    virtual std::optional<QVariantMap> getDeviceProperty();
    virtual std::optional<QVariantMap> getDeviceColorOrder();
    virtual void turnOffPollingDeviceStatusWithModelType(int modelType, int supplyInformationType,
                                                         int statusMessageType);

    void clearCancelSendPJLCommand() { mCancelSendPJLCommandFlag = 0; }
    void cancelSendPJLCommand() { mCancelSendPJLCommandFlag = 1; }
    bool canceledSendPJLCommand() const { return mCancelSendPJLCommandFlag == 1; }
    void clearCancelGetDeviceStatus() { mCancelGetStatusFlag = 0; }
    void cancelGetDeviceStatus() { mCancelGetStatusFlag = 1; }
    bool canceledGetStatus() const { return mCancelGetStatusFlag == 1; }
    void clearCancelGetDeviceInformation() { mCancelGetDeviceInformationFlag = 0; }
    void cancelGetDeviceInformation() { mCancelGetDeviceInformationFlag = 1; }
    bool canceledGetDeviceInformation() const { return mCancelGetDeviceInformationFlag == 1; }

    QString vendorName() const;
    void setVendorName(const QString &vendorName);
    int32_t connectionStatus() const { return mConnectionStatus; }

protected:
    std::atomic<int32_t> mConnectionStatus{0};
    std::atomic<int32_t> mCancelSendPJLCommandFlag{0};
    std::atomic<int32_t> mCancelGetStatusFlag{0};
    std::atomic<int32_t> mCancelGetDeviceInformationFlag{0};

private:
    mutable std::mutex vendorNameMutex;
    QString mVendorName;
};
