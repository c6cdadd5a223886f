// The scan and setting sequences against a scripted printer: polls, fallbacks, report codes, the
// switch back to wired and the option query, all on the manual clock.
#include "ScriptedPrinter.h"
#include "VirtualBusFixture.h"
#include "ZAVISetupMachineController.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using R = ScriptedPrinter::Request;

// The controller owns the machine and, through it, the scripted printer. The tests keep a plain
// pointer to the printer to script replies and to look at what was sent.
class SetupSequence : public VirtualBusTest
{
protected:
    void SetUp() override
    {
        VirtualBusTest::SetUp();
        auto owned = std::make_unique<ScriptedPrinter>();
        // Taken before the move, which leaves owned null. The pointer stays valid as long as the
        // controller lives.
        printer = owned.get();
        controller = std::make_unique<ZAVISetupMachineController>(
            std::make_unique<ZAVISetupMachine>(std::move(owned)));
        // Read after the setup, so that elapsed() covers just the sequence under test.
        start = clock.now();
        // A setting that starts neither fallback: authentication is not 1 and mixed mode is off.
        // Tests that want a second pass change these values.
        ZAVIUserSettings &u = setting.userSettings();
        u.setSsid(QStringLiteral("Home"));
        u.setWlanMode(1);
        u.setWlanCommMode(1);
        u.setAuthentication(3);
        u.setEncryption(4);
        u.setNetworkKey(QStringLiteral("secret-passphrase"));
        setting.setIsSimpleWiz(true);
        setting.deviceInfo().setMacAddress(QStringLiteral("00:11:22:33:44:55"));
    }

    // The sequence works on the fixture's setting itself, so changes made by a fallback can be
    // read from it afterwards.
    int runSetting() { return controller->setAndGetStatusWirelessNetworkSetting(setting); }
    // Time on the manual clock, which the waits of the sequence move forward; minutes of polling
    // cost the test no real time.
    Clock::Duration elapsed() const
    {
        return std::chrono::duration_cast<Clock::Duration>(clock.now() - start);
    }

    ScriptedPrinter *printer = nullptr;
    std::unique_ptr<ZAVISetupMachineController> controller;
    ZAVISettingInfo setting;
    std::chrono::steady_clock::time_point start;
};

TEST_F(SetupSequence, AppliesAfterTheDeviceReportsBusyForSomePolls)
{
    // "0" means still busy and "1" means applied. Three polls at 15 seconds each give the 45
    // seconds below, so the wait also applies to the poll that succeeds.
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("0"), ScriptedPrinter::statusReply("0"),
                                       ScriptedPrinter::statusReply("1")});
    EXPECT_EQ(runSetting(), 0);
    EXPECT_EQ(elapsed(), 45s);
    ASSERT_EQ(printer->settings().size(), 1);
    // The order inside the job matters: object 458867 opens it and 458865 closes it, between the
    // PJL start and end sequences. In the literal, the percent sign ends the hex escape after 1B.
    EXPECT_TRUE(printer->settings()[0].startsWith(
        QStringLiteral("\x1B%-12345X@PJL\r\n@PJL DEFAULT OBJQNNET=\"458867:0\"\r\n")));
    EXPECT_TRUE(printer->settings()[0].endsWith(
        QStringLiteral("@PJL DEFAULT OBJQNNET=\"458865:12\"\r\n\x1B%-12345X")));
    // A success ends the sequence at once: no report code is asked for and the device is not
    // switched back.
    EXPECT_EQ(printer->count(R::ReportCode), 0);
    EXPECT_EQ(printer->count(R::BackToWired), 0);
}

TEST_F(SetupSequence, FallsBackFromMixedModeAesToTkip)
{
    setting.userSettings().setIsEncMixedMode(true);
    // The "2" refuses the first pass, which sends encryption 4; the sequence then sends the whole
    // setting again with 3, and "1" accepts it. No report code is needed, as the fallback comes
    // before that step.
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("2"), ScriptedPrinter::statusReply("1")});
    EXPECT_EQ(runSetting(), 0);
    const QStringList settings = printer->settings();
    ASSERT_EQ(settings.size(), 2);
    EXPECT_TRUE(settings[0].contains(QStringLiteral("\"458880:4\"")));
    EXPECT_TRUE(settings[1].contains(QStringLiteral("\"458880:3\"")));
    EXPECT_EQ(setting.userSettings().encryption(), 3);   // the fallback stays in the model
    EXPECT_FALSE(setting.userSettings().isEncMixedMode());
}

TEST_F(SetupSequence, FallsBackFromOpenToSharedKeyThenReportsTheCode)
{
    setting.userSettings().setAuthentication(1);
    setting.userSettings().setEncryption(2);
    setting.userSettings().setWepKeySize(1);
    setting.userSettings().setWepKeyType(2);
    setting.userSettings().setNetworkKey(QStringLiteral("abcde"));
    // One scripted "2" answers the polls of both passes, since the last scripted reply repeats.
    // Authentication 1 is refused, then 2 is refused, and with no fallback left the report code
    // becomes the result.
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("2")});
    printer->script(R::ReportCode, {ScriptedPrinter::reportReply("5")});
    EXPECT_EQ(runSetting(), 5);
    const QStringList settings = printer->settings();
    ASSERT_EQ(settings.size(), 2);   // the shared key pass clears its own condition
    EXPECT_TRUE(settings[0].contains(QStringLiteral("\"458881:1\"")));
    EXPECT_TRUE(settings[1].contains(QStringLiteral("\"458881:2\"")));
    EXPECT_EQ(printer->count(R::BackToWired), 1);
    // The switch back is the last job sent, after the final failed pass. Its two objects go in one
    // job, 459138.2 before 459138.1.
    EXPECT_EQ(printer->sent.back(),
              QStringLiteral("\x1B%-12345X@PJL\r\n@PJL DEFAULT OBJQNNET=\"459138.2:0\"\r\n"
                             "@PJL DEFAULT OBJQNNET=\"459138.1:1\"\r\n\x1B%-12345X"));
}

TEST_F(SetupSequence, MixedModeOpenNetworkMakesThreePasses)
{
    // Authentication 1 and mixed mode meet the conditions of both fallbacks, so the first pass is
    // followed by one more for each.
    setting.userSettings().setAuthentication(1);
    setting.userSettings().setEncryption(4);
    setting.userSettings().setIsEncMixedMode(true);
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("2")});
    printer->script(R::ReportCode, {ScriptedPrinter::reportReply("4")});
    EXPECT_EQ(runSetting(), 4);
    // Checks the number of passes, not which fallback is tried first.
    EXPECT_EQ(printer->settings().size(), 3);
}

TEST_F(SetupSequence, GivesUpAfterTwelveBusyPolls)
{
    // The repeated "0" keeps the device busy until the poll limit. Running out of polls counts as
    // a failed setting, not as a lost connection: the report code is still fetched, and 6 is
    // returned instead of -1.
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("0")});
    printer->script(R::ReportCode, {ScriptedPrinter::reportReply("6")});
    EXPECT_EQ(runSetting(), 6);
    EXPECT_EQ(printer->count(R::SettingStatus), 12);
    EXPECT_EQ(elapsed(), 12 * 15s);
}

// One way for the report query to end after a failed setting, with the result and the number of
// switches back it must lead to.
struct FailureCase
{
    const char *name;
    // No value means that the printer does not answer; this differs from a reply whose code is
    // empty, though both end in -1.
    std::optional<QString> report;
    // On the advanced path the result is the same, but the device is not switched back to wired.
    bool advanced;
    int expected;
    int backToWired;
};

// SetupSequence is already a gtest Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FailedSetting : public SetupSequence, public ::testing::WithParamInterface<FailureCase>
{};

// A code of 0 or a malformed reply becomes 2, because a returned 0 has to mean success. An empty
// code or no reply means that the connection is gone, so the result is -1 and no switch back is
// tried.
TEST_P(FailedSetting, EndsWithTheReportCode)
{
    const auto &c = GetParam();
    setting.setIsAdvanced(c.advanced);
    printer->script(R::SettingStatus, {ScriptedPrinter::statusReply("9")});
    printer->script(R::ReportCode, {c.report});
    // The cases that end in -1 depend on this: an option of "0" would turn their result into -2.
    printer->script(R::Option, {ScriptedPrinter::optionReply("1")});
    EXPECT_EQ(runSetting(), c.expected);
    EXPECT_EQ(printer->count(R::BackToWired), c.backToWired);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reports, FailedSetting, ::testing::Values(
    FailureCase{"Code", ScriptedPrinter::reportReply("3"), false, 3, 1},
    FailureCase{"CodeOnTheAdvancedPath", ScriptedPrinter::reportReply("3"), true, 3, 0},
    FailureCase{"ZeroAfterAFailureIsNoSuccess", ScriptedPrinter::reportReply("0"), false, 2, 1},
    FailureCase{"Malformed", QStringLiteral("@PJL INQUIRE OBJQNNET\r\n459619:3\r\n\f"), false, 2, 1},
    FailureCase{"EmptyCode", ScriptedPrinter::reportReply(""), false, -1, 0},
    FailureCase{"NoReply", std::nullopt, false, -1, 0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SetupSequence, EmptyStatusIsACommunicationFailure)
{
    // The second reply has its header but no value. It ends the polling straight away instead of
    // counting as busy, and the steps after a refused setting are left out.
    printer->script(R::SettingStatus,
                    {ScriptedPrinter::statusReply("0"), QStringLiteral("@PJL INQUIRE OBJQNNET\r\n\f")});
    printer->script(R::Option, {ScriptedPrinter::optionReply("1")});
    EXPECT_EQ(runSetting(), -1);
    EXPECT_EQ(printer->count(R::ReportCode), 0);
    EXPECT_EQ(printer->count(R::BackToWired), 0);
}

TEST_F(SetupSequence, CommunicationFailureOfADeviceWithoutItsOptionIsAnOptionError)
{
    // Just a definite "0" changes the result to -2. If the option query gets no answer either, the
    // plain communication failure stays.
    const std::pair<std::optional<QString>, int> cases[] = {
        {ScriptedPrinter::optionReply("0"), -2}, {ScriptedPrinter::optionReply("1"), -1}, {std::nullopt, -1}};
    for (const auto &[option, expected] : cases) {
        // The rounds share one controller, so they also show that a failed run does not influence
        // the next result.
        printer->script(R::SettingStatus, {std::nullopt});
        printer->script(R::Option, {option});
        EXPECT_EQ(runSetting(), expected) << qPrintable(option.value_or("(none)"));
    }
}

TEST_F(SetupSequence, FailedSendIsACommunicationFailure)
{
    // With the setting job not delivered there is nothing to poll for, so the status count below
    // stays at zero.
    printer->failSends(kIOReturnNotResponding);
    EXPECT_EQ(runSetting(), -1);
    EXPECT_EQ(printer->count(R::SettingStatus), 0);
}

TEST_F(SetupSequence, RefusedValueSendsNoSetting)
{
    // The quote and line break would end the quoted PJL value early and start a new command line.
    // The value is refused before any setting job goes out, not sent in a shortened form.
    setting.deviceInfo().setMacAddress(QStringLiteral("00:11:22:33:44:55\"\r\n@PJL"));
    EXPECT_EQ(runSetting(), -1);
    EXPECT_TRUE(printer->settings().isEmpty());
}

// Lines come in pairs, labels first, and values belong to labels by position: in the LAP and VAP
// pair, 458848.* gets "Home" and 458851.* gets "6". The number put before these lines in a reply
// is their count, here 4.
const QString kScanLines = QStringLiteral("LDEV,458842,458843,Auth,459333,458971.2\r\n"
                                          "VDEV,1,1-13,FFFFF,2,00:11:22:33:44:55\r\n"
                                          "LAP,458848.*,458851.*,459713.*,459714.*\r\n"
                                          "VAP,Home,6,3,4\r\n");

TEST_F(SetupSequence, ScanWaitsWhileTheDeviceIsStillScanning)
{
    // "-1" means still scanning. Three attempts at 20 seconds each give 60 seconds, and the four
    // lines of the last reply give two entries, the device line and the network.
    printer->script(R::ScanResult,
                    {ScriptedPrinter::scanReply("-1\r\n"), ScriptedPrinter::scanReply("-1\r\n"),
                     ScriptedPrinter::scanReply("4\r\n" + kScanLines)});
    // Starts at a value other than 0, so the check below proves that the call wrote it.
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2);
    EXPECT_EQ((*result)[1].toMap().value("458848.*").toString(), "Home");
    EXPECT_EQ(elapsed(), 60s);
    // The scan has to be started by this job before results are asked for, so it must be the first
    // one sent.
    EXPECT_EQ(printer->sent.front(),
              QStringLiteral("\x1B%-12345X@PJL\r\n@PJL DEFAULT OBJQNNET=\"458845:31-3a\"\r\n\x1B%-12345X"));
}

TEST_F(SetupSequence, ScanParsesFivePartialRepliesTogether)
{
    // The reply announces 9 lines but holds 4, so it counts as incomplete and is asked for again.
    // After five attempts the lines received so far are used: one device entry and five times
    // "Home" make 6.
    printer->script(R::ScanResult, {ScriptedPrinter::scanReply("9\r\n" + kScanLines)});
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 6);   // the device line and the same network from each attempt
    EXPECT_EQ(printer->count(R::ScanResult), 5);
}

TEST_F(SetupSequence, ScanGivesNothingForAFailedOrEmptyScan)
{
    // A failed scan, a count of zero and a count that is no number all give no list at all, unlike
    // the empty list of the next test.
    for (const char *reply : {"-2\r\n", "0\r\n", "x\r\n"}) {
        printer->script(R::ScanResult, {ScriptedPrinter::scanReply(QString::fromLatin1(reply))});
        int status = -1;
        EXPECT_FALSE(controller->getWirelessNetworkScanDataArray(status)) << reply;
    }
    printer->script(R::ScanResult, {std::nullopt});
    int status = -1;
    EXPECT_FALSE(controller->getWirelessNetworkScanDataArray(status));
}

TEST_F(SetupSequence, ScanLabelsWithoutSecurityGiveAnEmptyList)
{
    // The count matches the two lines, so the scan itself is complete. The network lacks its
    // security columns and is left out, which leaves a list that exists but is empty.
    printer->script(R::ScanResult, {ScriptedPrinter::scanReply("2\r\nLAP,458848.*\r\nVAP,Home\r\n")});
    int status = -1;
    const auto result = controller->getWirelessNetworkScanDataArray(status);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEmpty());
}

TEST_F(SetupSequence, ScanReportsAFailedRequest)
{
    printer->failSends(kIOReturnNotResponding);
    // Starts at 0, so the error code below can only come from the failed send.
    int status = 0;
    EXPECT_FALSE(controller->getWirelessNetworkScanDataArray(status));
    EXPECT_EQ(status, kIOReturnNotResponding);
    EXPECT_EQ(printer->count(R::ScanResult), 0);
}

}   // namespace
