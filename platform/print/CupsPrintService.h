#pragma once
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// What a new queue is made of.
struct QueueRequest
{
    QString model;       // the product's model name: the queue name is made from it
    QString deviceURI;   // where the server's backend finds the device ("dnssd://...", "usb://...")
    QString info;        // the name shown for the queue
    QString location;
    QString driver;   // the queue's model: a driver or PPD the server knows, or "everywhere"
};

struct QueueResult
{
    enum class Outcome
    {
        Added,
        Reused,         // a queue for the same device URI was there already
        NotPermitted,   // the server refused the user and no helper could add it
        Unreachable,    // no print service answered
        Failed,         // the server or the helper turned the queue down
    };
    Outcome outcome = Outcome::Failed;
    QString queueName;
    QString detail;   // the server's or the helper's own message, for the log and the failure text
};

struct TestPageResult
{
    enum class Outcome
    {
        Printed,         // the job completed
        Failed,          // not accepted, ended without completing, or the queue stopped on it
        StillPrinting,   // still under way when the wait ended
    };
    Outcome outcome = Outcome::Failed;
    int jobId = 0;
    QString detail;
};

struct QueueEntry
{
    QString name;
    QString deviceURI;
};

// The print service that libcups names (the CUPS_SERVER environment variable, else the client
// configuration, else the local server). Every call blocks: run it on a worker thread. No call ever
// asks for a password on the terminal; a refusal is an answer.
class CupsPrintService
{
public:
    // The server's queues; nullopt (and `error`) when it cannot be asked.
    static std::optional<QList<QueueEntry>> queues(QString *error = nullptr);
    // Reuses the queue that already prints to the request's device URI, else adds one under a name
    // made from the model, unique on the server, enabled and accepting jobs. When the server
    // refuses the user, cups-pk-helper is asked to add it.
    static QueueResult addQueue(const QueueRequest &request);
    // Sends the print service's own test page to the queue and follows the job for up to `wait`.
    static TestPageResult printTestPage(const QString &queueName, std::chrono::milliseconds wait);
    // The test page that printTestPage sends.
    static QString testPagePath();
};
