#pragma once
#include "CupsPrintService.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <optional>

class DnssdService;

// Adds the chosen device to the print service once its driver is installed, and prints the
// test page on request. The service calls run on a worker; every result comes back on the main
// thread through changed(). Without a driver on the medium the device's own IPP service is
// looked for (by its DNS-SD instance name) for a driverless queue.
class PrinterQueueSetup : public QObject
{
    Q_OBJECT
public:
    enum class Phase
    {
        NotStarted,
        Adding,     // looking for the IPP service, or waiting for the print service
        NoDriver,   // neither the medium's driver nor driverless printing: no queue
        Finished,   // queueResult() says how
    };

    PrinterQueueSetup();
    ~PrinterQueueSetup() override;

    void start(const QVariantMap &device, const QVariantMap &modelDescription);
    // Starts again after a failure (a refusal, the print service unreachable).
    void retry();
    // Only once a queue is there, and not while a test page is under way.
    void printTestPage();

    Phase phase() const { return currentPhase; }
    const QueueResult &queueResult() const { return queue; }
    bool hasQueue() const;
    bool isPrintingTestPage() const { return printingTestPage; }
    const std::optional<TestPageResult> &testPageResult() const { return testPage; }
    // The device's model and its name as shown, for the screen's texts.
    QString modelName() const;
    QString printerName() const;

    // How long the IPP service is looked for, and how long a test page job is followed.
    static void setWaits(std::chrono::milliseconds ippLookup, std::chrono::milliseconds testPageJob);

signals:
    void changed();

private:
    void lookForIppService();
    void addQueue(const QString &ippURI);
    void setPhase(Phase phase);

    QVariantMap device;
    QVariantMap modelDescription;
    Phase currentPhase = Phase::NotStarted;
    QueueResult queue;
    bool printingTestPage = false;
    std::optional<TestPageResult> testPage;
    std::unique_ptr<DnssdService> ippService;
    QTimer ippLookupEnd;
    QFutureWatcher<QueueResult> adding;
    QFutureWatcher<TestPageResult> printing;
};
