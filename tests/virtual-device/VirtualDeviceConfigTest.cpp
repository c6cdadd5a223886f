/*
 * Feeds JSON device descriptions through VirtualDeviceFile::read and checks the configuration that
 * comes out, or the message that refuses it. The valid cases look at defaults, at derived names
 * and at how one entry expands into several devices; the table of bad cases pairs a document with
 * a fragment of its error text. The last tests go one step further and turn a configuration into
 * the text an SNMP agent is started from, and a service into its TXT entries. No agent or
 * announcer is started here, so the results are plain values that can be compared directly.
 */
#include "VirtualDeviceConfig.h"
#include "TestSupport.h"
#include "VirtualDnssdAnnouncer.h"
#include "VirtualSnmpAgent.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses from a real file because read() takes a path and resolves relative paths in the document
// against it. The temporary folder is deleted on return, so the result may be inspected but a path
// inside it no longer leads to a file. The error text travels back through the caller's string.
std::optional<VirtualDeviceFile> readText(const QByteArray &json, QString &error)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.json"));
    TestSupport::writeFile(path, json);
    return VirtualDeviceFile::read(path, error);
}

// Mixes the accepted spellings on purpose: one service type ends in a dot and the other does not,
// one "txt" is a list of entries and the other an object. Host name, instance name, communities
// and SNMP port are left out so that their defaults show. The agent test below starts from the
// same device.
const QByteArray networkDevice = R"({"devices": [{
    "name": "nv", "make": "Norvale", "model": "NV-2450DW", "serial": "S1",
    "firmware": {"spec": "EU", "parts": [{"id": "MAIN", "version": "1.10"}, {"id": "SUB", "version": "2.04"}]},
    "network": {"address": "127.0.0.21", "activeIF": "wireless",
                "services": [{"type": "_pdl-datastream._tcp.", "port": 9100, "txt": ["note=Lab"]},
                             {"type": "_scanner._tcp", "port": 0, "txt": {"mdl": "Own"}}],
                "settings": {"productResearch": 1}}}]})";

TEST(VirtualDeviceConfig, TakesTheNetworkDeviceWithItsDefaults)
{
    QString error;
    const auto file = readText(networkDevice, error);
    // Stops the test here when reading failed, since the lines below dereference the optional.
    ASSERT_TRUE(file) << error.toStdString();
    ASSERT_EQ(file->devices.size(), 1u);
    const VirtualDeviceConfig &device = file->devices[0];
    EXPECT_FALSE(device.usb);   // a network device is on USB only when it says so
    ASSERT_TRUE(device.network);
    // Without a "hostName" the model and the serial are joined by a dash, NV-2450DW and S1 here.
    // The instance name comes from make and model instead, joined by a space.
    EXPECT_EQ(device.network->hostName, "NV-2450DW-S1");
    EXPECT_EQ(device.network->instanceName, "Norvale NV-2450DW");
    // The configuration spells the interface as a word; "wireless" is stored as the number 2, the
    // same value the agent later reports.
    EXPECT_EQ(device.network->activeIF, 2);
    EXPECT_EQ(device.network->communities, QStringList{"moorland"});
    EXPECT_EQ(file->snmpPort, 16161);
    EXPECT_FALSE(file->firmwareServer);
    ASSERT_EQ(device.network->services.size(), 2u);
    // The trailing dot of the configured type is dropped, so later comparisons of types need to
    // know one form only.
    EXPECT_EQ(device.network->services[0].type, "_pdl-datastream._tcp");
    // The make and model entries are generated and come before the configured ones. Their keys
    // depend on the service type: usb_MFG and usb_MDL for this one, mfg and mdl for the scanner
    // service below.
    EXPECT_EQ(device.network->services[0].txt,
              (QList<QByteArray>{"usb_MFG=Norvale", "usb_MDL=NV-2450DW", "note=Lab"}));
    // The configured "mdl" takes the place of the generated mdl=NV-2450DW instead of being added
    // as a second entry; the generated make stays because no "mfg" was given.
    EXPECT_EQ(device.network->services[1].txt,
              (QList<QByteArray>{"mfg=Norvale", "mdl=Own"}));   // given keys win
    // MODEL and SPEC come once, then a FIRMID and FIRMVER pair for each part in the order of the
    // configuration. Two parts therefore make 2 + 2 * 2 = 6 lines, and the order matters because
    // an ID belongs to the version after it.
    EXPECT_EQ(device.firmwareLines(),
              (QStringList{R"(MODEL="NV-2450DW")", R"(SPEC="EU")", R"(FIRMID="MAIN")", R"(FIRMVER="1.10")",
                           R"(FIRMID="SUB")", R"(FIRMVER="2.04")"}));
}

// An entry with neither a "network" nor a "setup" side lands on USB without asking for it. The two
// devices here also use different spellings, "manufacturer" and "product" against "make" and
// "model".
TEST(VirtualDeviceConfig, KeepsUsbOnlyDevicesAndTheirFaults)
{
    QString error;
    const auto file =
        readText(R"({"firmwareServer": {"tool": "http://127.0.0.1:8/t.dmg", "toolFile": "tools/t.dmg"},
        "devices": [
        {"name": "old", "manufacturer": "Fabrikam", "product": "Inkwell 200", "serial": "X", "pjl": {"firmware": ["A"]}},
        {"make": "Norvale", "model": "NV-110", "faults": {"busyUsb": true, "firmwareDelayMs": 250, "firmwareBroken": "cutTool"},
         "firmware": {"parts": [{"id": "MAIN", "version": "3.00"}]}}]})",
                 error);
    ASSERT_TRUE(file) << error.toStdString();
    ASSERT_EQ(file->devices.size(), 2u);
    ASSERT_TRUE(file->firmwareServer);
    // The server entry names no port, which gives 0, so the system picks a free one when the
    // server starts.
    EXPECT_EQ(file->firmwareServer->port, 0);
    EXPECT_EQ(file->firmwareServer->tool, "http://127.0.0.1:8/t.dmg");
    // Beside the configuration file, which readText removes again.
    EXPECT_TRUE(file->firmwareServer->toolFile.endsWith("/tools/t.dmg"));
    // The document says "tools/t.dmg"; the absolute result shows that the path no longer depends
    // on the working directory of the process that uses it.
    EXPECT_TRUE(QFileInfo(file->firmwareServer->toolFile).isAbsolute());
    const auto &old = file->devices[0];
    ASSERT_TRUE(old.usb);
    EXPECT_EQ(old.make, "Fabrikam");
    // No device ID is configured, so it is put together from manufacturer and product.
    EXPECT_EQ(old.usb->deviceID, "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;");
    EXPECT_EQ(old.usb->pjl.firmware, QStringList{"A"});
    EXPECT_FALSE(old.usb->held);
    EXPECT_FALSE(old.network);
    // Without a "faults" object the faults read as no delay and nothing broken, so a device
    // behaves normally unless told otherwise.
    EXPECT_EQ(old.faults.firmware.delayMs, 0);
    EXPECT_EQ(old.faults.firmware.broken, VirtualFirmwareFaults::Broken::None);
    const auto &usb = file->devices[1];
    ASSERT_TRUE(usb.usb);
    // The second entry has no "name" and is called after its position, counted from zero: index 1
    // gives "device1".
    EXPECT_EQ(usb.usb->name, "device1");
    EXPECT_EQ(usb.usb->manufacturer, "Norvale");
    // The "busyUsb" fault reaches the USB side as this flag, unlike the two firmware faults, which
    // stay in the faults of the device.
    EXPECT_TRUE(usb.usb->held);
    EXPECT_EQ(usb.faults.firmware.delayMs, 250);
    EXPECT_EQ(usb.faults.firmware.broken, VirtualFirmwareFaults::Broken::CutTool);
    // The PJL answer is derived from the "firmware" object when "pjl" gives none. No "spec" was
    // configured, so the SPEC line is left out rather than written empty.
    EXPECT_EQ(usb.usb->pjl.firmware,
              (QStringList{R"(MODEL="NV-110")", R"(FIRMID="MAIN")", R"(FIRMVER="3.00")"}));
}

TEST(VirtualDeviceConfig, TakesTheSetUpServiceWithItsDefaultsAndScript)
{
    QString error;
    const auto file = readText(R"({"devices": [{"name": "a", "setup": {}},
        {"name": "b", "setup": {"address": "127.0.0.1", "port": 0, "success": {"connect.ap": 0},
         "waitTime": {"get.assoc.result": -3}, "pendingPolls": 4, "assocResult": "missing",
         "brokenReply": {"complete.setup": 503, "connect.ap": "notJson"}, "dropFirst": 2,
         "changeCertificate": true}}]})",
                               error);
    ASSERT_TRUE(file) << error.toStdString();
    // An empty "setup" object is enough to switch the service on, with the defaults checked below.
    const VirtualDeviceConfig &plain = file->devices[0];
    ASSERT_TRUE(plain.setup);
    EXPECT_FALSE(plain.usb);   // a device in set-up mode is on USB only when it says so
    EXPECT_EQ(plain.setup->address, "192.168.118.1");
    EXPECT_EQ(plain.setup->port, 443);
    EXPECT_EQ(plain.setup->assocResult, 1);

    const VirtualSetupConfig &scripted = *file->devices[1].setup;
    EXPECT_EQ(scripted.port, 0);
    // The fallback of 1 makes the check tell apart a configured 0 and a key that was lost on the
    // way.
    EXPECT_EQ(scripted.success.value(QStringLiteral("connect.ap"), 1), 0);
    // A negative waiting time is taken as it stands, so a script can send a client a value outside
    // the sensible range.
    EXPECT_EQ(scripted.waitTime.value(QStringLiteral("get.assoc.result")), -3);
    EXPECT_EQ(scripted.pendingPolls, 4);
    // The word "missing" leaves the result without a value, whereas a key that is left out gives
    // the default of 1 seen on the plain device.
    EXPECT_FALSE(scripted.assocResult);
    // The "brokenReply" object is split by the kind of its values: a number becomes the reply
    // status of that command, and the word "notJson" sets a flag for it in the second map.
    EXPECT_EQ(scripted.replyStatus.value(QStringLiteral("complete.setup")), 503);
    EXPECT_TRUE(scripted.notJson.value(QStringLiteral("connect.ap")));
    EXPECT_EQ(scripted.dropFirst, 2);
    EXPECT_TRUE(scripted.changeCertificate);
}

// The message is a fragment of the expected error, long enough to show that the right rule refused
// the document and short enough to let the rest of the wording change.
struct BadCase
{
    const char *json;
    const char *message;
    // GoogleTest finds this function by argument-dependent lookup and prints the document for a
    // failing case, instead of the raw bytes of the struct.
    friend void PrintTo(const BadCase &c, std::ostream *os) { *os << c.json; }
};

class VirtualDeviceConfigErrors : public ::testing::TestWithParam<BadCase>
{};

TEST_P(VirtualDeviceConfigErrors, AreRefusedWithTheReason)
{
    QString error;
    EXPECT_FALSE(readText(GetParam().json, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, VirtualDeviceConfigErrors, ::testing::Values(
    BadCase{R"({"devices": [{"network": {"address": "10.0.0.5"}}]})", "loopback"},   // never a real address
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "hostName": "a.b"}}]})", "one non-empty label"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "activeIF": "fibre"}}]})", "activeIF"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "services": [{"type": "_x._tcp", "port": 70000}]}}]})", "port"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "communities": ["a b"]}}]})", "community"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5"}}, {"network": {"address": "127.0.0.5"}}]})", "taken"},
    BadCase{R"({"devices": [{"faults": {"noSnmpReply": "yes"}}]})", "noSnmpReply"},
    BadCase{R"({"devices": [{"faults": {"firmwareDelayMs": "long"}}]})", "firmwareDelayMs"},
    BadCase{R"({"devices": [{"faults": {"firmwareBroken": "melted"}}]})", "firmwareBroken"},
    BadCase{R"({"devices": [{"setup": {"address": "device.local"}}]})", "no IPv4 address"},
    BadCase{R"({"devices": [{"setup": {"port": 65536}}]})", "0..65535"},
    BadCase{R"({"devices": [{"setup": {"success": {"connect.ap": "yes"}}}]})", "\"success\" of \"connect.ap\" is no whole number"},
    BadCase{R"({"devices": [{"setup": {"waitTime": 5}}]})", "not an object of commands"},
    BadCase{R"({"devices": [{"setup": {"assocResult": true}}]})", "assocResult"},
    BadCase{R"({"devices": [{"setup": {"brokenReply": {"connect.ap": 200}}}]})", "broken reply of \"connect.ap\""},
    BadCase{R"({"devices": [{"setup": true}]})", "must be an object"},
    BadCase{R"({"devices": [{"repeat": 2, "network": {"address": "127.0.1.1"}, "setup": {}}]})", "of a single device"},
    BadCase{R"({"snmpPort": 80, "devices": []})", "snmpPort"},
    BadCase{R"({"firmwareServer": {"port": 80}, "devices": []})", "firmwareServer"},
    BadCase{R"({"firmwareServer": "http://127.0.0.1", "devices": []})", "firmwareServer"},
    BadCase{R"({"devices": [{"firmware": {"parts": [{}, {}, {}, {}, {}, {}, {}, {}]}}]})", "16 lines"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "addresses": ["127.0.0.6"]}}]})", "not both"},
    BadCase{R"({"devices": [{"network": {"addresses": []}}]})", "non-empty array"},
    BadCase{R"({"devices": [{"network": {"addresses": ["127.0.0.5", "10.0.0.5"]}}]})", "holds \"10.0.0.5\", which is no loopback address"},
    BadCase{R"({"devices": [{"network": {"addresses": ["127.0.0.5", "127.0.0.5"]}}]})", "127.0.0.5 twice"},
    BadCase{R"({"devices": [{"network": {"addresses": ["127.0.0.5", "127.0.0.6"]}, "faults": {"noSnmpReplyOn": ["127.0.0.7"]}}]})", "names \"127.0.0.7\", which is none of the device's addresses"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5"}, "faults": {"noSnmpReplyOn": "127.0.0.5"}}]})", "not an array"},
    BadCase{R"({"devices": [{"repeat": 0, "network": {"address": "127.0.1.1"}}]})", "whole number of 1..1000"},
    BadCase{R"({"devices": [{"repeat": 1001, "network": {"address": "127.0.1.1"}}]})", "whole number"},
    BadCase{R"({"devices": [{"repeat": 2.5, "network": {"address": "127.0.1.1"}}]})", "whole number"},
    BadCase{R"({"devices": [{"repeat": "3", "network": {"address": "127.0.1.1"}}]})", "whole number"},
    BadCase{R"({"devices": [{"repeat": 3}]})", "needs a \"network\" side"},
    BadCase{R"({"devices": [{"repeat": 3, "usb": true, "network": {"address": "127.0.1.1"}}]})", "cannot be on USB"},
    BadCase{R"({"devices": [{"repeat": 3, "network": {"addresses": ["127.0.1.1", "127.0.2.1"]}}]})", "takes one \"address\""},
    BadCase{R"({"devices": [{"repeat": 3, "network": {"address": "127.0.1.255"}}]})", "cannot start at 127.0.1.255"},
    BadCase{R"({"devices": [{"repeat": 3, "network": {"address": "127.0.1.0"}}]})", "cannot start at 127.0.1.0"},
    BadCase{R"({"devices": [{"repeat": 1000, "network": {"address": "127.255.254.1"}}]})", "a group of 1000 devices from 127.255.254.1 does not fit"},
    BadCase{R"({"devices": [{"repeat": 3, "network": {"address": "127.0.1.1"}}, {"network": {"address": "127.0.1.3"}}]})", "device 1: the address 127.0.1.3 is taken"},
    BadCase{R"({"devices": [{"name": "nv", "repeat": 2, "network": {"address": "127.0.1.1"}}, {"name": "nv-2", "network": {"address": "127.0.2.1"}}]})", "device 1: the name \"nv-2\" is taken"},
    BadCase{R"({"devices": "x"})", "\"devices\" must be an array"},
    BadCase{R"({"devices": [5, null, true]})", "device 0: an entry of \"devices\" must be an object"},
    BadCase{R"([{"network": {"address": "127.0.0.5"}}])", "not a JSON object but an array"},
    BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "services": [{"type": "_x._tcp", "port": 1.5}]}}]})", "port"},
    BadCase{R"({"snmpPort": 1161.5, "devices": []})", "snmpPort"},
    BadCase{R"({"firmwareServer": {"port": 1.5}, "devices": []})", "firmwareServer"},
    BadCase{R"({"firmwareServer": {"port": "8080"}, "devices": []})", "firmwareServer"},
    BadCase{R"({"devices": [{"setup": {"port": 8080.5}}]})", "\"port\" must be 0..65535"},
    BadCase{R"({"devices": [{"repeat": 10, "network": {"address": "127.0.1.1", "hostName": "h234567890123456789012345678901234567890123456789012345678901"}}]})", "host name \"h234567890123456789012345678901234567890123456789012345678901-10\""}));
// clang-format on

// What one device entry stands for: its members, their addresses and names, and the silent addresses.
struct MemberCase
{
    const char *name;
    // Spliced in just before the "network" key, so a text that is not empty must end in a comma.
    const char *extra;     // further keys of the device entry
    const char *network;   // its "network" object
    QStringList addresses;
    QStringList silent;
    // Expected values of the last member, which carries the highest number and so shows the
    // suffix, if there is one.
    const char *lastName, *lastInstance, *lastHost, *lastSerial;
    friend void PrintTo(const MemberCase &c, std::ostream *os) { *os << c.name; }
};

class VirtualDeviceMembers : public ::testing::TestWithParam<MemberCase>
{};

// The group counts one address up per member, while a device with two addresses stays a single
// member that holds both. Names, hosts and serials get "-3" and instance names " 3" in a group of
// three; a repeat of one adds no suffix at all.
TEST_P(VirtualDeviceMembers, CountAddressesAndNamesUp)
{
    const MemberCase &c = GetParam();
    QString error;
    // The pieces around the case's own text give the entry a fixed make, model and serial, from
    // which the default names in the table follow.
    const auto file = readText(
        QByteArray(
            R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW", "serial": "S1", )") +
            c.extra + R"("network": )" + c.network + "}]}",
        error);
    ASSERT_TRUE(file) << error.toStdString();
    const VirtualDeviceConfig &device = file->devices.at(0);
    EXPECT_EQ(device.allAddresses(), c.addresses);
    EXPECT_EQ(device.faults.noSnmpReplyOn, c.silent);
    const std::vector<VirtualDeviceConfig> members = device.members();
    // Must be fatal, because back() on an empty vector is undefined.
    ASSERT_EQ(members.size(), size_t(device.repeat));
    QStringList memberAddresses;
    for (const VirtualDeviceConfig &member : members)
        memberAddresses += member.network->addresses;
    // Joining the addresses in member order has to give the same list as the undivided entry, so a
    // gap, a duplicate or a changed order would show.
    EXPECT_EQ(memberAddresses, c.addresses);
    EXPECT_EQ(members.back().name, c.lastName);
    EXPECT_EQ(members.back().network->instanceName, c.lastInstance);
    EXPECT_EQ(members.back().network->hostName, c.lastHost);
    EXPECT_EQ(members.back().serial, c.lastSerial);
    // A member counts as one device, so expanding it again would not multiply it.
    EXPECT_EQ(members.back().repeat, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, VirtualDeviceMembers, ::testing::Values(
    MemberCase{"OneAddress", "", R"({"address": "127.0.88.13"})", {"127.0.88.13"}, {}, "nv", "Norvale NV-2450DW", "NV-2450DW-S1", "S1"},
    MemberCase{"TwoAddressesTheFirstSilent", R"("faults": {"noSnmpReplyOn": ["127.0.88.13"]}, )", R"({"addresses": ["127.0.88.13", "127.0.88.14"]})", {"127.0.88.13", "127.0.88.14"}, {"127.0.88.13"}, "nv", "Norvale NV-2450DW", "NV-2450DW-S1", "S1"},
    MemberCase{"RepeatOnce", R"("repeat": 1, )", R"({"address": "127.0.1.1"})", {"127.0.1.1"}, {}, "nv", "Norvale NV-2450DW", "NV-2450DW-S1", "S1"},
    MemberCase{"Group", R"("repeat": 3, )", R"({"address": "127.0.1.1", "instanceName": "Lab", "hostName": "lab"})", {"127.0.1.1", "127.0.1.2", "127.0.1.3"}, {}, "nv-3", "Lab 3", "lab-3", "S1-3"},
    // .255 and .0 are skipped: the count carries into the third byte, and on into the second.
    MemberCase{"GroupCarries", R"("repeat": 3, "faults": {"noSnmpReplyOn": ["127.0.2.1"]}, )", R"({"address": "127.0.1.253"})", {"127.0.1.253", "127.0.1.254", "127.0.2.1"}, {"127.0.2.1"}, "nv-3", "Norvale NV-2450DW 3", "NV-2450DW-S1-3", "S1-3"},
    MemberCase{"GroupCarriesIntoTheSecondByte", R"("repeat": 2, )", R"({"address": "127.0.255.254"})", {"127.0.255.254", "127.1.0.1"}, {}, "nv-2", "Norvale NV-2450DW 2", "NV-2450DW-S1-2", "S1-2"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(VirtualDeviceConfig, WritesAnAgentThatKeepsTheSettingsWritable)
{
    QString error;
    // Not const, unlike in the other tests, because a fault is switched on in the same
    // configuration further down.
    auto file = readText(networkDevice, error);
    ASSERT_TRUE(file) << error.toStdString();
    const QString text = VirtualSnmpAgent::configuration(file->devices[0]);
    // The line has to come first and admits the community from loopback addresses only.
    EXPECT_TRUE(text.startsWith("rwcommunity moorland 127.0.0.0/8\n")) << text.toStdString();
    // The value is the 2 that "wireless" was read as. The line has no -rw, unlike the settings
    // below, which keeps the interface read-only for SNMP clients.
    EXPECT_TRUE(text.contains("override .1.3.6.1.4.1.9417.2.4.4.1240.1.2.0 integer 2\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.44.3.1.5.1 integer 1\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0 integer 0\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.36.32.0 integer 0\n"));
    // Values go as hex, so quotes in them need no escaping; unused firmware slots are empty.
    EXPECT_TRUE(text.contains(
        "override .1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.1 octet_str 0x4d4f44454c3d224e562d3234353044572"
        "2\n"));
    // The device has six firmware lines, so slots 7 to 16 are written as empty strings; slot 16 is
    // checked as the last of them.
    EXPECT_TRUE(text.contains("override .1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.16 octet_str \"\"\n"));

    // The text is generated again from the same device with this one change, so the difference
    // comes from the fault alone.
    file->devices[0].faults.wrongCommunity = true;
    const QString wrong = VirtualSnmpAgent::configuration(file->devices[0]);
    EXPECT_TRUE(wrong.contains("rwcommunity qn-wrong-community "));
    // The usual community has to vanish altogether, for one line left behind would let the agent
    // go on answering it.
    EXPECT_FALSE(wrong.contains("moorland"));
}

TEST(VirtualDeviceConfig, BreaksTheTxtRecordOnlyWithTheFault)
{
    const VirtualServiceConfig service{
        "_pdl-datastream._tcp", 9100, {"usb_MFG=Norvale", "usb_MDL=NV-2450DW", "note=Lab"}};
    VirtualDeviceFaults faults;
    // With default faults the entries pass through unchanged, in the same order.
    EXPECT_EQ(VirtualDnssdAnnouncer::txtEntries(service, faults), service.txt);
    faults.malformedTxt = true;
    // Each entry shows another kind of damage. The first ends in 0xC3 0x28, which is invalid UTF-8
    // because 0xC3 needs a continuation byte after it; the second loses its equals sign and value;
    // the extra one at the end has no key. The "note" stays whole, so a reader can be checked for
    // keeping what is still usable.
    EXPECT_EQ(VirtualDnssdAnnouncer::txtEntries(service, faults),
              (QList<QByteArray>{"usb_MFG=Norvale\xC3\x28", "usb_MDL", "note=Lab", "=orphan value"}));
}

}   // namespace
