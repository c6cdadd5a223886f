#include "PrinterQueueSetup.h"

#include "Dictionary.h"
#include "DnssdService.h"
#include "Log.h"
#include "PrintQueuePlan.h"
#include "QNDevice.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

std::chrono::milliseconds ippLookupWait{4000};
std::chrono::milliseconds testPageWait{90000};

}   // namespace

PrinterQueueSetup::PrinterQueueSetup()
{
    ippLookupEnd.setSingleShot(true);
    connect(&ippLookupEnd, &QTimer::timeout, this, [this] {
        ippService.reset();
        addQueue(QString());
    });
    connect(&adding, &QFutureWatcher<QueueResult>::finished, this, [this] {
        queue = adding.result();
        qnLog(QStringLiteral("print queue for %1: outcome %2, queue \"%3\" %4")
                  .arg(Dict::stringOr(device, QNDeviceKey::deviceURI))
                  .arg(int(queue.outcome))
                  .arg(queue.queueName, queue.detail));
        setPhase(Phase::Finished);
    });
    connect(&printing, &QFutureWatcher<TestPageResult>::finished, this, [this] {
        testPage = printing.result();
        printingTestPage = false;
        qnLog(QStringLiteral("test page on \"%1\": outcome %2, job %3 %4")
                  .arg(queue.queueName)
                  .arg(int(testPage->outcome))
                  .arg(testPage->jobId)
                  .arg(testPage->detail));
        emit changed();
    });
}

PrinterQueueSetup::~PrinterQueueSetup() = default;

void PrinterQueueSetup::setWaits(std::chrono::milliseconds ippLookup, std::chrono::milliseconds testPageJob)
{
    ippLookupWait = ippLookup;
    testPageWait = testPageJob;
}

void PrinterQueueSetup::start(const QVariantMap &device_, const QVariantMap &modelDescription_)
{
    device = device_;
    modelDescription = modelDescription_;
    retry();
}

void PrinterQueueSetup::retry()
{
    if (currentPhase == Phase::Adding)
        return;
    testPage.reset();
    setPhase(Phase::Adding);
    if (PrintQueuePlan::request(device, modelDescription, QString()))
        addQueue(QString());
    else
        lookForIppService();
}

void PrinterQueueSetup::lookForIppService()
{
    const std::optional<PrintQueuePlan::ServiceName> service =
        PrintQueuePlan::serviceNameOf(Dict::stringOr(device, QNDeviceKey::deviceURI));
    if (!service) {
        addQueue(QString());
        return;
    }
    ippService = std::make_unique<DnssdService>(service->name, QStringLiteral("_ipp._tcp."), service->domain);
    ippLookupEnd.start(ippLookupWait);
    ippService->startResolve([this, uri = PrintQueuePlan::ippServiceURI(*service)](DnssdService &) {
        if (!ippLookupEnd.isActive())
            return;
        ippLookupEnd.stop();
        // Freed on the next turn: the resolver is still reporting.
        QTimer::singleShot(0, this, [this] { ippService.reset(); });
        addQueue(uri);
    });
}

void PrinterQueueSetup::addQueue(const QString &ippURI)
{
    const std::optional<QueueRequest> request = PrintQueuePlan::request(device, modelDescription, ippURI);
    if (!request) {
        setPhase(Phase::NoDriver);
        return;
    }
    adding.setFuture(QtConcurrent::run(&CupsPrintService::addQueue, *request));
}

void PrinterQueueSetup::printTestPage()
{
    if (!hasQueue() || printingTestPage)
        return;
    printingTestPage = true;
    testPage.reset();
    emit changed();
    printing.setFuture(QtConcurrent::run(&CupsPrintService::printTestPage, queue.queueName, testPageWait));
}

bool PrinterQueueSetup::hasQueue() const
{
    return currentPhase == Phase::Finished &&
           (queue.outcome == QueueResult::Outcome::Added || queue.outcome == QueueResult::Outcome::Reused);
}

QString PrinterQueueSetup::modelName() const
{
    return Dict::stringOr(device, QNDeviceKey::modelName);
}

QString PrinterQueueSetup::printerName() const
{
    const QString shown = Dict::stringOr(device, QNDeviceKey::displayName);
    return shown.isEmpty() ? modelName() : shown;
}

void PrinterQueueSetup::setPhase(Phase phase)
{
    currentPhase = phase;
    emit changed();
}
