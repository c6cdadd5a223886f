#pragma once
#include "VirtualDeviceConfig.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

// The print side of one network device, on each of its addresses: raw jobs on the port of its
// "_pdl-datastream._tcp" service, and for a device that announces "_ipp._tcp" a real IPP printer
// (ippeveprinter) on that port. ippeveprinter listens only on this machine's loopback at a port of
// its own, so the device's port relays to it. Every job received is reported with its size and
// first bytes. Main thread; ippeveprinter is ended by its PID.
class VirtualPrintReceiver
{
public:
    using Report = std::function<void(const QString &line)>;

    VirtualPrintReceiver(const VirtualDeviceConfig &device, Report report);
    ~VirtualPrintReceiver();
    VirtualPrintReceiver(const VirtualPrintReceiver &) = delete;
    VirtualPrintReceiver &operator=(const VirtualPrintReceiver &) = delete;

    // Empty on success, else why not.
    QString start();
    void stop();

    // The progress line of one job: "NAME: print job received (raw, 1234 bytes, begins "%PDF-1.5\n%")".
    static QString jobLine(const QString &device, const QString &via, qint64 size, const QByteArray &start);

private:
    QString listen(quint16 port, const std::function<void(QTcpServer &)> &accept);
    void acceptRaw(QTcpServer &server);
    void acceptRelayed(QTcpServer &server);
    QString startIppPrinter(quint16 announcedPort);
    void collectIppJobs();

    const VirtualDeviceConfig device;
    Report report;
    std::vector<std::unique_ptr<QTcpServer>> servers;
    std::unique_ptr<QTemporaryDir> ippFolder;
    QProcess ippPrinter;
    quint16 ippPort = 0;   // ippeveprinter's own port on loopback
    QTimer ippJobs;
    std::map<QString, qint64> ippFileSizes;   // job files seen, with the size at the last look
    QStringList ippReported;
};
