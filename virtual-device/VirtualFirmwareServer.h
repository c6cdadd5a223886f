#pragma once
#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <thread>

// The maker's firmware update server as the assistant talks to it, on 127.0.0.1: a GET of the
// notice address is the probe, a POST of it carries the device's request document, and the answer
// offers the configured tool address for the model and firmware parts the request names. Serves on
// a thread of its own.
class VirtualFirmwareServer
{
public:
    static inline const char *noticePath = "/VEV_NOTICE/version.asmx/notice";

    explicit VirtualFirmwareServer(QString toolAddress);
    ~VirtualFirmwareServer();
    VirtualFirmwareServer(const VirtualFirmwareServer &) = delete;
    VirtualFirmwareServer &operator=(const VirtualFirmwareServer &) = delete;

    // Listens on `port` of 127.0.0.1 (0: a free one); empty on success, else why not.
    QString start(quint16 port);
    void stop();
    // The notice address, for the assistant's update server setting.
    QString url() const;

    // The answer document to a request document; empty when the request names no model. Without a
    // tool address the answer lists the parts and offers nothing.
    static QByteArray answer(const QByteArray &request, const QString &toolAddress);

private:
    QString tool;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};
