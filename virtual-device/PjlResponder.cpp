#include "PjlResponder.h"

namespace {

const QByteArray universalExit = QByteArrayLiteral("\x1B%-12345X");

}   // namespace

PjlResponder::PjlResponder(PjlConfig config) : config(std::move(config)) {}

QByteArray PjlResponder::feed(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c != '\0')
            pending.append(c);
    pending.replace(universalExit, QByteArray("\n"));
    QByteArray reply;
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!config.silent)
            reply += answer(line);
    }
    return reply;
}

QByteArray PjlResponder::answer(const QByteArray &commandLine) const
{
    QStringList values;
    if (commandLine == "@PJL INFO QNFIRMWARE" && !config.firmware.isEmpty())
        values = config.firmware;
    else if (commandLine == "@PJL DINQUIRE SERIALNUMPRN" && !config.serial.isEmpty())
        values = {QLatin1Char('"') + config.serial + QLatin1Char('"')};
    else if (config.responses.contains(commandLine))
        values = config.responses.value(commandLine);
    else
        return {};
    QByteArray reply = commandLine + "\r\n";
    for (const QString &value : values)
        reply += value.toUtf8() + "\r\n";
    return reply + "\f";
}
