/*
 * Starts a program, feeds it the input, waits and collects its output. If it cannot start, the
 * untouched default result is returned.
 */
#include "ProcessRunner.h"

#include <QProcess>

namespace ProcessRunner {

ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs,
                  const QByteArray &input, const QProcessEnvironment &environment)
{
    ProcessResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    if (!input.isEmpty())
        process.write(input);
    // Without this, a program reading its input to the end would keep waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end; finished stays false, so exitCode becomes -1, but
        // output produced so far is still returned.
        process.waitForFinished(-1);
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
    }
    result.exitCode = result.finished ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

}   // namespace ProcessRunner
