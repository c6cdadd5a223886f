#include "Clock.h"
#include "NetworkManagerStandIn.h"
#include "QNMacWiFiSetter.h"
#include "QNWiFiInfoOfMac.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The computer on its home network; two set-up networks in range, one only containing the
// pattern's part; a set-up network that refuses every join.
const char scenario[] = R"({
  "networks": [
    {"ssid": "Home", "security": "wpa2", "key": "home-key-1"},
    {"ssid": "setup-abc_x1wa1234", "security": "open"},
    {"ssid": "my SETUP-z_q9WA0000 net", "security": "open"},
    {"ssid": "SETUP-abc_x1WA123", "security": "open"},
    {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L", "visible": false, "joinable": false}
  ],
  "connections": [{"ssid": "Home", "id": "Home network", "security": "wpa2", "secret": "home-key-1", "active": true}]
})";

// Read as a regular expression: "setup-abc_x1wa1234" fits with "abc" before the underscore, "x1"
// after it, then "wa" and four characters. "SETUP-abc_x1WA123" has only three characters after
// "WA" and does not fit.
const QString panelPattern = QStringLiteral("SETUP-.*_..WA....");

// Time moves only when the setter pauses; a search can be resumed once a given time has passed.
class PausingClock : public ManualClock
{
public:
    void sleepFor(Duration duration) override
    {
        ManualClock::sleepFor(duration);
        // The base class has already moved the time, so this pause counts. The flag is cleared
        // from inside the setter's own pause, which needs no second thread, and clearing the
        // pointer makes it happen once.
        if (resume && now().time_since_epoch() >= resumeAt) {
            resume->setStopSerchFlg(false);
            resume = nullptr;
        }
    }
    // Not owned; null means that no search is to be resumed.
    QNMacWiFiSetter *resume = nullptr;
    std::chrono::steady_clock::duration resumeAt{};
};

class MacWiFiSetterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = standIn.start(QJsonDocument::fromJson(scenario).object());
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        Clock::setCurrent(&clock);
        setter = QNMacWiFiSetter::create();
        ASSERT_TRUE(setter);
    }
    void TearDown() override { Clock::setCurrent(nullptr); }

    std::chrono::seconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch());
    }
    // Asks for the current state on each call. Without an active connection it returns the reason,
    // which a failed comparison then prints.
    QString activeSSID()
    {
        const auto active = NetworkManagerWiFi().activeWiFi();
        return active ? active->connection.ssid : active.reason();
    }

    NetworkManagerStandIn standIn;
    PausingClock clock;
    std::unique_ptr<QNMacWiFiSetter> setter;
};

TEST_F(MacWiFiSetterTest, PatternMatchesAnywhereIgnoringCase)
{
    EXPECT_EQ(setter->serchSSIDsWithSSIDPrefix(panelPattern, QString("")),
              (QStringList{"setup-abc_x1wa1234", "my SETUP-z_q9WA0000 net"}));
    // A missing second argument, a pattern that is not a valid expression and a set stop flag each
    // give an empty list. The flag comes last because it stays set.
    EXPECT_TRUE(setter->serchSSIDsWithSSIDPrefix(panelPattern, std::nullopt).isEmpty());
    EXPECT_TRUE(setter->serchSSIDsWithSSIDPrefix(QString("("), QString("")).isEmpty());
    setter->setStopSerchFlg(true);
    EXPECT_TRUE(setter->serchSSIDsWithSSIDPrefix(panelPattern, QString("")).isEmpty());
}

TEST_F(MacWiFiSetterTest, APausedSearchGetsItsFullTimeAgain)
{
    // The search starts paused. Its 30 s would be over long before the 10 minutes if paused time
    // counted, so the bounds below show that it does not.
    setter->setStopSerchFlg(true);
    clock.resume = setter.get();
    clock.resumeAt = 10min;
    // The scenario keeps this network invisible, so the search cannot succeed and has to use up
    // its time.
    EXPECT_TRUE(setter->serchMachineSSIDs(30, QString("WQPBD-..PHSDDXOU"), QString(""), 1).isEmpty());
    // The time starts again at the last paused check, one pause before the search resumed.
    EXPECT_GE(elapsed(), 10min - QNMacWiFiSetter::pollPause + 30s);
    EXPECT_LE(elapsed(), 10min + 30s);
    EXPECT_TRUE(standIn.events().isEmpty());   // version 1 sends no wake-up request
}

TEST_F(MacWiFiSetterTest, ASearchEndsWithTheFirstScanThatFindsTheNetwork)
{
    QNWiFiInfoOfMac info;
    ASSERT_TRUE(info.getWiFiInformationForWLANAssistant());
    setter->resetWithMacWiFiSSID(QString("Home"), QString("home-key-1"), &info);
    EXPECT_TRUE(setter->serchMachineSSIDs(10, QString("WQPBD-..PHSDDXOU"), QString(""), 2).isEmpty());
    ASSERT_TRUE(standIn.showNetwork("WQPBD-ABPHSDDXOU"));
    // The network is visible now, so the first scan ends the search before any pause. That is why
    // the count of wake-up joins below stays at the two from the first search.
    EXPECT_EQ(setter->serchMachineSSIDs(10, QString("WQPBD-..PHSDDXOU"), QString(""), 2),
              QStringList{"WQPBD-ABPHSDDXOU"});
    // Version 2 asks for the wake-up network before each pause: two pauses in the first search.
    const QStringList events = standIn.events();
    EXPECT_EQ(events.count("join LZWMQ-VHAKJLAW key-length 8"), 2) << events.join('\n').toStdString();
    // The request took the computer off its network; the revert brings it back.
    EXPECT_EQ(activeSSID(), "no Wi-Fi connection is active");
    setter->revertConnection();
    EXPECT_EQ(activeSSID(), "Home");
}

TEST_F(MacWiFiSetterTest, FiveFailedJoinRoundsPauseFourTimes)
{
    ASSERT_TRUE(standIn.showNetwork("WQPBD-ABPHSDDXOU"));
    EXPECT_FALSE(setter->connectToMachine(QString("WQPBD-ABPHSDDXOU"), QString("Tp9wQe4L")));
    // Pauses lie only between the rounds: five rounds have four gaps, and nothing is waited for
    // after the last failure.
    EXPECT_EQ(elapsed(), 4 * QNMacWiFiSetter::pollPause);
    EXPECT_EQ(standIn.events().count("join WQPBD-ABPHSDDXOU key-length 8"), QNMacWiFiSetter::joinRounds);
    // The name is kept although no join succeeded.
    EXPECT_EQ(setter->connectedMachineWiFiSSID(), "WQPBD-ABPHSDDXOU");
    EXPECT_FALSE(setter->connectToMachine(std::nullopt, QString("")));
}

TEST_F(MacWiFiSetterTest, RevertReturnsToTheConnectionActiveBefore)
{
    QNWiFiInfoOfMac info;
    const auto home = info.getWiFiInformationForWLANAssistant();
    ASSERT_TRUE(home);
    // The home network has to be stored before the join, since afterwards another connection is
    // the active one.
    setter->resetWithMacWiFiSSID(home->value("SSID").toString(), home->value("KeyMaterial").toString(),
                                 &info);
    EXPECT_EQ(setter->MacWiFiSSID(), "Home");

    ASSERT_TRUE(setter->connectToMachine(QString("setup-abc_x1wa1234"), QString("")));
    EXPECT_EQ(activeSSID(), "setup-abc_x1wa1234");
    setter->revertConnection();
    EXPECT_EQ(activeSSID(), "Home");
    // The home connection is activated first, under its id and not its SSID, and only then is the
    // set-up network's profile deleted.
    EXPECT_EQ(standIn.events(), (QStringList{"join setup-abc_x1wa1234 key-length 0", "activate Home network",
                                             "delete setup-abc_x1wa1234"}));
}

TEST_F(MacWiFiSetterTest, RevertWithoutAStoredNetworkOnlyLeavesTheSetUpNetwork)
{
    // With nothing joined and nothing stored, a revert does nothing at all.
    setter->revertConnection();
    EXPECT_TRUE(standIn.events().isEmpty());
    ASSERT_TRUE(setter->connectToMachine(QString("setup-abc_x1wa1234"), QString("")));
    setter->revertConnection();
    EXPECT_EQ(standIn.events(),
              (QStringList{"join setup-abc_x1wa1234 key-length 0", "delete setup-abc_x1wa1234"}));
    // Home is still a known connection, but the setter was never told of it and so activates
    // nothing.
    EXPECT_EQ(activeSSID(), "no Wi-Fi connection is active");
}

TEST(MacWiFiSetterWithoutWiFi, CannotBeMade)
{
    NetworkManagerStandIn standIn;
    // An empty device list leaves no Wi-Fi interface, and create() then returns null.
    ASSERT_TRUE(standIn.start(QJsonDocument::fromJson(R"({"devices": []})").object()).isEmpty());
    EXPECT_FALSE(QNMacWiFiSetter::create());
}

}   // namespace
