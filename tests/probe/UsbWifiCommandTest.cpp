// ondara-probe usb wifi in-process against qn-virtual-device on its virtual USB bus, with the
// waits of the setting sequence on a manual clock.
#include "Clock.h"
#include "Commands.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The models differ so that --model picks one device. "Old,Lab" has a comma in its name and
// accepts only authentication 2, "Office" needs a user and password, and the NV-120 answers in
// small pieces behind leftover bytes. Names, keys and counts here are repeated in the expectations
// below, so change both together.
const QByteArray devices = R"({"devices": [{
    "name": "nv", "make": "Norvale", "model": "NV-110", "serial": "W1",
    "wireless": {
        "device": {"channels": "1-11", "auth": "7D043", "caCertificates": 1, "mac": "00:80:92:12:34:56"},
        "networks": [
            {"ssid": "Home", "channel": 6, "signal": 4, "auth": 19, "enc": 4, "key": "passphrase"},
            {"ssid": "Old,Lab", "auth": 1, "enc": 2, "key": "abcde", "accepts": {"auth": 2}},
            {"ssid": "Office", "auth": 13, "enc": 4, "user": "ana", "password": "pw"}],
        "certificates": [{"index": 3, "name": "Lab"}],
        "scan": {"rounds": 1},
        "status": {"polls": 2, "reportCode": "4"}}},
    {"name": "busy", "make": "Norvale", "model": "NV-120", "serial": "W2", "locationID": 2,
     "wireless": {"extraNetworks": 120, "replies": {"pieceBytes": 1000, "gapReads": 1},
                  "stale": "@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f"}}]})";

struct ProbeRun
{
    int status;
    QByteArray output;
    QByteArray errors;
    QByteArray deviceLines;   // the device's progress lines during the run
};

class UsbWifiProbe : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // start() returns a reason for failure, and an empty string means the device is up. The
        // socket is known only after that, so the variable is set last, and before a test makes
        // the first USB call.
        device = new VirtualDeviceProcess;
        const QString failure = device->start(devices, "2 device(s)", 1, {.withUsb = true});
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The USB backend is made once per process, at its first use, from this variable.
        qputenv("QN_USB_VIRTUAL_BUS", device->usbSocket().toLocal8Bit());
    }

    static void TearDownTestSuite()
    {
        delete device;
        device = nullptr;
    }

    // The clock is a member of the fixture, so TearDown has to take it out again before the
    // fixture is destroyed, or the process would keep a pointer to a dead object.
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Runs the command; the device lines are those it reported up to its last expected line.
    static ProbeRun probe(const QStringList &arguments, const QByteArray &lastDeviceLine = {}, int lines = 1)
    {
        const qsizetype mark = device->output.size();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = runUsbCommand(QStringList{"wifi"} + arguments);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (!lastDeviceLine.isEmpty()) {
            EXPECT_TRUE(waitForNew(mark, lastDeviceLine, lines)) << device->output.mid(mark).constData();
        }
        return {status, QByteArray::fromStdString(out), QByteArray::fromStdString(errors),
                device->output.mid(mark)};
    }

    static bool waitForNew(qsizetype mark, const QByteArray &text, int count)
    {
        // The wait counts from the start of the output, so earlier occurrences are added. If two
        // settings were applied in earlier tests and one more is expected, it waits for the third.
        return device->waitForOutput(text, int(device->output.left(mark).count(text)) + count);
    }

    QString secretFile(const QByteArray &secret)
    {
        // The counter gives each secret of a test its own file, secret1, secret2 and so on, so a
        // later one does not overwrite an earlier one.
        const QString path = folder.filePath(QStringLiteral("secret%1").arg(++files));
        // The newline is there to be dropped by the command: "passphrase" must reach the device as
        // 10 bytes, not 11.
        TestSupport::writeFile(path, secret + "\n");
        return path;
    }

    static VirtualDeviceProcess *device;
    ManualClock clock;
    QTemporaryDir folder;
    int files = 0;
};

VirtualDeviceProcess *UsbWifiProbe::device = nullptr;

TEST_F(UsbWifiProbe, ReportsTheWirelessOption)
{
    const ProbeRun run = probe({"option", "--model", "NV-110"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "{\"wirelessOption\":\"1\"}\n");

    const ProbeRun absent = probe({"option", "--model", "nv-110"});   // models match case and all
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.output, "{\"wirelessOption\":null}\n");
}

TEST_F(UsbWifiProbe, PrintsTheScanKeyedByTheDevicesLabels)
{
    // Waiting for the device's own line shows that the answer came from a scan it was asked for.
    const ProbeRun run = probe({"scan", "--model", "NV-110"}, "wireless scan requested");
    ASSERT_EQ(run.status, 0);
    const QJsonObject printed = QJsonDocument::fromJson(run.output).object();
    // QJsonObject compares types too: 459329 has to be the number 1, while the other values, even
    // those that look like numbers, have to be strings.
    EXPECT_EQ(printed.value("device").toObject(), QJsonObject({{"LDEV", "VDEV"},
                                                               {"458842", "1"},
                                                               {"458843", "1-11"},
                                                               {"Auth", "7D043"},
                                                               {"459333", "1"},
                                                               {"458971.2", "00:80:92:12:34:56"},
                                                               {"459329", 1}}))
        << run.output.constData();
    const QJsonArray networks = printed.value("networks").toArray();
    // The size is asserted first because the elements are then read by index.
    ASSERT_EQ(networks.size(), 3) << run.output.constData();
    // The values come from the "Home" entry of the device list: its channel 6 is printed as "6"
    // under 458851 and its authentication 19 as "19" under 459713.
    EXPECT_EQ(networks[0].toObject(), QJsonObject({{"LAP", "VAP"},
                                                   {"458848.*", "Home"},
                                                   {"459884.*", "1"},
                                                   {"458850.*", "1"},
                                                   {"458851.*", "6"},
                                                   {"458852.*", "4"},
                                                   {"458853.*", "2"},
                                                   {"458854.*", "2"},
                                                   {"459713.*", "19"},
                                                   {"459714.*", "4"}}));
    EXPECT_EQ(networks[1].toObject().value("458848.*"), "Old,Lab");   // the escaped comma restored
    // The certificate's name is printed as hex bytes, so "Lab" becomes 4c-61-62, while its index 3
    // stays a plain string.
    EXPECT_EQ(printed.value("certificates").toArray(),
              QJsonArray({QJsonObject({{"LCE", "VCE"}, {"459331.*", "3"}, {"459332.*", "4c-61-62"}})}));

    // No device has this model, so there is no device line to wait for. The reason goes to
    // standard error and standard output stays empty, so a caller never parses half a result.
    const ProbeRun absent = probe({"scan", "--model", "NV-999"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_TRUE(absent.output.isEmpty());
    EXPECT_TRUE(absent.errors.startsWith("ondara-probe: no wireless networks found"))
        << absent.errors.constData();
}

TEST_F(UsbWifiProbe, KeepsEveryNetworkOfALongReplySentInPiecesBehindStaleBytes)
{
    // This device has stale status bytes waiting and sends its reply in pieces of 1000 bytes with
    // an empty read between them. A reader that took the stale bytes for the answer, or stopped at
    // the first empty read, would lose networks.
    const ProbeRun run = probe({"scan", "--model", "NV-120"}, "wireless scan requested");
    ASSERT_EQ(run.status, 0) << run.errors.constData();
    const QJsonArray networks = QJsonDocument::fromJson(run.output).object().value("networks").toArray();
    ASSERT_EQ(networks.size(), 120);
    // The extra networks are numbered from 1, so index 119 is NET-120. Finding the last one there
    // shows that the tail of the reply arrived and that the order was kept.
    EXPECT_EQ(networks[119].toObject().value("458848.*"), "NET-120");
}

TEST_F(UsbWifiProbe, AppliesASettingWithTheScannedMacAddress)
{
    // No --mac is given, so the address in the setting has to come from a scan made by the command
    // itself.
    const ProbeRun run = probe({"set", "--model", "NV-110", "--ssid", "Home", "--auth", "19", "--enc", "4",
                                "--key-file", secretFile("passphrase"), "--simple"},
                               "wireless setting applied");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "{\"result\":0}\n");
    // The name is sent as bytes, 48-6f-6d-65 for "Home", and 458881:19 and 458880:4 carry --auth
    // and --enc. The key appears only by its length, 10 bytes, which also shows that the newline
    // of the key file was dropped. 458971.2 holds the address the scan reported.
    EXPECT_TRUE(run.deviceLines.contains(
        "nv: wireless setting applied: 458867:0 459138.2:1 459138.1:0 458876:1 458877:48-6f-6d-65 458878:1 "
        "458881:19 458880:4 458890:<secret 10 bytes> 458970.2:0 458971.2:00:80:92:12:34:56 458865:12\n"))
        << run.deviceLines.constData();
    EXPECT_FALSE(run.deviceLines.contains("back to wired"));
}

TEST_F(UsbWifiProbe, FallsBackFromOpenToSharedAndReadsTheKeyFromStandardInput)
{
    // With "-" the command reads the real standard input of this process, so a pipe is put in its
    // place.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The six bytes fit in the pipe's buffer, so writing before anyone reads does not block.
    // Closing the write end afterwards gives the reader its end of file.
    ASSERT_EQ(write(pipeEnds[1], "abcde\n", 6), 6);
    close(pipeEnds[1]);
    // The old descriptor is kept so that standard input can be put back for the tests that follow.
    const int savedInput = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    close(pipeEnds[0]);
    const ProbeRun run =
        probe({"set", "--model", "NV-110", "--ssid", "Old,Lab", "--auth", "1", "--enc", "2", "--key-file",
               "-", "--mac", "00:80:92:12:34:56", "--static", "192.168.1.10/255.255.255.0/192.168.1.1"},
              "wireless setting applied");
    // Standard input is restored before the first check, because a failing ASSERT would leave the
    // test and skip it.
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "{\"result\":0}\n");
    // Two lines mean two attempts: authentication 1 as asked, which this network refuses, then 2,
    // which it accepts. The command still prints one result, that of the last attempt.
    const QList<QByteArray> lines = run.deviceLines.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.deviceLines.constData();
    EXPECT_TRUE(
        lines[0].startsWith("nv: wireless setting refused (authentication or encryption not accepted)"));
    EXPECT_TRUE(
        lines[1].contains(" 458881:2 458880:2 458885:1 458887.1:1 458888.1:2 458889.1:<secret 5 bytes> "
                          "458970.2:7 458967.2:C0-A8-01-0A 458968.2:FF-FF-FF-00 458969.2:C0-A8-01-01 "))
        << lines[1].constData();
    // This works only because the output was trimmed before it was split, so the last line has no
    // newline.
    EXPECT_TRUE(lines[1].endsWith(" 458865:1"));
}

TEST_F(UsbWifiProbe, ReturnsTheReportCodeOfARefusedSetting)
{
    // The device knows "pw" for this user, so "wrong" is refused. The address is given, so the
    // setting needs no scan to find it.
    const ProbeRun refused = probe({"set",
                                    "--model",
                                    "NV-110",
                                    "--ssid",
                                    "Office",
                                    "--auth",
                                    "13",
                                    "--enc",
                                    "4",
                                    "--user-id",
                                    "ana",
                                    "--password-file",
                                    secretFile("wrong"),
                                    "--inner",
                                    "1",
                                    "--server-cert",
                                    "2",
                                    "--server-id",
                                    "radius.lab",
                                    "--mac",
                                    "00:80:92:12:34:56"},
                                   "wireless back to wired");
    // The printed 4 is the report code configured in the device's status entry. The exit status is
    // 1 whatever the code, so a caller needs the output to learn the reason.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "{\"result\":4}\n");
    // The 5 bytes are the length of "wrong", and the 1 and 2 that follow are the values of --inner
    // and --server-cert.
    EXPECT_TRUE(refused.deviceLines.contains("459378:<secret 5 bytes> 459337:1 459339:2 459338:"))
        << refused.deviceLines.constData();
    // The device prints byte values as hex, as it did with the network name, so a leaked password
    // would show up in this form and not as text.
    EXPECT_FALSE(refused.deviceLines.contains("77-72-6f-6e-67"));   // the password itself

    // The advanced path leaves the device on its wireless interface.
    const ProbeRun advanced = probe({"set", "--model", "NV-110", "--ssid", "Home", "--auth", "19", "--enc",
                                     "4", "--key-file", secretFile("passphrasf"), "--advanced", "--adhoc",
                                     "--channel", "11", "--mac", "00:80:92:12:34:56"},
                                    "wireless setting refused (key does not match)");
    // The key differs from the right one only in its last letter, and the refusal gives the same
    // result 4 as the wrong password above.
    EXPECT_EQ(advanced.output, "{\"result\":4}\n");
    // --adhoc turns 458878 from the 1 of the earlier setting into 2, and --channel adds 458879
    // with the 11 given.
    EXPECT_TRUE(advanced.deviceLines.contains(" 458878:2 458879:11 ")) << advanced.deviceLines.constData();
    EXPECT_FALSE(advanced.deviceLines.contains("back to wired"));
}

struct UsageCase
{
    const char *what;
    QStringList arguments;

    // Without this GoogleTest would print the bytes of the structure as the name of a failing
    // case.
    friend void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.what; }
};

// This fixture starts no virtual device and sets no clock, because every case has to be refused
// from its arguments alone.
class UsbWifiProbeUsage : public ::testing::TestWithParam<UsageCase>
{};

TEST_P(UsbWifiProbeUsage, RefusesWrongArgumentsBeforeTalkingToTheDevice)
{
    ::testing::internal::CaptureStderr();
    // EXPECT lets the test go on to end the capture below even when the status is wrong.
    EXPECT_EQ(runUsbCommand(QStringList{"wifi"} + GetParam().arguments), 2) << GetParam().what;
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

// Each case breaks one rule and is otherwise complete, so that 2 can only come from that rule. No
// device in the list has the model M: in the option and scan tests an absent model gives 1, which
// keeps a case that slipped through apart from a refused one. A new option rule needs its case
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsbWifiProbeUsage,
    ::testing::Values(
        UsageCase{"no action", {}}, UsageCase{"unknown action", {"join", "--model", "M"}},
        UsageCase{"no model", {"scan"}},
        UsageCase{"option twice", {"option", "--model", "M", "--model", "N"}},
        UsageCase{"value missing", {"option", "--model"}},
        UsageCase{"key on the command line",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "3", "--enc", "3", "--key", "secret"}},
        UsageCase{"no methods", {"set", "--model", "M", "--ssid", "S"}},
        UsageCase{"method not a number", {"set", "--model", "M", "--ssid", "S", "--auth", "x", "--enc", "1"}},
        UsageCase{"channel without ad hoc",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "1", "--enc", "1", "--channel", "6"}},
        UsageCase{"address not IPv4",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "1", "--enc", "1", "--static",
                   "192.168.1/255.255.255.0/192.168.1.1"}},
        UsageCase{"address without gateway",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "1", "--enc", "1", "--static",
                   "10.0.0.2/255.0.0.0"}},
        UsageCase{"two secrets from standard input",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "13", "--enc", "4", "--key-file", "-",
                   "--password-file", "-"}},
        UsageCase{"unreadable key file",
                  {"set", "--model", "M", "--ssid", "S", "--auth", "3", "--enc", "3", "--key-file",
                   "/nonexistent/key"}}));

}   // namespace
