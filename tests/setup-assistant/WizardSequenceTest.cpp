/*
 * Checks the decisions that lead the setup wizard from one screen to the next, by calling them
 * directly without opening a window. Choices of a screen come back as a WizardStep, which carries
 * a connection code, a connection type and an install flag for the step that follows. Later
 * decisions build on earlier ones: the connection type sets the length of a search round, the
 * rounds set how long the wait lasts, and the devices found by then decide what is shown.
 * SearchWait keeps its state between calls and is driven with made-up times, so nothing here
 * really waits.
 */
#include "WizardSequence.h"

#include "QNDictionaryKeys.h"

#include <gtest/gtest.h>

using namespace WizardSequence;

namespace {

// The defaults describe a plain change of screen. A type of std::nullopt means the step leaves the
// connection type as it is, which is different from naming one.
WizardStep step(WizardScreen screen, int code = 0, std::optional<int> type = std::nullopt,
                bool install = false)
{
    return {screen, code, type, install};
}

// The two names have to agree letter for letter, so a medium whose brand differs only in case does
// not start with the agreement.
TEST(WizardSequence, StartsWithTheAgreementOnlyOnTheBrandsOwnMedium)
{
    EXPECT_TRUE(startsWithAgreement("Norvale", "Norvale"));
    EXPECT_FALSE(startsWithAgreement("Fabrikam", "Norvale"));
    EXPECT_FALSE(startsWithAgreement("norvale", "Norvale"));   // exact comparison
}

struct AgreementCase
{
    int code;
    WizardStep step;
    friend void PrintTo(const AgreementCase &c, std::ostream *os) { *os << "code " << c.code; }
};

class AfterAgreement : public ::testing::TestWithParam<AgreementCase>
{};

// Codes 3 and 24 are handed on to the connection screen, which needs them to know what to offer.
// Code 12 leaves no choice, so that screen is skipped and the step carries code 0.
TEST_P(AfterAgreement, PicksTheScreenByTheCommonCode)
{
    EXPECT_EQ(afterAgreement(GetParam().code), GetParam().step) << GetParam().code;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, AfterAgreement, ::testing::Values(
    AgreementCase{0, step(WizardScreen::ModelList)},
    // USB only: the device screen, the connection type stays USB
    AgreementCase{12, step(WizardScreen::ChooseDevice)},
    AgreementCase{3, step(WizardScreen::ConnectionType, 3)},
    AgreementCase{24, step(WizardScreen::ConnectionType, 24)}));
// clang-format on

struct ModelCase
{
    // U USB, E wired LAN, W wireless LAN, B Bluetooth, O option; null when no model is chosen
    const char *interfaces;
    WizardStep step;
    friend void PrintTo(const ModelCase &c, std::ostream *os)
    {
        *os << (c.interfaces ? c.interfaces : "no model");
    }
};

// A model that offers USB alone, or nothing at all, has no connection to choose and goes straight
// to the device screen with the type set to USB. Bluetooth already counts as a choice, so "UB"
// gets the connection screen with code 11.
class AfterModelList : public ::testing::TestWithParam<ModelCase>
{};

TEST_P(AfterModelList, GoesStraightToUSBForModelsWithoutNetworkOrWireless)
{
    // An empty letter string and a null pointer are different cases: the first is a model with all
    // five flags false, the second is no model at all and takes the code 24 path.
    std::optional<QVariantMap> model;
    if (GetParam().interfaces) {
        // All five keys are always written, true or false, so a row never depends on how a missing
        // key is read.
        const QString letters = QString::fromLatin1(GetParam().interfaces);
        model = QVariantMap{{QNKey::kSupportUSB, letters.contains('U')},
                            {QNKey::kSupportEthernet, letters.contains('E')},
                            {QNKey::kSupportWiFi, letters.contains('W')},
                            {QNKey::kSupportBluetooth, letters.contains('B')},
                            {QNKey::kSupportWiFiOption, letters.contains('O')}};
    }
    EXPECT_EQ(afterModelList(model), GetParam().step);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Models, AfterModelList, ::testing::Values(
    ModelCase{"U", step(WizardScreen::ChooseDevice, 0, ConnectionUSB)},
    ModelCase{"", step(WizardScreen::ChooseDevice, 0, ConnectionUSB)},
    ModelCase{"UEW", step(WizardScreen::ConnectionType, 3)},
    ModelCase{"UB", step(WizardScreen::ConnectionType, 11)},
    ModelCase{"EWB", step(WizardScreen::ConnectionType, 13)},
    // an empty model list has no row to choose: wireless LAN and USB, never a search for ""
    ModelCase{nullptr, step(WizardScreen::ConnectionType, 24)}));
// clang-format on

TEST(WizardSequence, BluetoothStartsThePackageAndStaysOnTheConnectionScreen)
{
    // No screen is named and the install flag is set, so the package starts while the connection
    // screen stays in place.
    EXPECT_EQ(afterConnectionType(ConnectionBluetooth),
              step(WizardScreen::None, 0, ConnectionBluetooth, true));
    // The chosen type must be passed on unchanged, because the device search depends on it.
    for (int type : {ConnectionWirelessLAN, ConnectionWiredLAN, ConnectionUSB, ConnectionWirelessOption})
        EXPECT_EQ(afterConnectionType(type), step(WizardScreen::ChooseDevice, 0, type)) << type;
}

// The fields are the four things known once the package is in, followed by where the wizard goes.
struct InstallCase
{
    bool device;
    const char *modelType;
    bool usb;
    // 0 is off and 1 is on; -1 stands for a setting that could not be read.
    int kocStatus;
    AfterInstall next;
    friend void PrintTo(const InstallCase &c, std::ostream *os)
    {
        *os << c.device << " " << c.modelType << " usb " << c.usb << " status " << c.kocStatus;
    }
};

class AfterPackageInstall : public ::testing::TestWithParam<InstallCase>
{};

// The lack of a device and the model type "LPRT" are decisive and end the setup, even with a
// status of 0. Otherwise only a network device with status 0 is asked about product research. A
// status of 1 or -1 and any USB device move on to the firmware decision.
TEST_P(AfterPackageInstall, FollowsTheDeviceAndItsProgrammeSetting)
{
    const InstallCase &c = GetParam();
    EXPECT_EQ(afterPackageInstall(c.device, QString::fromLatin1(c.modelType), c.usb, c.kocStatus), c.next);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AfterPackageInstall, ::testing::Values(
    InstallCase{false, "PRT", false, 0, AfterInstall::SetupComplete},
    InstallCase{true, "LPRT", false, 0, AfterInstall::SetupComplete},
    InstallCase{true, "PRT", false, 0, AfterInstall::ProductResearch},
    InstallCase{true, "PRT", false, 1, AfterInstall::ChangeViewByFirmUpdate},
    InstallCase{true, "PRT", false, -1, AfterInstall::ChangeViewByFirmUpdate},
    InstallCase{true, "PRT", true, 0, AfterInstall::ChangeViewByFirmUpdate}));
// clang-format on

TEST(WizardSequence, ShowsTheFirmwareScreenOnlyForAnUpdateOnAMediumWithTheTool)
{
    // Both conditions have to hold. The tool without an update address, or an address without the
    // tool, ends at the completion screen.
    EXPECT_EQ(screenByFirmUpdate(true, QStringLiteral("https://fw.invalid/u")), WizardScreen::FirmUpdate);
    EXPECT_EQ(screenByFirmUpdate(false, QStringLiteral("https://fw.invalid/u")), WizardScreen::SetupComplete);
    EXPECT_EQ(screenByFirmUpdate(true, QString(QLatin1String(""))), WizardScreen::SetupComplete);
    EXPECT_EQ(screenByFirmUpdate(true, std::nullopt), WizardScreen::SetupComplete);
}

// Only plain wireless LAN gets the short round; the wireless option does not count as such. A true
// second argument lengthens the wireless LAN round to two seconds as well.
TEST(WizardSequence, SearchRoundsAreOneSecondOverWirelessLANAndTwoOtherwise)
{
    EXPECT_EQ(searchRoundSeconds(ConnectionWirelessLAN, false), 1);
    EXPECT_EQ(searchRoundSeconds(ConnectionUSB, false), 2);
    EXPECT_EQ(searchRoundSeconds(ConnectionWirelessOption, false), 2);
    EXPECT_EQ(searchRoundSeconds(ConnectionWirelessLAN, true), 2);
}

struct OutcomeCase
{
    // Number of devices listed when the wait ended.
    int rows;
    int type;
    // Keeps the wireless wizard from being started over and over while the list stays empty.
    bool tamsinStarted;
    SearchOutcome outcome;
    // Expected from frontAfterSearch, which is not told how many rows there are.
    bool front;
    friend void PrintTo(const OutcomeCase &c, std::ostream *os)
    {
        *os << c.rows << " rows, type " << c.type << ", wizard started " << c.tamsinStarted;
    }
};

class AfterSearchWait : public ::testing::TestWithParam<OutcomeCase>
{};

// Rows are looked at first, so a single device ends the matter for any type. With none, both
// wireless types launch the wizard unless it has already run, and wired LAN and USB go to the
// sheet at once. The front answer is false just for wireless LAN before the wizard has started;
// the wireless option gets true although it launches the wizard too.
TEST_P(AfterSearchWait, StartsTheWirelessWizardOnceThenShowsTheSheet)
{
    const OutcomeCase &c = GetParam();
    EXPECT_EQ(searchOutcome(c.rows, c.type, c.tamsinStarted), c.outcome);
    EXPECT_EQ(frontAfterSearch(c.type, c.tamsinStarted), c.front);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AfterSearchWait, ::testing::Values(
    OutcomeCase{1, ConnectionWirelessLAN, false, SearchOutcome::DevicesListed, false},
    OutcomeCase{0, ConnectionWirelessLAN, false, SearchOutcome::LaunchTamsin, false},
    // back from the wizard with status 0 and still nothing: the sheet, not a second start
    OutcomeCase{0, ConnectionWirelessLAN, true, SearchOutcome::NotFound, true},
    OutcomeCase{0, ConnectionWirelessOption, false, SearchOutcome::LaunchTamsin, true},
    OutcomeCase{0, ConnectionWiredLAN, false, SearchOutcome::NotFound, true},
    OutcomeCase{0, ConnectionUSB, false, SearchOutcome::NotFound, true},
    OutcomeCase{2, ConnectionUSB, false, SearchOutcome::DevicesListed, true}));
// clang-format on

TEST(WizardSequence, TamsinExitStatuses)
{
    // Only 1 and 2 have a meaning of their own; 3 is handled like 0 and leads to another search.
    // That search runs with the wizard marked as started, so an empty result shows the sheet.
    EXPECT_EQ(tamsinExit(1), TamsinExit::Unchanged);
    EXPECT_EQ(tamsinExit(2), TamsinExit::Terminate);
    EXPECT_EQ(tamsinExit(0), TamsinExit::SearchAgain);
    EXPECT_EQ(tamsinExit(3), TamsinExit::SearchAgain);
}

struct ButtonCase
{
    WizardScreen screen;
    // Makes a difference on the agreement screen, where it turns the first state from false into
    // std::nullopt.
    bool scanner;
    // A state may be true, false or std::nullopt, and the comparison keeps the last apart from
    // false, so a table entry must not swap one for the other.
    ButtonStates states;
    friend void PrintTo(const ButtonCase &c, std::ostream *os)
    {
        *os << "screen " << int(c.screen) << " scanner " << c.scanner;
    }
};

class ButtonsOnEntry : public ::testing::TestWithParam<ButtonCase>
{};

TEST_P(ButtonsOnEntry, FollowTheTable)
{
    EXPECT_EQ(buttonsOnEntry(GetParam().screen, GetParam().scanner), GetParam().states)
        << int(GetParam().screen);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, ButtonsOnEntry, ::testing::Values(
    ButtonCase{WizardScreen::LogAgreement, false, {false, true, true, false}},
    ButtonCase{WizardScreen::LogAgreement, true, {std::nullopt, true, true, false}},
    ButtonCase{WizardScreen::ModelList, false, {std::nullopt, true, true, false}},
    ButtonCase{WizardScreen::ConnectionType, false, {std::nullopt, true, true, false}},
    ButtonCase{WizardScreen::ChooseDevice, false, {false, false, true, false}},
    ButtonCase{WizardScreen::AppStore, false, {false, true, true, false}},
    ButtonCase{WizardScreen::KOCLogSetting, false, {std::nullopt, true, true, false}},
    ButtonCase{WizardScreen::SetupComplete, false, {true, true, false, true}}));
// clang-format on

struct WaitCase
{
    // The wait is judged only at multiples of this, and ten of them are the most it can last.
    int roundSeconds;
    int deviceAfterMs;   // -1: none appears
    int overAfterMs;     // when the wait ends
    friend void PrintTo(const WaitCase &c, std::ostream *os)
    {
        *os << c.roundSeconds << " s rounds, device after " << c.deviceAfterMs << " ms";
    }
};

class SearchWaitRounds : public ::testing::TestWithParam<WaitCase>
{};

// A device that appears between two boundaries has to wait for the next one. With rounds of one
// second, a device at 1050 ms misses the check at 1000 and ends the wait at 2000, while one at
// exactly 1000 is still in time. Even a device present from the start does not end a two-second
// round early.
TEST_P(SearchWaitRounds, EndsAtTheFirstRoundBoundaryWithADeviceOrAfterTenRounds)
{
    const WaitCase &c = GetParam();
    SearchWait wait{std::chrono::seconds(c.roundSeconds)};
    // An arbitrary zero point is enough, because the current time is passed to each call and never
    // read from a clock.
    const auto start = std::chrono::steady_clock::time_point{};
    wait.start(start);
    int overAt = -1;
    // Every boundary is a multiple of 50 ms, so the end can be compared exactly. The upper end of
    // 40000 lies beyond the longest expected wait of 30000, so a wait that never ends leaves
    // overAt at -1 and fails instead of hanging.
    for (int ms = 0; ms <= 40000 && overAt < 0; ms += 50) {
        // Once the device has appeared it stays listed for all later calls.
        const int rows = c.deviceAfterMs >= 0 && ms >= c.deviceAfterMs ? 1 : 0;
        if (wait.isOver(start + std::chrono::milliseconds(ms), rows))
            overAt = ms;
    }
    EXPECT_EQ(overAt, c.overAfterMs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Waits, SearchWaitRounds, ::testing::Values(
    WaitCase{1, 300, 1000},
    WaitCase{1, 1000, 1000},
    WaitCase{1, 1050, 2000},
    WaitCase{2, 0, 2000},
    WaitCase{1, -1, 10000},
    WaitCase{2, -1, 20000},
    WaitCase{3, -1, 30000}));
// clang-format on

struct SheetCase
{
    // Empty when no series code is known.
    const char *series;
    int type;
    bool webButton;
    // Compared as a whole, line breaks included, so any change of wording has to be made here too.
    const char *informative;
    friend void PrintTo(const SheetCase &c, std::ostream *os)
    {
        *os << '"' << c.series << "\" type " << c.type;
    }
};

class NotFoundSheetTexts : public ::testing::TestWithParam<SheetCase>
{};

// The headline is the same for every row. For the two LAN rows the series code brings both the web
// button and the sentence about it; for USB the result is the same with and without a code.
TEST_P(NotFoundSheetTexts, DependOnTheSeriesCodeAndTheConnection)
{
    const SheetCase &c = GetParam();
    const NotFoundSheet sheet = notFoundSheet(QString::fromLatin1(c.series), c.type);
    EXPECT_EQ(sheet.message, QStringLiteral("Device not found"));
    EXPECT_EQ(sheet.webButton, c.webButton);
    EXPECT_EQ(sheet.informativeText, QString::fromLatin1(c.informative));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sheets, NotFoundSheetTexts, ::testing::Values(
    SheetCase{"", ConnectionWirelessLAN, false, "No device could be found over the networkPush the gear button"},
    SheetCase{"nv2024", ConnectionWiredLAN, true, "No device could be found over the networkClick \"WEB\" to check the details.Push the gear " "button"},
    SheetCase{"", ConnectionUSB, false, "No device could be found over the network\nClick \"WEB\" to check the details.\n\nPush the gear " "button"},
    SheetCase{"nv2024", ConnectionUSB, false, "No device could be found over the network\nClick \"WEB\" to check the details.\n\nPush the gear " "button"}));
// clang-format on

}   // namespace
