#pragma once
#include "VirtualFirmwareFaults.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

// The maker's firmware update server as the assistant talks to it, on 127.0.0.1: a GET of the
// notice address is the probe, a POST of it carries the device's request document, and the answer
// offers the configured tool address for the model and firmware parts the request names. A GET of
// the tool address's path serves the tool file. The faults of the device a request names apply to
// its answer and to the tool downloads after it. Serves on threads of its own.
class VirtualFirmwareServer
{
public:
    static inline const char *noticePath = "/VEV_NOTICE/version.asmx/notice";

    // A tool address that is only a path ("/tools/x.dmg") names this server. No tool file: the
    // tool address answers 404. `say` gets a progress line per answered request and sent tool.
    explicit VirtualFirmwareServer(QString toolAddress, QString toolFile = QString(),
                                   std::vector<VirtualFirmwareDevice> devices = {},
                                   std::function<void(const QString &)> say = {});
    ~VirtualFirmwareServer();
    VirtualFirmwareServer(const VirtualFirmwareServer &) = delete;
    VirtualFirmwareServer &operator=(const VirtualFirmwareServer &) = delete;

    // Listens on `port` of 127.0.0.1 (0: a free one); empty on success, else why not.
    QString start(quint16 port);
    // Ends every held-back answer at once, then the server.
    void stop();
    // The notice address, for the assistant's update server setting.
    QString url() const;
    // The tool address the answers offer.
    QString toolAddress() const { return tool; }

    // The answer document to a request document; empty when the request names no model. Without a
    // tool address the answer lists the parts and offers nothing.
    static QByteArray answer(const QByteArray &request, const QString &toolAddress);

private:
    // Waits, unless the server stops first; false when it stopped.
    bool holdBack(int milliseconds);
    void serveTool(httplib::Response &response);

    QString tool;
    QString toolFile;
    std::vector<VirtualFirmwareDevice> devices;
    std::function<void(const QString &)> say;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    VirtualFirmwareFaults toolFaults;   // of the device the latest request named
};
