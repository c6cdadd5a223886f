// Runs ondara-probe wifi against the NetworkManager stand-in.
#include "NetworkManagerStandIn.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The second setup network repeats the first one's name under another bssid, which gives scan a
// duplicate to fold into one line. Home is the active connection, so info reports on it.
const char scenario[] = R"({
  "networks": [
    {"ssid": "Home", "security": "wpa2", "key": "home-key-1"},
    {"ssid": "setup-abc_x1wa1234", "security": "open"},
    {"ssid": "setup-abc_x1wa1234", "security": "open", "bssid": "02:00:00:00:00:99"},
    {"ssid": "Office", "security": "enterprise"}
  ],
  "connections": [{"ssid": "Home", "security": "wpa2", "secret": "home-key-1", "active": true},
                  {"ssid": "Office", "security": "enterprise", "secret": null}]
})";

struct ProbeRun
{
    // Stays outside the codes 0, 1 and 2 that the tests expect, so a crashed probe cannot pass for
    // a run that ended with one of them.
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

ProbeRun probe(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QN_PROBE), QStringList{QStringLiteral("wifi")} + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

class WiFiCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = standIn.start(QJsonDocument::fromJson(scenario).object());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    NetworkManagerStandIn standIn;
};

TEST_F(WiFiCommand, InfoShowsTheKeyOnlyWhenAsked)
{
    const ProbeRun hidden = probe({"info"});
    ASSERT_EQ(hidden.exitCode, 0) << hidden.error.constData();
    EXPECT_FALSE(hidden.output.contains("home-key-1"));
    // Comparing the whole object makes an extra member fail too. The length is still given when
    // the key is hidden: "home-key-1" has 10 characters.
    EXPECT_EQ(QJsonDocument::fromJson(hidden.output).object(), QJsonObject({{"SSID", "Home"},
                                                                            {"KeyMaterialLength", 10},
                                                                            {"Authentication", "WPAWPA2"},
                                                                            {"Encryption", "TKIP/AES"}}));
    const ProbeRun shown = probe({"info", "--show-key"});
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(shown.output).object().value("KeyMaterial"), "home-key-1");
}

TEST_F(WiFiCommand, InfoGivesTheReasonWhenNothingCanBeHandedOn)
{
    ASSERT_TRUE(standIn.setWirelessEnabled(false));
    const ProbeRun run = probe({"info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.isEmpty());
    EXPECT_EQ(run.error, "ondara-probe wifi: Wi-Fi is switched off\n");
}

TEST_F(WiFiCommand, ScanListsEachNameOnceAndFiltersByPattern)
{
    const ProbeRun all = probe({"scan"});
    ASSERT_EQ(all.exitCode, 0) << all.error.constData();
    // Four networks give three lines, in the order of the scenario.
    EXPECT_EQ(all.output, "Home\nsetup-abc_x1wa1234\nOffice\n");
    // The match ignores case: "SETUP-" takes "setup-", ".*" takes "abc", ".." takes "x1", "WA"
    // takes "wa" and the four dots take "1234".
    EXPECT_EQ(probe({"scan", "--pattern", "SETUP-.*_..WA...."}).output, "setup-abc_x1wa1234\n");
    // An unclosed group is no valid regular expression and ends with 1, while an option that scan
    // does not accept ends with 2.
    EXPECT_EQ(probe({"scan", "--pattern", "("}).exitCode, 1);
    EXPECT_EQ(probe({"scan", "--show-key"}).exitCode, 2);
}

}   // namespace
