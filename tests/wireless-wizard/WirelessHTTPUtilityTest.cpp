#include "QNWirelessHTTPUtility.h"

#include "Clock.h"
#include "VirtualDeviceProcess.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>

// The set-up exchange against the virtual device's set-up service on loopback, its waits and
// pauses on the manual clock.
namespace {

using State = QNWirelessHTTPUtility::State;
using std::chrono::seconds;

// A device in set-up mode whose service has the given extra members.
QByteArray deviceWith(const char *setupMembers)
{
    // Port 0 leaves the choice to the system, so the real port has to be read from the output. The
    // comma goes in only with extra members, as a trailing one would break the JSON.
    return QByteArray(R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW",)"
                      R"( "setup": {"address": "127.0.0.1", "port": 0)") +
           (*setupMembers ? QByteArray(", ") + setupMembers : QByteArray()) + "}}]}";
}

class SetupExchange : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    // Taken back before the clock member is destroyed, so the current clock never points at a dead
    // object.
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Starts the device; the port its service took.
    quint16 startDevice(const char *setupMembers)
    {
        const QString error = device.start(deviceWith(setupMembers), "nv: setup https://", 1);
        EXPECT_EQ(error, QString());
        // The digits after the literal address are the port. Without a match captured(1) is empty
        // and the port becomes 0.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("https://127\\.0\\.0\\.1:(\\d+)/"))
                .match(QString::fromUtf8(device.output));
        return quint16(match.captured(1).toUInt());
    }

    // Every progress line of the device so far: a last request of its own (without "magicid")
    // is answered only after the lines of every earlier one were written.
    QByteArray deviceLines(quint16 port)
    {
        QNWirelessHTTPUtility(QStringLiteral("127.0.0.1"), port).execHTTPRequest({{"cmd", "status"}});
        EXPECT_TRUE(device.waitForOutput("nv: setup malformed request", 1));
        return device.output;
    }

    qint64 secondsWaited() const
    {
        // The cases count from the epoch, so nothing may move the clock before the exchange.
        return std::chrono::duration_cast<seconds>(clock.now().time_since_epoch()).count();
    }

    ManualClock clock;
    VirtualDeviceProcess device;
};

// When handedOver is 5 the second phase does not run, and finished is a mere 0 that
// resultWiFiSetting is not checked against.
struct ExchangeCase
{
    const char *name;
    const char *setup;   // members of the device's "setup"
    int handedOver;      // setWiFiSetting
    int finished;        // resultWiFiSetting, when the hand-over succeeded
    int connects;        // "connect.ap" requests answered
    // The first pendingPolls polls bring no result: 2 of them make 3 polls, 9 make 10 and still
    // end in 6, while 10 make 11 and end in 5.
    int polls;           // "get.assoc.result" requests answered
    int completes;       // "complete.setup" requests answered
    // A dropped attempt costs one second and the third ends the step: dropFirst 2 gives 2 and
    // completes, 3 gives 3 and fails. Device waits add up: 2 after "connect.ap" and 3 after each
    // of three polls give 11.
    qint64 waited;       // seconds on the clock: device waits and pauses after failed attempts
};

// GoogleTest picks this up to show a failing case by its JSON members instead of its raw bytes.
void PrintTo(const ExchangeCase &c, std::ostream *out)
{
    *out << c.setup;
}

class SetupExchangeCases : public SetupExchange, public ::testing::WithParamInterface<ExchangeCase>
{};

TEST_P(SetupExchangeCases, EndsInTheStateTheDeviceLeadsTo)
{
    const ExchangeCase &c = GetParam();
    const quint16 port = startDevice(c.setup);
    QNWirelessHTTPUtility utility(QStringLiteral("127.0.0.1"), port);

    EXPECT_EQ(utility.setWiFiSetting(QStringLiteral("Home"), QStringLiteral("secret12")), c.handedOver);
    if (c.handedOver == State::NetworkAccepted) {
        EXPECT_EQ(utility.resultWiFiSetting(), c.finished);
    }
    EXPECT_EQ(utility.wlanAssistantState(),
              c.handedOver == State::NetworkAccepted ? c.finished : c.handedOver);
    EXPECT_EQ(secondsWaited(), c.waited);

    const QByteArray lines = deviceLines(port);
    EXPECT_EQ(lines.count("nv: setup connect.ap\n"), c.connects) << lines.constData();
    EXPECT_EQ(lines.count("nv: setup get.assoc.result\n"), c.polls) << lines.constData();
    EXPECT_EQ(lines.count("nv: setup complete.setup\n"), c.completes) << lines.constData();
    EXPECT_EQ(lines.contains("nv: setup complete\n"), c.finished == State::Completed && c.handedOver == 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Device, SetupExchangeCases, ::testing::Values(
    ExchangeCase{"Associates", R"("pendingPolls": 2)", 2, 6, 1, 3, 1, 0},
    ExchangeCase{"RefusesTheNetwork", R"("success": {"connect.ap": 0})", 5, 0, 1, 0, 0, 0},
    ExchangeCase{"AsksForTooLongAWait", R"("waitTime": {"connect.ap": 3601})", 5, 0, 1, 0, 0, 0},
    ExchangeCase{"AsksForTheLongestWait", R"("waitTime": {"connect.ap": 3600})", 2, 6, 1, 1, 1, 3600},
    ExchangeCase{"AsksForTooLongAWaitWhilePolling", R"("pendingPolls": 1, "waitTime": {"get.assoc.result": 3601})", 2, 5, 1, 1, 0, 0},
    ExchangeCase{"AsksForANegativeWait", R"("pendingPolls": 1, "waitTime": {"get.assoc.result": -7})", 2, 6, 1, 2, 1, 0},
    ExchangeCase{"WaitsBeforeEveryPoll", R"("pendingPolls": 2, "waitTime": {"connect.ap": 2, "get.assoc.result": 3})", 2, 6, 1, 3, 1, 2 + 3 + 3 + 3},
    ExchangeCase{"AssociatesOnTheTenthPoll", R"("pendingPolls": 9)", 2, 6, 1, 10, 1, 0},
    ExchangeCase{"NeverReportsAResult", R"("pendingPolls": 10)", 2, 5, 1, 11, 0, 0},
    ExchangeCase{"CannotAssociate", R"("assocResult": 2)", 2, 5, 1, 1, 1, 0},
    ExchangeCase{"LeavesTheResultOut", R"("assocResult": "missing")", 2, 5, 1, 1, 0, 0},
    ExchangeCase{"RefusesToComplete", R"("success": {"complete.setup": 0})", 2, 5, 1, 1, 1, 0},
    ExchangeCase{"DropsTheFirstAttempt", R"("dropFirst": 1)", 2, 6, 1, 1, 1, 1},
    ExchangeCase{"DropsTwoAttemptsOfAStep", R"("dropFirst": 2)", 2, 6, 1, 1, 1, 2},
    ExchangeCase{"DropsEveryAttemptOfAStep", R"("dropFirst": 3)", 5, 0, 0, 0, 0, 3},
    ExchangeCase{"AnswersWithoutJson", R"("brokenReply": {"connect.ap": "notJson"})", 5, 0, 1, 0, 0, 0},
    ExchangeCase{"AnswersAPollWithAnError", R"("brokenReply": {"get.assoc.result": 500})", 2, 5, 1, 1, 0, 0},
    ExchangeCase{"ChangesItsCertificate", R"("changeCertificate": true)", 2, 5, 1, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SetupExchange, HandsOverTheNameAndKeyAndTheDeviceKeepsOnlyTheKeysLength)
{
    const quint16 port = startDevice("");
    QNWirelessHTTPUtility utility(QStringLiteral("127.0.0.1"), port);
    ASSERT_EQ(utility.setWiFiSetting(QStringLiteral("Büro \"5G\""), QStringLiteral("geheim-Schlüssel")), 2);
    ASSERT_EQ(utility.resultWiFiSetting(), 6);
    EXPECT_EQ(utility.wlanAssistantWiFiSettingResult(), 1);
    EXPECT_EQ(utility.httpRequestState(), 0);
    const QByteArray lines = deviceLines(port);
    // 16 counts characters: the key takes 17 bytes in UTF-8, as the ü needs two. The quotes within
    // the name arrive as typed.
    EXPECT_TRUE(lines.contains("nv: setup received ssid \"Büro \"5G\"\" key length 16")) << lines.constData();
    EXPECT_FALSE(lines.contains("geheim"));
}

TEST_F(SetupExchange, FailsWithoutANameOrKeyBeforeAnyRequest)
{
    // The device runs although no request is expected, so that its lines can show that none came.
    const quint16 port = startDevice("");
    EXPECT_EQ(QNWirelessHTTPUtility(QStringLiteral("127.0.0.1"), port)
                  .setWiFiSetting(std::nullopt, QStringLiteral("k")),
              5);
    EXPECT_EQ(QNWirelessHTTPUtility(QStringLiteral("127.0.0.1"), port)
                  .setWiFiSetting(QStringLiteral("Home"), std::nullopt),
              5);
    EXPECT_FALSE(deviceLines(port).contains("connect.ap"));
}

TEST_F(SetupExchange, MarksARefusalInTheRequestState)
{
    // A "success" of 3 is refused just like the 0 in the table, so non-zero is not enough.
    const quint16 port = startDevice(R"("success": {"connect.ap": 3})");
    QNWirelessHTTPUtility utility(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(utility.setWiFiSetting(QStringLiteral("Home"), QStringLiteral("k")), 5);
    EXPECT_EQ(utility.httpRequestState(), 1);
}

TEST(SetupExchangeTransport, GivesUpAfterThreeRefusedConnections)
{
    ManualClock clock;
    Clock::setCurrent(&clock);
    // Listening on a system-chosen port and closing it again yields a port that refuses
    // connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();   // nothing listens there any more
    QNWirelessHTTPUtility utility(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(utility.setWiFiSetting(QStringLiteral("Home"), QStringLiteral("k")), 5);
    // One second follows each of the three attempts, the last one included.
    EXPECT_EQ(clock.now().time_since_epoch(), seconds(3));
    Clock::setCurrent(nullptr);
}

}   // namespace
