#pragma once
#include "VirtualPrinterConfig.h"

#include <QByteArray>

// The virtual printer's PJL interpreter: takes the bytes written to the bulk OUT pipe and returns
// the bytes the printer then has to send on its bulk IN pipe. A reply is the echoed command line,
// the value lines, each ended by CR LF, and a form feed.
class PjlResponder
{
public:
    explicit PjlResponder(PjlConfig config);

    QByteArray feed(QByteArrayView bytes);

private:
    QByteArray answer(const QByteArray &commandLine) const;

    PjlConfig config;
    QByteArray pending;   // an incomplete line
};
