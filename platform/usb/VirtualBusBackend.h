#pragma once
#include "UsbBackend.h"
#include "VirtualBusProtocol.h"

#include <QCborMap>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// The USB bus served by the virtual device over a Unix socket. Requests are synchronous on one
// connection (any thread, one at a time); hot-plug events arrive on a second connection that is
// read on the thread owning this object.
class VirtualBusBackend : public UsbBackend
{
    Q_OBJECT
public:
    explicit VirtualBusBackend(QString socketPath);
    ~VirtualBusBackend() override;

    std::vector<UsbDeviceInfo> devices() override;
    std::unique_ptr<UsbDeviceHandle> open(quint64 identity, IOReturn &status) override;
    void startHotplug() override;

    // One request and its reply; nullopt when the bus cannot be reached.
    std::optional<QCborMap> request(QCborMap message);

private:
    int connectSocket() const;
    void readEvents();
    void deliverEvents();

    QString socketPath;
    std::mutex requestMutex;
    int requestFd = -1;
    qint64 nextSequence = 1;

    int eventFd = -1;
    std::unique_ptr<QSocketNotifier> eventNotifier;
    VirtualBus::FrameReader eventReader;
};
