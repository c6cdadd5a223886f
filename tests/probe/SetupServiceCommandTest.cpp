// Runs ondara-probe setup-service against the virtual device's set-up service on loopback.
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit code and standard output of one run; -1 stands for a probe that crashed.
struct ProbeRun
{
    int exitCode = -1;
    QByteArray output;
};

// The probe, run behind `launcher` when one is given.
ProbeRun probe(const QStringList &arguments, const QByteArray &input = QByteArray(),
               const QStringList &launcher = {})
{
    // With a launcher, its first word becomes the program and the probe one of its arguments.
    QStringList command =
        launcher + QStringList{QStringLiteral(QN_PROBE), QStringLiteral("setup-service")} + arguments;
    QProcess process;
    // start() takes the list by reference, so it sees the list without its first entry whichever
    // argument is evaluated first.
    process.start(command.takeFirst(), command);
    process.write(input);
    // Closing the channel gives the probe the end of input, without which reading a key from "-"
    // could wait for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

class SetupServiceCommand : public ::testing::Test
{
protected:
    // Starts a device in set-up mode; the port its service took.
    QString start(const char *setupMembers)
    {
        // `setupMembers` is pasted in as further JSON members of "setup", so it must be one or
        // more complete name and value pairs. Port 0 lets the system choose a free port, which is
        // then read back from the device's output.
        const QByteArray config =
            QByteArray(R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",)"
                       R"( "setup": {"address": "127.0.0.1", "port": 0, )") +
            setupMembers + "}}]}";
        EXPECT_EQ(device.start(config, "nv: setup https://", 1), QString());
        return QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)/"))
            .match(QString::fromUtf8(device.output))
            .captured(1);
    }

    QTemporaryDir folder;
    VirtualDeviceProcess device;
};

TEST_F(SetupServiceCommand, ReachesTheDefaultSetUpAddressInsideTheDevicesOwnNetwork)
{
    VirtualDeviceProcess::Options options;
    options.ownNetwork = true;
    options.extraAddresses = {QStringLiteral("192.168.118.1")};
    ASSERT_EQ(
        device.start(R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW", "setup": {}}]})",
                     "nv: setup https://192.168.118.1:443/wlan/setup", 1, options),
        QString());
    const ProbeRun run = probe({"--ssid", "Home", "--key-file", "-"}, "k\n", device.inNamespace());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "{\"state\": 6}\n");
    EXPECT_TRUE(device.waitForOutput("nv: setup complete\n", 1));
}

TEST_F(SetupServiceCommand, HandsOverTheKeyFromAFileOrStandardInputAndPrintsTheState)
{
    const QString port = start(R"("pendingPolls": 1)");
    // The line ending is not part of the key: "file-key-1" has 10 characters, and 10 is the length
    // the device reports.
    const QString keyFile = TestSupport::writeFile(folder.filePath(QStringLiteral("key")), "file-key-1\n");
    const ProbeRun fromFile =
        probe({"--ssid", "Home", "--key-file", keyFile, "--address", "127.0.0.1", "--port", port});
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(fromFile.output, "{\"state\": 6}\n");
    ASSERT_TRUE(device.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << device.output.constData();

    // "from-stdin" also has 10 characters, so both the carriage return and the newline must have
    // been dropped.
    const ProbeRun fromInput = probe(
        {"--ssid", "Home", "--key-file", "-", "--address", "127.0.0.1", "--port", port}, "from-stdin\r\n");
    EXPECT_EQ(fromInput.exitCode, 0);
    // The output still holds the line from the first run, so the wait is for a second occurrence.
    EXPECT_TRUE(device.waitForOutput("key length 10", 2));
}

TEST_F(SetupServiceCommand, ExitsWithOneWhenTheDeviceCannotJoin)
{
    const QString port = start(R"("assocResult": 2)");
    const ProbeRun run =
        probe({"--ssid", "Home", "--key-file", "-", "--address", "127.0.0.1", "--port", port}, "k\n");
    EXPECT_EQ(run.exitCode, 1);
    // The state is printed on failure too; 5 goes with exit code 1, as 6 goes with 0 above.
    EXPECT_EQ(run.output, "{\"state\": 5}\n");
}

// No device is started, so each call has to fail on its arguments: no key file, one that cannot be
// read, port 0, and a key given directly on the command line.
TEST(SetupServiceCommandUsage, RefusesAMissingKeyOrOption)
{
    EXPECT_EQ(probe({"--ssid", "Home"}).exitCode, 2);
    EXPECT_EQ(probe({"--ssid", "Home", "--key-file", "/nonexistent/key"}).exitCode, 2);
    EXPECT_EQ(probe({"--ssid", "Home", "--key-file", "-", "--port", "0"}, "k").exitCode, 2);
    EXPECT_EQ(probe({"--ssid", "Home", "--key", "secret"}).exitCode, 2);
}

}   // namespace
