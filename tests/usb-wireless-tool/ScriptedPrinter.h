#pragma once
#include "ZAVIUSBCommunicatorController.h"

#include <QStringList>
#include <deque>
#include <map>

// A communicator whose device is a script: each request kind answers from its own queue of
// replies (the last one repeats), and every request sent is kept for the test to read.
class ScriptedPrinter : public ZAVIUSBCommunicatorController
{
public:
    enum Request
    {
        Scan,
        ScanResult,
        SettingStatus,
        ReportCode,
        BackToWired,
        Option,
        Setting
    };

    ScriptedPrinter();

    IOReturn sendString(const QString &text) override;
    std::optional<QString> sendAndReadString(const QString &text, double timeout) override;

    // Replies to a request kind, in order; std::nullopt stands for no reply.
    void script(Request request, std::vector<std::optional<QString>> replies);
    void failSends(IOReturn status) { sendStatus = status; }

    QStringList sent;               // every framed request, in order
    QStringList settings() const;   // the command lines of each setting sent
    int count(Request request) const;

    static QString statusReply(const QString &value);
    static QString reportReply(const QString &value);
    static QString optionReply(const QString &value);
    static QString scanReply(const QString &text);

private:
    static Request kindOf(const QString &text);
    std::optional<QString> next(Request request);

    std::map<Request, std::deque<std::optional<QString>>> replies;
    IOReturn sendStatus = kIOReturnSuccess;
};
