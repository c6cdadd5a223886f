// ondara-probe snmp against the test agent.
#include "Commands.h"
#include "SnmpEngine.h"
#include "SnmpPeers.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProbeRun
{
    int status;
    QJsonObject output;
};

// The command runs in this process with its standard output captured and parsed as JSON. Output
// that is not a JSON object becomes an empty object, so a refused command line can still be judged
// by its status.
ProbeRun probe(const QStringList &arguments)
{
    ::testing::internal::CaptureStdout();
    const int status = runSnmpCommand(arguments);
    const std::string out = ::testing::internal::GetCapturedStdout();
    return {status, QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()};
}

TEST(SnmpProbe, GetsAndSetsThroughTheFacadeAndReportsFailures)
{
    Snmpd agent;
    ASSERT_TRUE(agent.start()) << agent.log().toStdString();
    const QString port = QString::number(agent.port());

    ProbeRun run = probe({"get", "127.0.0.1", SnmpObjects::activeIF, SnmpObjects::serialNumber, "--type",
                          "int", "--port", port});
    // With the one --type int, activeIF arrives as the JSON number 2 while the serial number stays
    // a string.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::activeIF, 2}, {SnmpObjects::serialNumber, "SERIAL-1"}}));

    run = probe(
        {"set", "127.0.0.1", SnmpObjects::cloudService, "int", "1", "--port", port, "--community", "oem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::cloudService, 1}}));

    run = probe({"get", "127.0.0.1", SnmpObjects::unknown, "--type", "int", "--port", port});
    EXPECT_EQ(run.status, 1);
    // Error status 2 is SNMP's noSuchName: the agent did answer, so this is no connection failure.
    EXPECT_EQ(run.output, (QJsonObject{{"connectionFailure", false}, {"errorStatus", 2}}));

    run = probe({"set", "127.0.0.1", SnmpObjects::serialNumber, "string", "X", "--port", port});
    EXPECT_EQ(run.status, 1);
    // A null member differs from a missing one when QJsonObjects are compared, so errorStatus must
    // be printed even without a value.
    EXPECT_EQ(run.output, (QJsonObject{{"connectionFailure", false}, {"errorStatus", QJsonValue()}}));

    QTemporaryDir dir;
    // The file ends in a newline, which must not become part of the community name checked below.
    const QString communityFile = TestSupport::writeFile(dir.filePath("community"), "cobalty\n");
    run = probe(
        {"get", "127.0.0.1", SnmpObjects::serialNumber, "--community-file", communityFile, "--port", port});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, (QJsonObject{{SnmpObjects::serialNumber, "SERIAL-1"}}));
    EXPECT_STREQ(snmpCommunity(), "cobalty");

    // Status 2 marks a wrong command line, apart from the 1 of a failed request.
    EXPECT_EQ(probe({"get", "127.0.0.1"}).status, 2);
    EXPECT_EQ(probe({"set", "127.0.0.1", SnmpObjects::activeIF, "int", "x"}).status, 2);
    EXPECT_EQ(probe({"get", "127.0.0.1", SnmpObjects::activeIF, "--community", "moorland"}).status, 2);
}

}   // namespace
