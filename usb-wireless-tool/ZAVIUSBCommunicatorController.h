#pragma once
#include "ZAVIUSBCommunicator.h"

#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

// The exchanges the PJL layer uses: finds the printer by its model name and, for every exchange,
// opens it, drains stale reply data, writes, reads the reply and closes it again. Waits and
// time-outs go through the injectable clock.
class ZAVIUSBCommunicatorController
{
public:
    // Looks the device up once; the URI stays empty when it is not there.
    explicit ZAVIUSBCommunicatorController(const QString &modelName,
                                           UsbBackend &backend = UsbBackend::instance());
    virtual ~ZAVIUSBCommunicatorController() = default;

    // The URI of the first listed device whose model name is exactly this one.
    std::optional<QString> deviceURIWithModelName(const QString &modelName);
    // Up to 15 lookups one second apart; true with the URI stored.
    bool waitReadyAndSetDeviceURI();

    IOReturn sendData(const QByteArray &data);
    std::optional<QByteArray> readData(double timeout);
    std::optional<QByteArray> sendAndReadData(const QByteArray &data, double timeout);
    // ASCII only; 1 when the text has any other character.
    virtual IOReturn sendString(const QString &text);
    std::optional<QString> readString(double timeout);
    // UTF-8 both ways; nullopt when a step gives nothing or the reply is not UTF-8.
    virtual std::optional<QString> sendAndReadString(const QString &text, double timeout);

    QString mDeviceURI() const;
    void setMDeviceURI(const QString &uri);
    QString mModelName() const;

    static constexpr uint32_t kReadDataBufferMaxSize = 3072;
    // A reply never grows past this; a longer one is refused.
    static constexpr qsizetype kReplyMaxSize = 256 * 1024;

private:
    IOReturn openDevice(const QString &noURIMessage, const QString &openFailureMessage);
    std::optional<QByteArray> readDataFromOpenedDevice(double timeout);
    IOReturn readTrashDataFromOpenedDevice();

    ZAVIUSBCommunicator _ZAVIUSBCommunicator;
    mutable std::mutex mutex;   // the two properties are read and written from any thread
    QString deviceURI;
    QString modelName;
};
