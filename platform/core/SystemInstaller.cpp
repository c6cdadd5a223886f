/*
 * Works out a command line that installs a package file and runs it, either blocking or driven by
 * the event loop. Both ways take the command from the same function and split off its first entry
 * as the program. In the event-loop variant start() creates a QProcess, its output is collected
 * into two bounded buffers, and its error or end signal fills an InstallResult. report() then
 * drops the process, logs the outcome and queues finished().
 */
#include "SystemInstaller.h"

#include "Log.h"
#include "ProcessRunner.h"
#include "Settings.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// The most of the installer's message that is shown, from its end.
constexpr qsizetype kShownMessage = 2000;

void keepTail(QByteArray &kept, const QByteArray &more)
{
    kept.append(more);
    // Drops the oldest bytes past the limit of 16384: 16000 kept plus 1000 new make 17000, so the
    // first 616 go.
    if (kept.size() > SystemInstallation::kKeptOutput)
        kept.remove(0, kept.size() - SystemInstallation::kKeptOutput);
}

// The last lines of what the installer wrote, at most kShownMessage characters.
QString lastLines(const QByteArray &output)
{
    QString text = QString::fromLocal8Bit(output).trimmed();
    if (text.size() <= kShownMessage)
        return text;
    text = text.right(kShownMessage);
    // The cut can fall inside a line, so the text up to the first line break is dropped; a single
    // long line without a break is shown cut.
    const qsizetype lineStart = text.indexOf(QLatin1Char('\n'));
    return lineStart < 0 ? text : text.mid(lineStart + 1);
}

}   // namespace

namespace SystemInstaller {

QStringList command(const QString &packagePath)
{
    // Splitting at spaces leaves no way to quote, so a configured argument cannot contain one; a
    // setting made of spaces alone counts as unset.
    QStringList command = Settings::instance()
                              .string(QStringLiteral("InstallerCommand"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (command.isEmpty()) {
        if (!QStandardPaths::findExecutable(QStringLiteral("pkcon")).isEmpty())
            command = {QStringLiteral("pkcon"), QStringLiteral("install-local"),
                       QStringLiteral("--noninteractive")};
        else if (packagePath.endsWith(QStringLiteral(".deb")))
            command = {QStringLiteral("pkexec"), QStringLiteral("apt-get"), QStringLiteral("install"),
                       QStringLiteral("--yes")};
        else
            return {};
    }
    command.append(packagePath);
    return command;
}

int installPackage(const QString &packagePath)
{
    QStringList arguments = command(packagePath);
    if (arguments.isEmpty())
        return -1;
    const QString program = arguments.takeFirst();
    const ProcessResult result = ProcessRunner::run(program, arguments);
    if (!result.started) {
        qnLog(QStringLiteral("! The installer %1 could not be started").arg(program));
        return -1;
    }
    qnLog(QStringLiteral("The installer %1 ended with status %2").arg(program).arg(result.exitCode));
    return result.exitCode;
}

}   // namespace SystemInstaller

SystemInstallation::SystemInstallation(QObject *parent) : QObject(parent) {}

SystemInstallation::~SystemInstallation()
{
    if (process) {
        // Disconnected first, so that the kill does not call back into an object being destroyed;
        // the wait then blocks until the process has ended.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(-1);
        delete process;
    }
}

bool SystemInstallation::start(const QString &packagePath)
{
    if (process)
        return false;
    QStringList arguments = SystemInstaller::command(packagePath);
    if (arguments.isEmpty()) {
        // The missing installer is reported like other ends, through finished(), so start() still
        // answers true.
        InstallResult result;
        result.message = QStringLiteral("No installer is known for %1").arg(packagePath);
        report(result);
        return true;
    }
    program = arguments.takeFirst();
    errorOutput.clear();
    standardOutput.clear();
    process = new QProcess;
    connect(process, &QProcess::readyReadStandardError, this, &SystemInstallation::keepOutput);
    connect(process, &QProcess::readyReadStandardOutput, this, &SystemInstallation::keepOutput);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Any other error is followed by finished().
        if (error != QProcess::FailedToStart)
            return;
        InstallResult result;
        result.program = program;
        result.message = process->errorString();
        report(result);
    });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // Collects what is still unread before the message is made from the buffers.
        keepOutput();
        InstallResult result;
        result.program = program;
        if (status == QProcess::CrashExit) {
            result.outcome = InstallResult::Outcome::Stopped;
        } else {
            result.exitStatus = exitCode;
            result.outcome =
                exitCode == 0 ? InstallResult::Outcome::Installed : InstallResult::Outcome::Failed;
        }
        result.message = lastLines(errorOutput.trimmed().isEmpty() ? standardOutput : errorOutput);
        report(result);
    });
    // A start failure can be signalled from inside this call, so the connections are made before
    // it, and process may be null afterwards.
    process->start(program, arguments);
    return true;
}

void SystemInstallation::keepOutput()
{
    keepTail(errorOutput, process->readAllStandardError());
    keepTail(standardOutput, process->readAllStandardOutput());
}

void SystemInstallation::report(InstallResult result)
{
    if (process) {
        // This can run inside a signal of the process itself, so the deletion is left to the event
        // loop. With the pointer cleared here, a new start() is possible as soon as finished()
        // arrives.
        process->disconnect(this);
        process->deleteLater();
        process = nullptr;
    }
    switch (result.outcome) {
    case InstallResult::Outcome::Installed:
    case InstallResult::Outcome::Failed:
        qnLog(QStringLiteral("The installer %1 ended with status %2")
                  .arg(result.program)
                  .arg(result.exitStatus));
        break;
    case InstallResult::Outcome::Stopped:
        qnLog(QStringLiteral("! The installer %1 was stopped").arg(result.program));
        break;
    case InstallResult::Outcome::NotStarted:
        qnLog(QStringLiteral("! The installer %1 could not be started: %2")
                  .arg(result.program, result.message));
        break;
    }
    // Reported from the event loop, so a caller of start() never hears of the end before it returns.
    QMetaObject::invokeMethod(
        this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
}
