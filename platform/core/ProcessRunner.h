#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a program with an argument list (never through a shell) and waits for it.
struct ProcessResult
{
    bool started = false;
    bool finished = false;   // false when it crashed or ran out of time
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

namespace ProcessRunner {

// timeoutMs < 0 waits without limit. A process still running at the time-out is killed.
ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs = -1,
                  const QByteArray &input = {},
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

}   // namespace ProcessRunner
