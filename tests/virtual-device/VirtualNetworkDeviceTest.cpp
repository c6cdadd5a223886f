/*
 * Runs the virtual device program on JSON device lists and compares what clients see with what the
 * lists describe: announcements, SNMP answers, USB devices and what is left after the end. Most
 * tests start a process of their own through startAnnounced, which returns only when the expected
 * number of announcements has been printed, so the checks need no further delay for start-up. The
 * fault tests share one process, made once for their suite, and therefore only read from it. All
 * tests that need a daemon use the one from AvahiEnvironment and are skipped when it could not be
 * started.
 */
#include "AvahiEnvironment.h"
#include "DeviceRecorder.h"
#include "ProcessRunner.h"
#include "QNBonjourSearch.h"
#include "SnmpPeers.h"
#include "TestSupport.h"
#include "VirtualBusBackend.h"
#include "VirtualDeviceProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

// qn-virtual-device in a network namespace of its own (so its agents may take port 161 of their
// loopback addresses), announcing through a private avahi-daemon, checked with avahi-browse,
// snmpget/snmpset run inside that namespace and the device search of this process.
namespace {

using SnmpObjects::activeIF;
using SnmpObjects::firmware;
using SnmpObjects::productResearch;
using SnmpObjects::serialNumber;

// Starts the devices in a network namespace of their own and waits until every network device is
// announced; empty on success.
QString startAnnounced(VirtualDeviceProcess &device, const QByteArray &config, int announcements,
                       bool withUsb = false)
{
    // The text is counted in the program's output, once for each announced device. A device
    // without a network part prints none and must be left out of the number.
    return device.start(config, "dnssd \"", announcements, {.withUsb = withUsb, .ownNetwork = true});
}

// An ended process that its parent has not collected yet keeps its /proc entry with the state Z,
// which follows the command name in parentheses. It counts as gone, like one whose entry has
// disappeared.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

// avahi-browse's parsable lines for a type, once every service is resolved.
QStringList browse(const QString &type)
{
    QProcess run;
    run.start(QStringLiteral("avahi-browse"),
              {QStringLiteral("-r"), QStringLiteral("-p"), QStringLiteral("-t"), type});
    // The outcome is not checked: after ten seconds the lines printed so far are returned, so a
    // failed browse shows up as missing entries in the caller's comparison.
    run.waitForFinished(10000);
    return QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One daemon for the whole program: this process's avahi connection stays with the first bus.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

class VirtualNetworkDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on the
        // daemon.
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    }
};

// The list comes from the source tree, so names, serials and addresses changed there must be
// changed in the expectations below too.
QByteArray sampleDevices()
{
    return TestSupport::readFile(TestSupport::sourcePath("media/sample/virtual-devices.json"));
}

TEST_F(VirtualNetworkDevice, ServesTheSampleDevicesAndRemovesEverythingAtSigterm)
{
    VirtualDeviceProcess device;
    // Two announcements are expected although the list holds three devices, since the third is on
    // USB only.
    const QString failure = startAnnounced(device, sampleDevices(), 2, true);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The device search of the assistant sees both network devices at their own addresses.
    QNBonjourSearch search({QStringLiteral("_pdl-datastream._tcp.")});
    DeviceRecorder recorder;
    search.addQNDeviceObserver(&recorder);
    search.startBrowsing();
    // qWaitFor runs the event loop while it waits, so the search can report devices in the
    // meantime.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.devices.size() == 2; }, 10000));
    const QVariantMap wireless = recorder.devices.value(QStringLiteral("Norvale NV-2450DW (wireless)"));
    EXPECT_EQ(wireless.value(QNDeviceKey::modelName).toString(), "Norvale NV-2450DW");
    EXPECT_EQ(wireless.value(QNDeviceKey::location).toString(), "Demo room");
    EXPECT_EQ(wireless.value(QNDeviceKey::ipAddressList).toStringList(), QStringList{"127.0.0.21"});
    EXPECT_EQ(recorder.devices.value(QStringLiteral("Norvale NV-2450DW (wired)"))
                  .value(QNDeviceKey::ipAddressList)
                  .toStringList(),
              QStringList{"127.0.0.22"});

    // avahi-browse: the device's own host name and the whole TXT record.
    const QStringList lines = browse(QStringLiteral("_pdl-datastream._tcp"));
    // avahi-browse writes special characters as decimal codes: \032 is a space and \040 an opening
    // parenthesis. The leading = marks a resolved entry. With no match, value(0) gives an empty
    // string, and the expectations below fail instead of reading past the list.
    const QString resolved =
        lines.filter(QStringLiteral("=;lo;IPv4;Norvale\\032NV-2450DW\\032\\040wireless")).value(0);
    EXPECT_TRUE(resolved.contains(QLatin1String(";NV-2450DW-E7N240001.local;127.0.0.21;9100;")))
        << resolved.toStdString();
    // avahi-browse prints the entries last-first.
    EXPECT_TRUE(resolved.endsWith(QLatin1String(
        "\"product=(Norvale NV-2450DW)\" \"note=Demo room\" \"usb_MDL=NV-2450DW\" \"usb_MFG=Norvale\"")))
        << resolved.toStdString();

    // The identity over SNMP at each address, on port 161 inside the namespace.
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.21"), {activeIF}), "2");
    // The interface is 2 for wireless and 1 for wired.
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.22"), {activeIF}), "1");
    QStringList parts;
    // All sixteen parts are asked for in one request and come back one to a line. Six are filled
    // and the other ten must exist as empty strings, so the split list always has sixteen entries
    // to compare.
    for (int part = 1; part <= 16; ++part)
        parts.append(firmware(part));
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.21"), parts).split(QLatin1Char('\n')),
              (QStringList{R"("MODEL=\"NV-2450DW\"")", R"("SPEC=\"NV2450DW-EU\"")", R"("FIRMID=\"MAIN\"")",
                           R"("FIRMVER=\"1.10\"")", R"("FIRMID=\"SUB\"")", R"("FIRMVER=\"2.04\"")", R"("")",
                           R"("")", R"("")", R"("")", R"("")", R"("")", R"("")", R"("")", R"("")", R"("")"}));
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.22"), {serialNumber}), "\"E7N240002\"");

    // A product research write stays on the device; the interface is read-only.
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.21"), {productResearch}), "0");
    // A result that begins with ! stands for a failed command, so this write must be accepted and
    // the one to activeIF below refused.
    EXPECT_FALSE(
        device.snmp(QStringLiteral("snmpset"), {"-c", "moorland", "127.0.0.21", productResearch, "i", "1"})
            .startsWith('!'));
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.21"), {productResearch}), "1");
    // The other device keeps its 0, which shows that the two do not share the value.
    EXPECT_EQ(device.get(QStringLiteral("127.0.0.22"), {productResearch}), "0");
    EXPECT_TRUE(device.snmp(QStringLiteral("snmpset"), {"-c", "moorland", "127.0.0.21", activeIF, "i", "1"})
                    .startsWith('!'));

    // The USB device is on the bus beside them.
    VirtualBusBackend bus(device.usbSocket());
    ASSERT_EQ(bus.devices().size(), 1u);
    EXPECT_EQ(bus.devices()[0].productID, 0x0110);

    // Read while the program is running, because the list is needed after the stop to check that
    // no agent outlives it.
    const QList<qint64> agents = device.agentPids();
    ASSERT_EQ(agents.size(), 2);
    ASSERT_TRUE(device.stop());
    for (qint64 pid : agents)
        EXPECT_TRUE(QTest::qWaitFor([pid] { return processGone(pid); }, 5000))
            << "snmpd " << pid << " is left";
    // The search must drop both devices by itself, without being restarted, once their
    // announcements are withdrawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.devices.isEmpty(); }, 10000));
    EXPECT_TRUE(browse(QStringLiteral("_pdl-datastream._tcp")).isEmpty());
    EXPECT_FALSE(QFile::exists(device.usbSocket()));
    // The recorder is declared after the search and so destroyed before it. Browsing ends here
    // while the observer still exists.
    search.stopBrowsing();
}

// A group of 250 devices: one agent at all their addresses, each member announced on its own.
TEST_F(VirtualNetworkDevice, ServesARepeatedGroupFromOneAgent)
{
    VirtualDeviceProcess device;
    QElapsedTimer clock;
    clock.start();
    const QString failure = startAnnounced(device, R"({"devices": [
        {"name": "many", "make": "Norvale", "model": "NV-2450DW", "serial": "G", "repeat": 250,
         "network": {"address": "127.0.1.1", "instanceName": "Many", "hostName": "many",
                     "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})",
                                           250);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    RecordProperty("startMs", int(clock.elapsed()));
    std::printf("250 devices announced %lld ms after the start\n", qint64(clock.elapsed()));
    EXPECT_EQ(device.agentPids().size(), 1);
    EXPECT_TRUE(device.output.contains("many-250: dnssd \"Many 250\" on many-250.local (127.0.1.250)\n"))
        << device.output.constData();
    // The first, one in the middle and the last member stand for the group. The serial number is
    // not counted up, so each gives the same G.
    for (const char *address : {"127.0.1.1", "127.0.1.117", "127.0.1.250"})
        EXPECT_EQ(device.get(QLatin1String(address), {serialNumber}), "\"G\"") << address;
    // Only the resolved lines, which begin with =, are counted, as avahi-browse also prints a line
    // when it first sees a service. The four backslashes become two in the pattern, which match
    // the single one in the output.
    EXPECT_EQ(browse(QStringLiteral("_pdl-datastream._tcp"))
                  .filter(QRegularExpression(QStringLiteral("^=;.*;Many\\\\032")))
                  .size(),
              250);
}

// Without an avahi-daemon the devices could never be found: the program says so and ends, rather
// than serving devices nobody can discover.
TEST(VirtualNetworkDeviceWithoutDaemon, SaysItCannotAnnounceAndExitsOne)
{
    QTemporaryDir dir;
    const QString config = TestSupport::writeFile(dir.filePath("devices.json"), R"({"devices": [
        {"name": "lonely", "make": "Norvale", "model": "NV-2450DW", "serial": "L",
         "network": {"address": "127.0.0.51", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Avahi clients reach the daemon over the system bus. An address with no socket behind it
    // makes the daemon unreachable even if one is running on the host.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // In a network namespace of its own, so its agent may take port 161 of its loopback.
    QStringList arguments;
    // An ordinary user may create a network namespace only inside a user namespace, where -r maps
    // the user to root. Root needs no such step.
    if (geteuid() != 0)
        arguments << "-r";
    // The loopback of a new namespace is down and must be brought up first. The shell gets the
    // program as $0 and its options as $@, and exec puts the program in the shell's place, so the
    // exit code read below is the program's own.
    arguments << "-n"
              << "sh"
              << "-c"
              << "ip link set lo up && exec \"$0\" \"$@\"" << QN_VIRTUAL_DEVICE_PROGRAM << "--config"
              << config;
    const ProcessResult result = ProcessRunner::run("unshare", arguments, 30000, {}, environment);
    ASSERT_TRUE(result.finished) << result.standardError.constData();
    EXPECT_EQ(result.exitCode, 1);
    // unshare also ends with 1 when it fails, so the exit code alone would not prove that the
    // program gave this answer.
    EXPECT_TRUE(result.standardError.contains(
        "qn-virtual-device: the devices' services cannot be announced: no avahi-daemon is running"))
        << result.standardError.constData();
}

// One device per fault, started once.
class VirtualNetworkDeviceFaults : public VirtualNetworkDevice
{
protected:
    // Runs once before the first test of the suite. A failed start is kept in faultyFailure so
    // that each test can report it in SetUp. Without a daemon the pointer stays null, and the
    // tests are skipped before they use it.
    static void SetUpTestSuite()
    {
        if (!AvahiEnvironment::failure().isEmpty())
            return;
        faulty = new VirtualDeviceProcess;
        // Six devices but five announcements: the busy one is on USB only, which is also why the
        // bus is asked for. Each device has its own address, so a fault can be tested without
        // disturbing the others.
        faultyFailure = startAnnounced(*faulty, R"({"devices": [
            {"name": "silent", "make": "Norvale", "model": "NV-2450DW", "serial": "F1",
             "network": {"address": "127.0.0.31", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]},
             "faults": {"noSnmpReply": true}},
            {"name": "late", "make": "Norvale", "model": "NV-2450DW", "serial": "F2",
             "network": {"address": "127.0.0.32", "activeIF": "wireless", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]},
             "faults": {"snmpDelayMs": 1500}},
            {"name": "community", "make": "Norvale", "model": "NV-2450DW", "serial": "F3",
             "network": {"address": "127.0.0.33", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]},
             "faults": {"wrongCommunity": true}},
            {"name": "txt", "make": "Norvale", "model": "NV-2450DW", "serial": "F4",
             "network": {"address": "127.0.0.34", "instanceName": "Broken TXT",
                         "services": [{"type": "_pdl-datastream._tcp", "port": 9100, "txt": {"note": "Lab"}}]},
             "faults": {"malformedTxt": true}},
            {"name": "twin", "make": "Norvale", "model": "NV-2450DW", "serial": "F5",
             "network": {"addresses": ["127.0.0.35", "127.0.0.36"], "instanceName": "Twin",
                         "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]},
             "faults": {"noSnmpReplyOn": ["127.0.0.35"]}},
            {"name": "busy", "make": "Norvale", "model": "NV-110", "productID": "0x0110", "faults": {"busyUsb": true}}]})",
                                       5, true);
    }
    static void TearDownTestSuite()
    {
        delete faulty;
        faulty = nullptr;
    }
    void SetUp() override
    {
        VirtualNetworkDevice::SetUp();
        // GTEST_SKIP in the base method returns only from that method, so the skip has to be asked
        // for again here.
        if (!IsSkipped()) {
            ASSERT_TRUE(faultyFailure.isEmpty()) << faultyFailure.toStdString();
        }
    }

    static VirtualDeviceProcess *faulty;
    static QString faultyFailure;
};

VirtualDeviceProcess *VirtualNetworkDeviceFaults::faulty = nullptr;
QString VirtualNetworkDeviceFaults::faultyFailure;

TEST_F(VirtualNetworkDeviceFaults, NoReplyNeverAnswers)
{
    EXPECT_TRUE(
        faulty->get(QStringLiteral("127.0.0.31"), {activeIF}, QStringLiteral("moorland"), QStringLiteral("1"))
            .contains(QLatin1String("Timeout")));
}

TEST_F(VirtualNetworkDeviceFaults, LateReplyComesAfterTheDelay)
{
    // Half a second is shorter than the delay of 1500 ms, so this request must time out. The next
    // allows five seconds and gets the true value, 2 for wireless, but no sooner than the delay.
    EXPECT_TRUE(
        faulty
            ->get(QStringLiteral("127.0.0.32"), {activeIF}, QStringLiteral("moorland"), QStringLiteral("0.5"))
            .contains(QLatin1String("Timeout")));
    qint64 elapsed = 0;
    EXPECT_EQ(faulty->get(QStringLiteral("127.0.0.32"), {activeIF}, QStringLiteral("moorland"),
                          QStringLiteral("5"), &elapsed),
              "2");
    EXPECT_GE(elapsed, 1500);
}

TEST_F(VirtualNetworkDeviceFaults, WrongCommunityAnswersNeitherOfTheAssistants)
{
    for (const char *community : {"moorland", "cobalty"})
        EXPECT_TRUE(faulty
                        ->get(QStringLiteral("127.0.0.33"), {activeIF}, QLatin1String(community),
                              QStringLiteral("0.5"))
                        .contains(QLatin1String("Timeout")))
            << community;
    // An answer to this community shows that the agent is running, so the timeouts above come from
    // the community and not from a dead agent.
    EXPECT_EQ(faulty->get(QStringLiteral("127.0.0.33"), {activeIF}, QStringLiteral("qn-wrong-community")),
              "1");
}

TEST_F(VirtualNetworkDeviceFaults, MalformedTxtLeavesARecordWithoutMakeAndModel)
{
    QNBonjourSearch search({QStringLiteral("_pdl-datastream._tcp.")});
    DeviceRecorder recorder;
    search.addQNDeviceObserver(&recorder);
    search.startBrowsing();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return recorder.devices.contains(QStringLiteral("Broken TXT")); }, 10000));
    const QVariantMap record = recorder.devices.value(QStringLiteral("Broken TXT"));
    // A missing key and an empty value both read as an empty string here, so either is accepted.
    // The note and the address must still come through the damaged record.
    EXPECT_EQ(record.value(QNDeviceKey::usbMFG).toString(), "");
    EXPECT_EQ(record.value(QNDeviceKey::usbMDL).toString(), "");
    EXPECT_EQ(record.value(QNDeviceKey::modelName).toString(), "");
    EXPECT_EQ(record.value(QNDeviceKey::location).toString(), "Lab");
    EXPECT_EQ(record.value(QNDeviceKey::ipAddressList).toStringList(), QStringList{"127.0.0.34"});
    search.stopBrowsing();
}

TEST_F(VirtualNetworkDeviceFaults, TwoAddressesAreFoundInOrderAndOnlyTheSecondAnswers)
{
    // With no hostName in the list, the host name is made from model and serial number: NV-2450DW
    // and F5 give NV-2450DW-F5.local.
    EXPECT_TRUE(
        faulty->output.contains("twin: dnssd \"Twin\" on NV-2450DW-F5.local (127.0.0.35, 127.0.0.36)\n"))
        << faulty->output.constData();
    EXPECT_TRUE(
        faulty->get(QStringLiteral("127.0.0.35"), {activeIF}, QStringLiteral("moorland"), QStringLiteral("1"))
            .contains(QLatin1String("Timeout")));
    EXPECT_EQ(faulty->get(QStringLiteral("127.0.0.36"), {activeIF}), "1");

    QNBonjourSearch search({QStringLiteral("_pdl-datastream._tcp.")});
    DeviceRecorder recorder;
    search.addQNDeviceObserver(&recorder);
    search.startBrowsing();
    // Reported with its first address at once, then with both.
    const auto addresses = [&] {
        // Looks the record up anew at each poll, as it is replaced when the second address
        // arrives. An unknown device gives an empty list.
        return recorder.devices.value(QStringLiteral("Twin"))
            .value(QNDeviceKey::ipAddressList)
            .toStringList();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses().size() == 2; }, 10000))
        << addresses().join(' ').toStdString();
    EXPECT_EQ(addresses(), (QStringList{"127.0.0.35", "127.0.0.36"}));
    search.stopBrowsing();
}

TEST_F(VirtualNetworkDeviceFaults, BusyUsbDeviceCannotBeClaimed)
{
    VirtualBusBackend bus(faulty->usbSocket());
    ASSERT_EQ(bus.devices().size(), 1u);
    IOReturn status = 0;
    // Opening must succeed. The fault appears only when the interface is claimed, as with a device
    // that another program is using.
    auto handle = bus.open(bus.devices()[0].identity, status);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->claimInterface(0), kIOReturnExclusiveAccess);
}

// Last: it restarts the daemon under the other tests' feet.
class VirtualNetworkDeviceDaemonRestart : public VirtualNetworkDevice
{};

// Suites run in the order in which they are defined unless shuffling is asked for, so this one
// belongs at the end of the file.
TEST_F(VirtualNetworkDeviceDaemonRestart, AnnouncesAgainWhenTheDaemonComesBack)
{
    VirtualDeviceProcess device;
    const QString failure = startAnnounced(device, R"({"devices": [
        {"name": "back", "make": "Norvale", "model": "NV-2450DW", "serial": "R1",
         "network": {"address": "127.0.0.41", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})",
                                           1);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString restarted = AvahiEnvironment::fixture().restartDaemon();
    ASSERT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    // The count runs from the start of the program and the first announcement is already in it, so
    // the second occurrence is the one made after the restart.
    ASSERT_TRUE(device.waitForOutput("dnssd \"", 2)) << device.output.constData();
    // Only a resolved line holds the address, so one match means that the device is back and not
    // announced twice.
    EXPECT_EQ(browse(QStringLiteral("_pdl-datastream._tcp")).filter(QStringLiteral("127.0.0.41")).size(), 1);
}

}   // namespace
