#include "CupsPrintService.h"

#include "Clock.h"
#include "CupsPkHelper.h"
#include "QueueName.h"

#include <QFileInfo>
#include <cups/cups.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

struct HttpClose
{
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct IppDelete
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

constexpr int connectTimeoutMs = 30000;
constexpr const char *driverless = "everywhere";
constexpr std::chrono::milliseconds pollInterval{250};
constexpr std::chrono::seconds driverlessWait{30};

// No terminal prompt: a server that wants a password has refused this user.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

Http connectToServer()
{
    cupsSetPasswordCB2(noPassword, nullptr);
    // Each worker thread keeps the server it first used: read CUPS_SERVER and the client
    // configuration afresh.
    cupsSetServer(nullptr);
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             connectTimeoutMs, nullptr));
}

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

QString unreachableText()
{
    return QStringLiteral("cannot connect to the print service at %1").arg(QString::fromUtf8(cupsServer()));
}

bool isRefusal(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
           status == IPP_STATUS_ERROR_NOT_AUTHENTICATED;
}

QByteArray localUri(const char *format, const QByteArray &value)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), format,
                     value.constData());
    return uri;
}

void addText(ipp_t *request, ipp_tag_t group, ipp_tag_t type, const char *name, const QString &value)
{
    ippAddString(request, group, type, name, nullptr, value.toUtf8().constData());
}

std::optional<QList<QueueEntry>> listQueues(http_t *http, QString *error)
{
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char *const wanted[] = {"printer-name", "device-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    QList<QueueEntry> entries;
    // A server without queues answers "not found".
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return entries;
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    QueueEntry entry;
    const auto flush = [&] {
        if (!entry.name.isEmpty())
            entries.append(entry);
        entry = {};
    };
    for (ipp_attribute_t *attr = ippFirstAttribute(response.get()); attr;
         attr = ippNextAttribute(response.get())) {
        if (ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            flush();
            continue;
        }
        const char *name = ippGetName(attr);
        const char *value = ippGetString(attr, 0, nullptr);
        if (!name || !value)
            continue;
        if (!strcmp(name, "printer-name"))
            entry.name = QString::fromUtf8(value);
        else if (!strcmp(name, "device-uri"))
            entry.deviceURI = QString::fromUtf8(value);
    }
    flush();
    return entries;
}

ipp_status_t addModifyPrinter(http_t *http, const QString &name, const QueueRequest &request)
{
    ipp_t *ipp = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 localUri("/printers/%s", name.toUtf8()).constData());
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    addText(ipp, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", request.deviceURI);
    addText(ipp, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", request.info);
    addText(ipp, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", request.location);
    addText(ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "ppd-name", request.driver);
    ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(ipp, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippDelete(cupsDoRequest(http, ipp, "/admin/"));
    return cupsLastError();
}

QueueResult addThroughHelper(const QString &name, const QueueRequest &request, const QString &refusal)
{
    const CupsPkHelper::Answer answer =
        CupsPkHelper::addPrinter(name, request.deviceURI, request.driver, request.info, request.location);
    switch (answer.outcome) {
    case CupsPkHelper::Outcome::Done:
        return {QueueResult::Outcome::Added, name, QString()};
    case CupsPkHelper::Outcome::Refused:
        return {QueueResult::Outcome::NotPermitted, name, answer.detail};
    case CupsPkHelper::Outcome::Unavailable:
        break;
    }
    return {QueueResult::Outcome::NotPermitted, name, refusal};
}

struct JobState
{
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString message;
};

std::optional<JobState> jobState(http_t *http, int jobId)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 localUri("/jobs/%s", QByteArray::number(jobId)).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const Ipp response(cupsDoRequest(http, request, "/"));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    JobState job;
    if (ipp_attribute_t *state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM))
        job.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
    if (ipp_attribute_t *message =
            ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_TEXT))
        job.message = QString::fromUtf8(ippGetString(message, 0, nullptr));
    return job;
}

// A queue that stopped (its backend or a filter failed) holds the job until someone acts.
std::optional<QString> stoppedQueueMessage(http_t *http, const QString &queueName)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 localUri("/printers/%s", queueName.toUtf8()).constData());
    static const char *const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    ipp_attribute_t *state =
        response ? ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    if (!state || ippGetInteger(state, 0) != IPP_PSTATE_STOPPED)
        return std::nullopt;
    ipp_attribute_t *message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    return message ? QString::fromUtf8(ippGetString(message, 0, nullptr)) : QString();
}

// The server's message, else the job's state by its keyword ("aborted"), so a failure always says something.
QString orJobState(const QString &message, ipp_jstate_t state)
{
    return message.isEmpty()
               ? QStringLiteral("job %1").arg(QString::fromUtf8(ippEnumString("job-state", state)))
               : message;
}

void deletePrinter(http_t *http, const QString &name)
{
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 localUri("/printers/%s", name.toUtf8()).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(http, request, "/admin/"));
}

// A driverless queue gets its PPD from the printer's own description a moment after it is added;
// until then it is a raw queue that would pass the test page on unfiltered.
bool waitForGeneratedDriver(http_t *http, const QString &queueName)
{
    Clock &clock = Clock::current();
    const auto deadline = clock.now() + driverlessWait;
    for (;;) {
        // The server hands out a queue's PPD at /printers/NAME.ppd once it has one.
        const QByteArray resource = "/printers/" + queueName.toUtf8() + ".ppd";
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const http_status_t status =
            sink < 0 ? HTTP_STATUS_ERROR : cupsGetFd(http, resource.constData(), sink);
        if (sink >= 0)
            ::close(sink);
        if (status == HTTP_STATUS_OK)
            return true;
        if (clock.now() >= deadline)
            return false;
        clock.sleepFor(pollInterval);
    }
}

}   // namespace

std::optional<QList<QueueEntry>> CupsPrintService::queues(QString *error)
{
    const Http http = connectToServer();
    if (!http) {
        if (error)
            *error = unreachableText();
        return std::nullopt;
    }
    return listQueues(http.get(), error);
}

QueueResult CupsPrintService::addQueue(const QueueRequest &request)
{
    const Http http = connectToServer();
    if (!http)
        return {QueueResult::Outcome::Unreachable, QString(), unreachableText()};
    QString error;
    const std::optional<QList<QueueEntry>> existing = listQueues(http.get(), &error);
    if (!existing)
        return {QueueResult::Outcome::Unreachable, QString(), error};
    QStringList taken;
    for (const QueueEntry &entry : *existing) {
        if (entry.deviceURI == request.deviceURI)
            return {QueueResult::Outcome::Reused, entry.name, QString()};
        taken.append(entry.name);
    }
    const QString name = queueNameForModel(request.model, taken);
    const ipp_status_t status = addModifyPrinter(http.get(), name, request);
    if (status > IPP_STATUS_OK_CONFLICTING)
        return isRefusal(status) ? addThroughHelper(name, request, lastError())
                                 : QueueResult{QueueResult::Outcome::Failed, name, lastError()};
    if (request.driver == QLatin1String(driverless) && !waitForGeneratedDriver(http.get(), name)) {
        // A raw queue left behind would be taken for this device's queue by the next attempt.
        deletePrinter(http.get(), name);
        return {QueueResult::Outcome::Failed, name,
                QStringLiteral("the print service made no driver from the printer's description")};
    }
    return {QueueResult::Outcome::Added, name, QString()};
}

QString CupsPrintService::testPagePath()
{
    // The data folder libcups and the server use, unless CUPS_DATADIR moves it.
    const QByteArray dataFolder = qgetenv("CUPS_DATADIR");
    return (dataFolder.isEmpty() ? QStringLiteral("/usr/share/cups") : QString::fromLocal8Bit(dataFolder)) +
           QStringLiteral("/data/testprint");
}

TestPageResult CupsPrintService::printTestPage(const QString &queueName, std::chrono::milliseconds wait)
{
    const Http http = connectToServer();
    if (!http)
        return {TestPageResult::Outcome::Failed, 0, unreachableText()};
    const QString page = testPagePath();
    if (!QFileInfo(page).isFile())
        return {TestPageResult::Outcome::Failed, 0, QStringLiteral("no test page at %1").arg(page)};
    // Sent without a format, as lp does: the server recognises the page and filters it for the queue.
    const int jobId = cupsPrintFile2(http.get(), queueName.toUtf8().constData(),
                                     page.toLocal8Bit().constData(), "Test Page", 0, nullptr);
    if (jobId <= 0)
        return {TestPageResult::Outcome::Failed, 0, lastError()};

    Clock &clock = Clock::current();
    const auto deadline = clock.now() + wait;
    QString lastMessage;
    for (;;) {
        const std::optional<JobState> job = jobState(http.get(), jobId);
        if (!job)
            return {TestPageResult::Outcome::Failed, jobId, lastError()};
        lastMessage = job->message;
        if (job->state == IPP_JSTATE_COMPLETED)
            return {TestPageResult::Outcome::Printed, jobId, QString()};
        if (job->state == IPP_JSTATE_CANCELED || job->state == IPP_JSTATE_ABORTED)
            return {TestPageResult::Outcome::Failed, jobId, orJobState(lastMessage, job->state)};
        if (const std::optional<QString> stopped = stoppedQueueMessage(http.get(), queueName))
            return {TestPageResult::Outcome::Failed, jobId,
                    orJobState(stopped->isEmpty() ? lastMessage : *stopped, job->state)};
        if (clock.now() >= deadline)
            return {TestPageResult::Outcome::StillPrinting, jobId, lastMessage};
        clock.sleepFor(pollInterval);
    }
}
