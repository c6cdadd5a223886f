#pragma once
#include "QNMonitorAgent.h"
#include "QNUSBDeviceController.h"

#include <QByteArrayView>
#include <QStringList>
#include <memory>
#include <span>

// One PJL exchange with a USB printer named by a usb:// device URI: open, write the command
// framed by the Universal Exit Language, read the reply, close. Commands are PJL texts; their
// size on the wire is derived from the text (its length plus the terminating zero).
class QNUSBMonitorAgent : public QNMonitorAgent
{
public:
    // Null unless the URI gives "VendorName", "ModelName" and "SerialNumber" or "LocationID".
    static std::unique_ptr<QNUSBMonitorAgent> initWithDeviceURIAndPrinterID(const QString &deviceURI);

    // Writes the command and reads the reply into retBuff; retBuffSize is the room to use (at
    // most the span) and returns the bytes read. Time-outs in whole seconds.
    IOReturn commDeviceBidirectional(const QByteArray &command, std::span<uint8_t> retBuff,
                                     uint32_t &retBuffSize, uint32_t noDataTimeout,
                                     uint32_t completionTimeout);
    // The quoted or plain value on the line after the echoed command, zero-terminated in retBuffer.
    IOReturn getPJLOneLineResponse(const QByteArray &command, std::span<char> retBuffer);
    std::optional<QString> getSerialNumberFromDevice() override;
    IOReturn sendPJLCommandWithCommand(const QByteArray &command) override;
    IOReturn sendNullBufferAndPJLCommandWithCommand(const QByteArray &command) override;
    IOReturn writePJLCommand(const QList<QByteArray> &commands, uint32_t noDataTimeout,
                             uint32_t completionTimeout);
    IOReturn commDeviceAcquire(std::span<uint8_t> retBuff, uint32_t &retBuffSize, uint32_t noDataTimeout,
                               uint32_t completionTimeout);

    // Building blocks on a device opened through deviceController().
    IOReturn readOpenedDevice(std::span<uint8_t> retBuff, uint32_t &retBuffSize, uint32_t noDataTimeout,
                              uint32_t completionTimeout);
    IOReturn writeOpenedDevice(QByteArrayView buffer, uint32_t noDataTimeout, uint32_t completionTimeout);
    IOReturn writeCommandOpenedDevice(const QByteArray &command, uint32_t noDataTimeout,
                                      uint32_t completionTimeout, bool setPreSuffixFlg);

    // Table readers on an opened device.
    std::optional<QVariantMap> getDataFromOpenedDeviceWithParamPJLCommand(const QByteArray &command);
    std::optional<qint64> getNumberFromOpenedDeviceWithParamPJLCommand(const QByteArray &command);
    std::optional<QStringList> getDataFromOpenedDeviceWithPJLHeader(const QString &header,
                                                                    const QString &footer, int tableCount);
    std::optional<QStringList> getDataFromOpenedDeviceWithParamPJLHeader(const QString &header,
                                                                         const QString &footer,
                                                                         const QByteArray &tablePJLCommand);
    static std::optional<QStringList> removeDoubleQuotationFromArray(const QStringList &entries);
    static std::optional<QVariantMap> getConvertResponseToDictCommon(QByteArrayView reply);

    // The reply readers, on exactly the bytes received.
    static QByteArray framedCommand(const QByteArray &command);
    static std::optional<QByteArray> oneLineValue(QByteArrayView reply, QByteArrayView command);
    static QVariantMap tableFromReply(QByteArrayView reply);

    QNUSBDeviceController &deviceController() { return *mQNUSBDeviceController; }

private:
    explicit QNUSBMonitorAgent(std::unique_ptr<QNUSBDeviceController> controller);
    std::optional<QStringList> valuesOfFirstLine(const QVariantMap &table, const QByteArray &command) const;

    std::unique_ptr<QNUSBDeviceController> mQNUSBDeviceController;
};
