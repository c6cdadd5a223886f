// What every sub-command shares: failure sentences and option values.
#include "Commands.h"

#include <QFile>
#include <cstdio>

int usageFailure(const char *command, const QString &reason, const char *usage)
{
    std::fprintf(stderr, "ondara-probe %s: %s\n", command, qUtf8Printable(reason));
    if (usage)
        std::fputs(usage, stderr);
    return 2;
}

int operationFailure(const char *command, const QString &reason)
{
    std::fprintf(stderr, "ondara-probe %s: %s\n", command, qUtf8Printable(reason));
    return 1;
}

std::optional<quint16> portNumber(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<QString> readFirstLine(const QString &path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}
