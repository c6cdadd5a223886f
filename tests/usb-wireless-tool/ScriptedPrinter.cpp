/*
 * Plays the printer's side of the conversation from memory. Both send methods append the text to
 * sent; the reading one also classifies it with kindOf and takes the answer from that kind's
 * queue, so script has to fill the queue before the request is made. The counting and listing
 * methods classify the kept texts again, which ties them to the same patterns. The static builders
 * put the echoed command first, as the reply readers require.
 */
#include "ScriptedPrinter.h"

#include "ZAVISetupMachine.h"

ScriptedPrinter::ScriptedPrinter() : ZAVIUSBCommunicatorController(QStringLiteral("Scripted"))
{
    setMDeviceURI(QStringLiteral("usb://Fabrikam/Scripted?serial=1"));
}

ScriptedPrinter::Request ScriptedPrinter::kindOf(const QString &text)
{
    if (text.contains(QLatin1String("\"458845:31-3a\"")))
        return Scan;
    if (text.contains(QLatin1String("INFO AVAILABLEWLAN")))
        return ScanResult;
    // The closing quote right after the number tells a query from a setting, whose line reads
    // "458867:0".
    if (text.contains(QLatin1String("\"458867\"\r\n@PJL INQUIRE")))
        return SettingStatus;
    if (text.contains(QLatin1String("\"459619\"\r\n@PJL INQUIRE")))
        return ReportCode;
    if (text.contains(QLatin1String("\"459138.2:0\"")))
        return BackToWired;
    if (text.contains(QLatin1String("DINQUIRE WLANOPTION")))
        return Option;
    // Whatever matches no pattern counts as a setting, so an unknown request also turns up in
    // settings().
    return Setting;
}

IOReturn ScriptedPrinter::sendString(const QString &text)
{
    // The text is recorded even when sendStatus is a failure.
    sent += text;
    return sendStatus;
}

std::optional<QString> ScriptedPrinter::sendAndReadString(const QString &text, double)
{
    sent += text;
    return next(kindOf(text));
}

void ScriptedPrinter::script(Request request, std::vector<std::optional<QString>> list)
{
    // Replaces what was left of an earlier script.
    replies[request] = std::deque(list.begin(), list.end());
}

std::optional<QString> ScriptedPrinter::next(Request request)
{
    auto &queue = replies[request];
    if (queue.empty())
        return std::nullopt;
    std::optional<QString> reply = queue.front();
    // The last reply stays in place: A, B is answered as A, B, B.
    if (queue.size() > 1)
        queue.pop_front();
    return reply;
}

QStringList ScriptedPrinter::settings() const
{
    QStringList list;
    for (const QString &text : sent)
        if (kindOf(text) == Setting)
            list += text;
    return list;
}

int ScriptedPrinter::count(Request request) const
{
    return int(std::count_if(sent.begin(), sent.end(),
                             [&](const QString &text) { return kindOf(text) == request; }));
}

QString ScriptedPrinter::statusReply(const QString &value)
{
    return QStringLiteral("@PJL INQUIRE OBJQNNET\r\n\"458867:%1\"\r\n\f").arg(value);
}

QString ScriptedPrinter::reportReply(const QString &value)
{
    return QStringLiteral("@PJL INQUIRE OBJQNNET\r\n\"459619:%1\"\r\n\f").arg(value);
}

QString ScriptedPrinter::optionReply(const QString &value)
{
    return QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n%1\r\n\f").arg(value);
}

QString ScriptedPrinter::scanReply(const QString &text)
{
    return QStringLiteral("@PJL INFO AVAILABLEWLAN\r\n") + text + QStringLiteral("\f");
}
