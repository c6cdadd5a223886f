/*
 * Runs small shell scripts as child processes to check how programs and package installers are
 * started and how their results come back. ProcessRunner and SystemInstaller block and return the
 * result directly, while SystemInstallation returns from start() at once and reports through a
 * signal. The installer tests choose the program through QN_INSTALLER_COMMAND, set for the length
 * of one test.
 */
#include "ProcessRunner.h"
#include "Settings.h"
#include "SystemInstaller.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ProcessRunner, PassesArgumentsLiterallyAndReportsTheExitStatus)
{
    // With sh -c, the first argument after the script becomes $0, so "$@" holds the last three.
    // printf repeats its format for each of them, and a second round of shell expansion would show
    // up in the output.
    const ProcessResult result = ProcessRunner::run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\"; exit 3"), QStringLiteral("sh"),
         QStringLiteral("a b"), QStringLiteral("$(touch /tmp/x); `id`"), QStringLiteral("*")});
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, QByteArray("a b|$(touch /tmp/x); `id`|*|"));
}

TEST(ProcessRunner, AMissingProgramIsNotStartedAndATimeOutKills)
{
    EXPECT_FALSE(ProcessRunner::run(QStringLiteral("/nonexistent/program"), {}).started);
    // The limit of 200 runs out long before the 30-second sleep does, giving a result that is
    // started but not finished.
    const ProcessResult slow = ProcessRunner::run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
}

TEST(SystemInstaller, HandsThePackageToTheConfiguredCommandAsOneArgument)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("args"));
    // The script appends one line per argument it receives, so the log shows where the arguments
    // were divided.
    const QString script = TestSupport::writeFile(
        dir.filePath(QStringLiteral("installer")),
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit 7\n")
            .arg(log)
            .toUtf8());
    // The script is run as a program of its own, which needs the owner's execute bit.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", script + QStringLiteral(" --dry-run"));

    // The command is split at its space but the package path is not: split as well, it would log
    // "/media/My", "Disk/driver" and "1.deb" on separate lines. The script's exit status 7 is
    // passed through.
    EXPECT_EQ(SystemInstaller::installPackage(QStringLiteral("/media/My Disk/driver 1.deb")), 7);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("--dry-run\n/media/My Disk/driver 1.deb\n"));
}

TEST(SystemInstaller, AnInstallerThatCannotStartIsMinusOne)
{
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", QStringLiteral("/nonexistent/installer"));
    // Exit statuses run from 0 to 255, so -1 cannot be confused with one.
    EXPECT_EQ(SystemInstaller::installPackage(QStringLiteral("/tmp/p.deb")), -1);
}

// A long-winded installer that fails: what it said last is kept, bounded, at a line start.
TEST(SystemInstallation, ReportsTheEndOfAFailingInstallersOutputWithoutBlocking)
{
    QTemporaryDir dir;
    // Writes about 100 KB to standard error, more than a Linux pipe holds by default, so the
    // script stalls unless its output is read while it runs.
    const QString script = TestSupport::writeFile(
        dir.filePath(QStringLiteral("installer")),
        "#!/bin/sh\ni=0\nwhile [ $i -lt 3000 ]; do echo \"unpacking part $i of the driver\" >&2; "
        "i=$((i+1)); done\necho 'E: the last word' >&2\nexit 3\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", script);

    SystemInstallation installation;
    std::optional<InstallResult> result;
    QObject::connect(&installation, &SystemInstallation::finished,
                     [&](const InstallResult &r) { result = r; });
    ASSERT_TRUE(installation.start(QStringLiteral("/tmp/p.deb")));
    EXPECT_TRUE(installation.isRunning());
    EXPECT_FALSE(installation.start(QStringLiteral("/tmp/p.deb")));   // one at a time
    EXPECT_FALSE(result);   // reported from the event loop, never from start()
    QElapsedTimer timer;
    timer.start();
    // The signal arrives only while events are processed; the ten-second limit turns a lost signal
    // into a failed assertion instead of a hang.
    while (!result && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(result);
    EXPECT_FALSE(installation.isRunning());
    EXPECT_EQ(result->outcome, InstallResult::Outcome::Failed);
    EXPECT_EQ(result->exitStatus, 3);
    EXPECT_EQ(result->program, script);
    EXPECT_TRUE(result->message.endsWith(QStringLiteral("E: the last word")))
        << result->message.right(80).toStdString();
    // At roughly 34 characters a line, this leaves room for fewer than 60 of the 3000 lines. A
    // plain cut at the limit could begin inside a line, which the next check rules out.
    EXPECT_LE(result->message.size(), 2000);
    EXPECT_TRUE(result->message.startsWith(QStringLiteral("unpacking part ")))
        << result->message.left(80).toStdString();
}

}   // namespace
