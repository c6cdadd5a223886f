// The engine, its table layer and the facade against a real net-snmp agent on loopback.
#include "QNSNMPController.h"
#include "Settings.h"
#include "SnmpPeers.h"
#include "SnmpTable.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// One agent process serves the whole suite, while gtest builds a fresh fixture object, and so a
// fresh controller and failed flag, for each test. What a test writes into the agent or into
// process-wide state therefore outlives it.
class SnmpAgent : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        agent = std::make_unique<Snmpd>();
        ASSERT_TRUE(agent->start()) << agent->log().toStdString();
        // The calls under test take a host but no port, so the agent's port reaches them through
        // the environment and must be set before the first request.
        qputenv("QN_SNMP_PORT", QByteArray::number(agent->port()));
    }
    static void TearDownTestSuite()
    {
        agent.reset();
        qunsetenv("QN_SNMP_PORT");
    }
    void SetUp() override
    {
        ASSERT_TRUE(agent);
        // The community is process-wide and some tests leave another one behind, so each test
        // starts by putting this one back.
        setSNMPRWCommunityStringForQNAsIs();
    }

    static std::unique_ptr<Snmpd> agent;
    QNSNMPController controller;
    bool failed = false;
};

std::unique_ptr<Snmpd> SnmpAgent::agent;

// The table the device-choice screen uses: one named integer.
struct ActiveIFTable
{
    // The row and the descriptor hold pointers into this same object. A copy would still point at
    // the original's array, row and column, so keep it in place while a call uses it.
    uint16_t elements[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};
    QnOID row{2, 0, {14, 14, elements}};
    QnTableColumn column{"ActiveIF", columnToInteger};
    QnTableDesc desc{&row, 1, &column};
};

TEST_F(SnmpAgent, TableGetReturnsTheNamedIntegerWithConnectionAndAddress)
{
    ActiveIFTable table;
    // Starting from -1 shows that the zeros expected below were written by the call.
    int32_t errorStatus = -1;
    int32_t errorIndex = -1;
    const auto result = snmpGetTableRetry(&table.desc, "127.0.0.1", &failed, &errorStatus, &errorIndex);
    ASSERT_TRUE(result);
    // The whole map is compared, so an extra key fails as well. The table layer adds the
    // connection kind and the address to the column's own value.
    EXPECT_EQ(*result, (QVariantMap{{QStringLiteral("ActiveIF"), 2},
                                    {QStringLiteral("Connection"), QStringLiteral("Network")},
                                    {QStringLiteral("IPaddress"), QStringLiteral("127.0.0.1")}}));
    EXPECT_FALSE(failed);
    EXPECT_EQ(errorStatus, 0);
    EXPECT_EQ(errorIndex, 0);
}

TEST_F(SnmpAgent, FacadeReadsStringsAndIntegersKeyedByIdentifier)
{
    QStringList ids;
    QList<int> types;
    // Identifiers and types are parallel lists matched by position; each push to one needs a push
    // to the other.
    for (int part = 1; part <= 16; ++part) {
        ids << SnmpObjects::firmware(part);
        types << QNInformationTypeString;
    }
    ids << SnmpObjects::serialNumber << SnmpObjects::activeIF;
    types << QNInformationTypeString << QNInformationTypeInteger;
    const auto result =
        controller.getDeviceInformationsWithObjectIDs(ids, types, QStringLiteral("127.0.0.1"), &failed);
    ASSERT_TRUE(result);
    EXPECT_FALSE(failed);
    // Sixteen firmware strings plus the serial number and the integer make 18, so no identifier
    // was dropped or merged with another.
    EXPECT_EQ(result->size(), 18);
    EXPECT_EQ(result->value(SnmpObjects::firmware(16)), QVariant(QStringLiteral("FW-16-1.0")));
    EXPECT_EQ(result->value(SnmpObjects::serialNumber), QVariant(QStringLiteral("SERIAL-1")));
    EXPECT_EQ(result->value(SnmpObjects::activeIF), QVariant(2));

    // The call for a single identifier gives the bare value instead of a map; an empty result
    // would compare unequal here.
    EXPECT_EQ(controller.getDeviceInformationWithObjectID(SnmpObjects::serialNumber, QNInformationTypeString,
                                                          QStringLiteral("127.0.0.1"), &failed),
              QVariant(QStringLiteral("SERIAL-1")));
}

TEST_F(SnmpAgent, SetsBothValueKindsAndReadsThemBack)
{
    const QString host = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(controller.setDeviceInformationsWithObjectID(SnmpObjects::productResearch,
                                                             QNInformationTypeInteger, 1, host));
    // The non-ASCII letter checks that text is encoded on the way out and decoded on the way back
    // in the same way.
    EXPECT_TRUE(controller.setDeviceInformationsWithObjectID(
        SnmpObjects::firmware(3), QNInformationTypeString, QStringLiteral("Wörk-2"), host));
    const auto result = controller.getDeviceInformationsWithObjectIDs(
        {SnmpObjects::productResearch, SnmpObjects::firmware(3)},
        {QNInformationTypeInteger, QNInformationTypeString}, host, &failed);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(SnmpObjects::productResearch), QVariant(1));
    EXPECT_EQ(result->value(SnmpObjects::firmware(3)), QVariant(QStringLiteral("Wörk-2")));
}

TEST_F(SnmpAgent, TableSetReturnsTheEchoedValues)
{
    uint16_t elements[15] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 3, 9417, 5, 44, 4, 0};
    QnOID row{2, 0, {15, 15, elements}};
    QnTableColumn column{"history", columnToInteger};
    QnTableDesc desc{&row, 1, &column};
    const QVariantMap values{
        {QStringLiteral("history"), qint64(0x100000001LL)}};   // only the low 32 bits go out
    const auto result = snmpSetTableRetry(&desc, "127.0.0.1", &failed, &values);
    ASSERT_TRUE(result);
    // The value sent was 2^32 + 1, and cutting it to 32 bits leaves 1. The result comes from the
    // reply, hence not the original 64-bit number.
    EXPECT_EQ(result->value(QStringLiteral("history")), QVariant(1));
    EXPECT_FALSE(failed);
}

TEST_F(SnmpAgent, NoSuchNameIsAnErrorStatusNotAConnectionFailure)
{
    int32_t errorStatus = 0;
    const auto result = controller.getDeviceInformationWithObjectID(
        SnmpObjects::unknown, QNInformationTypeInteger, QStringLiteral("127.0.0.1"), &failed);
    EXPECT_FALSE(result);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(controller.getDeviceInformationsWithObjectIDs(
        {SnmpObjects::unknown}, {QNInformationTypeInteger}, QStringLiteral("127.0.0.1"), &failed,
        &errorStatus, nullptr));
    // Status 2 is noSuchName in SNMP version 1. The variable began at 0, so the number was taken
    // from the agent's reply, while failed stays false because a reply did arrive.
    EXPECT_EQ(errorStatus, 2);
    // A read-only value refuses a set the same way.
    EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(SnmpObjects::serialNumber,
                                                              QNInformationTypeString, QStringLiteral("X"),
                                                              QStringLiteral("127.0.0.1"), 1));
}

TEST_F(SnmpAgent, TheOtherBrandCommunityComesFromItsSetting)
{
    // The override has to be in place before the community is switched, since the switch is what
    // reads the setting.
    TestSupport::ScopedEnv community(
        Settings::environmentName(QStringLiteral("SNMPCommunityOem")).toLatin1().constData(),
        QStringLiteral("cobalty"));
    setSNMPRWCommunityStringForOem();
    EXPECT_STREQ(snmpCommunity(), "cobalty");
    EXPECT_TRUE(controller.getDeviceInformationWithObjectID(SnmpObjects::activeIF, QNInformationTypeInteger,
                                                            QStringLiteral("127.0.0.1"), &failed));
    setSNMPRWCommunityStringForQNAsIs();
    EXPECT_STREQ(snmpCommunity(), "moorland");
}

TEST_F(SnmpAgent, AWrongCommunityGetsNoReplyWithinTwoSeconds)
{
    // An agent drops a request with an unknown community without a word, so the caller can notice
    // it only by running out of time.
    snmpSetCommunity("not-the-community");
    ActiveIFTable table;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(snmpGetTable(&table.desc, "127.0.0.1", &failed, nullptr, nullptr));
    EXPECT_TRUE(failed);
    // This call makes a single attempt, so the time is one wait of two seconds, accepted between
    // 1600 and 2400 ms.
    EXPECT_NEAR(timer.elapsed(), 2000, 400);
}

// A request names its own community: another thread switching the process-wide one (as a settings
// write for a device of the other brand does) never changes what a running exchange sends.
TEST_F(SnmpAgent, ARequestKeepsItsOwnCommunityWhileAnotherThreadSwitchesTheDefault)
{
    // Atomic because the test thread writes it while the switcher thread reads it; a plain bool
    // would be a data race.
    std::atomic<bool> stop{false};
    std::thread switcher([&] {
        while (!stop) {
            snmpSetCommunity("qn-wrong-community");
            std::this_thread::yield();
            snmpSetCommunity("moorland");
            std::this_thread::yield();
        }
    });
    // This controller is given its community at construction, unlike the fixture's, which follows
    // the process-wide one.
    QNSNMPController ownBrand(QByteArrayLiteral("moorland"));
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        bool failure = false;
        // The && finishes the call on its left, which fills in failure, before failure is read on
        // its right. A round adds 1 only with a value and no failure.
        answered += ownBrand
                        .getDeviceInformationWithObjectID(SnmpObjects::activeIF, QNInformationTypeInteger,
                                                          QStringLiteral("127.0.0.1"), &failure)
                        .has_value() &&
                    !failure;
    }
    // The thread must be stopped and joined before its object is destroyed, or the program
    // terminates. The loop above has no fatal assertion that could return past this point.
    stop = true;
    switcher.join();
    EXPECT_EQ(answered, 40);

    // And the other way round: the default is right, the request's own community is not.
    setSNMPRWCommunityStringForQNAsIs();
    ActiveIFTable table;
    // The last argument is the community for this one request and wins over the default set just
    // above.
    EXPECT_FALSE(snmpGetTable(&table.desc, "127.0.0.1", &failed, nullptr, nullptr, "not-the-community"));
    EXPECT_TRUE(failed);
}

TEST_F(SnmpAgent, ANonAnsweringPortCostsFourSecondsForARetriedGet)
{
    TestSupport::ScopedEnv port("QN_SNMP_PORT", QString::number(freeUdpPort()));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(controller.getDeviceInformationWithObjectID(SnmpObjects::activeIF, QNInformationTypeInteger,
                                                             QStringLiteral("127.0.0.1"), &failed));
    EXPECT_TRUE(failed);
    // The retried get waits twice for two seconds, so the sum must lie between 3400 and 4600 ms.
    EXPECT_NEAR(timer.elapsed(), 4000, 600);
}

}   // namespace
