#pragma once
#include "VirtualPrinterConfig.h"
#include "VirtualWirelessDevice.h"

#include <QByteArray>
#include <functional>
#include <optional>

// The virtual printer's PJL interpreter: takes the bytes written to the bulk OUT pipe and returns
// the bytes the printer then has to send on its bulk IN pipe. A reply is the echoed command line,
// the value lines, each ended by CR LF, and a form feed. A universal exit ends a job.
class PjlResponder
{
public:
    using Report = std::function<void(const QString &line)>;

    explicit PjlResponder(PjlConfig config, Report report = {});

    QByteArray feed(QByteArrayView bytes);
    // What the printer has in its IN pipe before the first request.
    QByteArray initialInput() const;

    static QByteArray reply(const QByteArray &commandLine, const QStringList &values);

private:
    QByteArray answer(const QByteArray &commandLine);
    void take(QByteArray line, QByteArray &reply);
    void endJob(QByteArray &reply);

    PjlConfig config;
    std::optional<VirtualWirelessDevice> wireless;
    QByteArray pending;   // an incomplete line
    bool jobHasLines = false;
    bool jobReplied = false;
};
