/*
 * Splits the incoming bytes into command lines and jobs and collects the replies. feed() buffers
 * what it gets, cuts it at line ends and universal exits, and passes each line through take() to
 * answer(). State survives between calls, so a line or an exit sequence may arrive in pieces.
 */
#include "PjlResponder.h"

namespace {

const QByteArray universalExit = QByteArrayLiteral("\x1B%-12345X");

}   // namespace

PjlResponder::PjlResponder(PjlConfig config, Report report) : config(std::move(config))
{
    // The parameter hides the member of the same name and has been moved from, so this-> is
    // essential here. An empty report is replaced by a function that does nothing.
    if (this->config.wireless)
        wireless.emplace(
            *this->config.wireless, report ? std::move(report) : [](const QString &) {});
}

QByteArray PjlResponder::initialInput() const
{
    return wireless ? wireless->config().stale : QByteArray();
}

QByteArray PjlResponder::feed(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c != '\0')
            pending.append(c);
    QByteArray reply;
    for (;;) {
        const qsizetype end = pending.indexOf('\n');
        const qsizetype exit = pending.indexOf(universalExit);
        // Whichever comes first is handled first. An exit needs no line end before it: the text in
        // front of it is still taken as a line, and then the job ends.
        if (exit >= 0 && (end < 0 || exit < end)) {
            take(pending.left(exit), reply);
            pending.remove(0, exit + universalExit.size());
            endJob(reply);
        } else if (end >= 0) {
            take(pending.left(end), reply);
            pending.remove(0, end + 1);
        } else {
            return reply;
        }
    }
}

void PjlResponder::take(QByteArray line, QByteArray &reply)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return;
    jobHasLines = true;
    if (config.silent)
        return;
    const QByteArray answered = answer(line);
    jobReplied = jobReplied || !answered.isEmpty();
    reply += answered;
}

// A job that wrote without asking leaves the configured stale bytes behind it.
void PjlResponder::endJob(QByteArray &reply)
{
    if (wireless) {
        wireless->endJob();
        if (jobHasLines && !jobReplied)
            reply += wireless->config().stale;
    }
    jobHasLines = jobReplied = false;
}

QByteArray PjlResponder::reply(const QByteArray &commandLine, const QStringList &values)
{
    QByteArray reply = commandLine + "\r\n";
    for (const QString &value : values)
        reply += value.toUtf8() + "\r\n";
    return reply + "\f";
}

QByteArray PjlResponder::answer(const QByteArray &commandLine)
{
    // The order sets the precedence: configured firmware and serial, then the response table, then
    // the wireless device.
    if (commandLine == "@PJL INFO QNFIRMWARE" && !config.firmware.isEmpty())
        return reply(commandLine, config.firmware);
    if (commandLine == "@PJL DINQUIRE SERIALNUMPRN" && !config.serial.isEmpty())
        return reply(commandLine, {QLatin1Char('"') + config.serial + QLatin1Char('"')});
    if (config.responses.contains(commandLine))
        return reply(commandLine, config.responses.value(commandLine));
    if (wireless)
        return wireless->answer(commandLine).value_or(QByteArray());
    return {};
}
