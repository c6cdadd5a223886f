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

    // One request and its decoded reply. Its status is kIOReturnNotResponding when the bus
    // cannot be reached and kIOReturnError when the reply is malformed.
    template <class Reply, class Request>
    Reply call(const Request &request)
    {
        return exchange<Reply>(VirtualBus::encode(request), [](const QCborMap &message, Reply &reply) {
            return VirtualBus::decode(message, reply);
        });
    }
    // A transfer, its reply settled against the request.
    VirtualBus::TransferReply transfer(const VirtualBus::TransferRequest &request);
    // The simulator's controls: kIOReturnNotFound when it has no such device.
    IOReturn admin(VirtualBus::AdminAction action, const QString &device);

private:
    template <class Reply, class Decode>
    Reply exchange(const QCborMap &request, Decode decode)
    {
        Reply reply;
        const std::optional<QCborMap> message = send(request);
        if (!message)
            reply.status = kIOReturnNotResponding;
        else if (!decode(*message, reply))
            reply = Reply{};
        return reply;
    }
    // Sends one request and waits for its reply; nullopt when the bus cannot be reached.
    std::optional<QCborMap> send(QCborMap message);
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
