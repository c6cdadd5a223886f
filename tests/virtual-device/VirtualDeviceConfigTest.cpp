#include "VirtualDeviceConfig.h"
#include "TestSupport.h"
#include "VirtualDnssdAnnouncer.h"
#include "VirtualSnmpAgent.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::optional<VirtualDeviceFile> readText(const QByteArray &json, QString &error)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.json"));
    TestSupport::writeFile(path, json);
    return VirtualDeviceFile::read(path, error);
}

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
    ASSERT_TRUE(file) << error.toStdString();
    ASSERT_EQ(file->devices.size(), 1u);
    const VirtualDeviceConfig &device = file->devices[0];
    EXPECT_FALSE(device.usb);   // a network device is on USB only when it says so
    ASSERT_TRUE(device.network);
    EXPECT_EQ(device.network->hostName, "NV-2450DW-S1");
    EXPECT_EQ(device.network->instanceName, "Norvale NV-2450DW");
    EXPECT_EQ(device.network->activeIF, 2);
    EXPECT_EQ(device.network->communities, QStringList{"moorland"});
    EXPECT_EQ(file->snmpPort, 16161);
    EXPECT_FALSE(file->firmwareServer);
    ASSERT_EQ(device.network->services.size(), 2u);
    EXPECT_EQ(device.network->services[0].type, "_pdl-datastream._tcp");
    EXPECT_EQ(device.network->services[0].txt,
              (QList<QByteArray>{"usb_MFG=Norvale", "usb_MDL=NV-2450DW", "note=Lab"}));
    EXPECT_EQ(device.network->services[1].txt,
              (QList<QByteArray>{"mfg=Norvale", "mdl=Own"}));   // given keys win
    EXPECT_EQ(device.firmwareLines(),
              (QStringList{R"(MODEL="NV-2450DW")", R"(SPEC="EU")", R"(FIRMID="MAIN")", R"(FIRMVER="1.10")",
                           R"(FIRMID="SUB")", R"(FIRMVER="2.04")"}));
}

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
    EXPECT_EQ(file->firmwareServer->port, 0);
    EXPECT_EQ(file->firmwareServer->tool, "http://127.0.0.1:8/t.dmg");
    // Beside the configuration file, which readText removes again.
    EXPECT_TRUE(file->firmwareServer->toolFile.endsWith("/tools/t.dmg"));
    EXPECT_TRUE(QFileInfo(file->firmwareServer->toolFile).isAbsolute());
    const auto &old = file->devices[0];
    ASSERT_TRUE(old.usb);
    EXPECT_EQ(old.make, "Fabrikam");
    EXPECT_EQ(old.usb->deviceID, "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;");
    EXPECT_EQ(old.usb->pjl.firmware, QStringList{"A"});
    EXPECT_FALSE(old.usb->held);
    EXPECT_FALSE(old.network);
    EXPECT_EQ(old.faults.firmware.delayMs, 0);
    EXPECT_EQ(old.faults.firmware.broken, VirtualFirmwareFaults::Broken::None);
    const auto &usb = file->devices[1];
    ASSERT_TRUE(usb.usb);
    EXPECT_EQ(usb.usb->name, "device1");
    EXPECT_EQ(usb.usb->manufacturer, "Norvale");
    EXPECT_TRUE(usb.usb->held);
    EXPECT_EQ(usb.faults.firmware.delayMs, 250);
    EXPECT_EQ(usb.faults.firmware.broken, VirtualFirmwareFaults::Broken::CutTool);
    EXPECT_EQ(usb.usb->pjl.firmware,
              (QStringList{R"(MODEL="NV-110")", R"(FIRMID="MAIN")", R"(FIRMVER="3.00")"}));
}

struct BadCase
{
    const char *json;
    const char *message;
};

class VirtualDeviceConfigErrors : public ::testing::TestWithParam<BadCase>
{};

TEST_P(VirtualDeviceConfigErrors, AreRefusedWithTheReason)
{
    QString error;
    EXPECT_FALSE(readText(GetParam().json, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualDeviceConfigErrors,
    ::testing::Values(
        BadCase{R"({"devices": [{"network": {"address": "10.0.0.5"}}]})",
                "loopback"},   // never a real address
        BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "hostName": "a.b"}}]})",
                "one non-empty label"},
        BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "activeIF": "fibre"}}]})", "activeIF"},
        BadCase{
            R"({"devices": [{"network": {"address": "127.0.0.5", "services": [{"type": "_x._tcp", "port": 70000}]}}]})",
            "port"},
        BadCase{R"({"devices": [{"network": {"address": "127.0.0.5", "communities": ["a b"]}}]})",
                "community"},
        BadCase{
            R"({"devices": [{"network": {"address": "127.0.0.5"}}, {"network": {"address": "127.0.0.5"}}]})",
            "taken"},
        BadCase{R"({"devices": [{"faults": {"noSnmpReply": "yes"}}]})", "noSnmpReply"},
        BadCase{R"({"devices": [{"faults": {"firmwareDelayMs": "long"}}]})", "firmwareDelayMs"},
        BadCase{R"({"devices": [{"faults": {"firmwareBroken": "melted"}}]})", "firmwareBroken"},
        BadCase{R"({"snmpPort": 80, "devices": []})", "snmpPort"},
        BadCase{R"({"firmwareServer": {"port": 80}, "devices": []})", "firmwareServer"},
        BadCase{R"({"firmwareServer": "http://127.0.0.1", "devices": []})", "firmwareServer"},
        BadCase{R"({"devices": [{"firmware": {"parts": [{}, {}, {}, {}, {}, {}, {}, {}]}}]})", "16 lines"}));

TEST(VirtualDeviceConfig, WritesAnAgentThatKeepsTheSettingsWritable)
{
    QString error;
    auto file = readText(networkDevice, error);
    ASSERT_TRUE(file) << error.toStdString();
    const QString text = VirtualSnmpAgent::configuration(file->devices[0], 161);
    EXPECT_TRUE(text.startsWith("agentaddress udp:127.0.0.21:161\nrwcommunity moorland 127.0.0.0/8\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("override .1.3.6.1.4.1.9417.2.4.4.1240.1.2.0 integer 2\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.44.3.1.5.1 integer 1\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0 integer 0\n"));
    EXPECT_TRUE(text.contains("override -rw .1.3.6.1.4.1.9417.2.4.3.9417.5.36.32.0 integer 0\n"));
    // Values go as hex, so quotes in them need no escaping; unused firmware slots are empty.
    EXPECT_TRUE(text.contains(
        "override .1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.1 octet_str 0x4d4f44454c3d224e562d3234353044572"
        "2\n"));
    EXPECT_TRUE(text.contains("override .1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.16 octet_str \"\"\n"));

    file->devices[0].faults.wrongCommunity = true;
    const QString wrong = VirtualSnmpAgent::configuration(file->devices[0], 161);
    EXPECT_TRUE(wrong.contains("rwcommunity qn-wrong-community "));
    EXPECT_FALSE(wrong.contains("moorland"));
}

TEST(VirtualDeviceConfig, BreaksTheTxtRecordOnlyWithTheFault)
{
    const VirtualServiceConfig service{
        "_pdl-datastream._tcp", 9100, {"usb_MFG=Norvale", "usb_MDL=NV-2450DW", "note=Lab"}};
    VirtualDeviceFaults faults;
    EXPECT_EQ(VirtualDnssdAnnouncer::txtEntries(service, faults), service.txt);
    faults.malformedTxt = true;
    EXPECT_EQ(VirtualDnssdAnnouncer::txtEntries(service, faults),
              (QList<QByteArray>{"usb_MFG=Norvale\xC3\x28", "usb_MDL", "note=Lab", "=orphan value"}));
}

}   // namespace
