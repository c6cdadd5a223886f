#include "ProcessRunner.h"
#include "Settings.h"
#include "SystemInstaller.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProcessRunner, PassesArgumentsLiterallyAndReportsTheExitStatus)
{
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
    const ProcessResult slow = ProcessRunner::run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
}

TEST(SystemInstaller, HandsThePackageToTheConfiguredCommandAsOneArgument)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("args"));
    const QString script = TestSupport::writeFile(
        dir.filePath(QStringLiteral("installer")),
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit 7\n")
            .arg(log)
            .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", script + QStringLiteral(" --dry-run"));

    EXPECT_EQ(SystemInstaller::installPackage(QStringLiteral("/media/My Disk/driver 1.deb")), 7);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("--dry-run\n/media/My Disk/driver 1.deb\n"));
}

TEST(SystemInstaller, AnInstallerThatCannotStartIsMinusOne)
{
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", QStringLiteral("/nonexistent/installer"));
    EXPECT_EQ(SystemInstaller::installPackage(QStringLiteral("/tmp/p.deb")), -1);
}

}   // namespace
