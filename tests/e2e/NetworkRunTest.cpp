#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "AvahiEnvironment.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "KOCLogSettingView.h"
#include "ModelListView.h"
#include "Settings.h"
#include "SetupCompleteView.h"
#include "SnmpPeers.h"
#include "VirtualDeviceProcess.h"
#include "ui_ChooseDeviceView.h"
#include "ui_KOCLogSettingView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTest>

// Whole runs of the assistant over wireless LAN against qn-virtual-device as a child process: its
// devices announced through a private avahi-daemon, their agents on loopback addresses of their own.
// What the assistant writes is read back from the device's agent.
namespace {

// One daemon for the whole program: this process's avahi connection stays with the first bus.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// Addresses of their own, so agents of other test programs on this machine's loopback stay apart.
const QString wirelessAddress = QStringLiteral("127.0.88.11");
const QString otherModelAddress = QStringLiteral("127.0.88.12");

QByteArray wirelessDevice(const QString &address, const QByteArray &model,
                          const QByteArray &community = "moorland")
{
    return R"({"name": "nv-wireless", "make": "Norvale", "model": ")" + model +
           R"(", "serial": "E7N880011",
               "network": {"address": ")" +
           address.toLatin1() + R"(", "activeIF": "wireless", "instanceName": "Norvale )" + model +
           R"( Studio",
                           "communities": [")" +
           community + R"("],
                           "services": [{"type": "_pdl-datastream._tcp", "port": 9100}],
                           "settings": {"productResearch": 0, "operationHistory": 0, "cloudService": 0}}})";
}

// A device of the searched model at `addresses` (a JSON array), announcing its printer service as
// "Norvale NV-2450DW NAME".
QByteArray modelDevice(const QByteArray &name, const QByteArray &serial, const QByteArray &addresses,
                       const QByteArray &activeIF, const QByteArray &faults = "{}")
{
    return R"({"name": ")" + name + R"(", "make": "Norvale", "model": "NV-2450DW", "serial": ")" + serial +
           R"(", "network": {"addresses": )" + addresses + R"(, "activeIF": ")" + activeIF +
           R"(", "instanceName": "Norvale NV-2450DW )" + name +
           R"(", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}, "faults": )" + faults + "}";
}

QByteArray configWith(const QByteArray &devices)
{
    return R"({"snmpPort": 16881, "devices": [)" + devices + "]}";
}

class NetworkRun : public WizardTest
{
protected:
    void SetUp() override
    {
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
    }

    // Starts the device process with `count` network devices and points the assistant at their agents.
    void startDevice(const QByteArray &devices, int count = 1)
    {
        const QString failure = process.start(configWith(devices), "dnssd \"", count);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_FALSE(process.snmpPort().isEmpty()) << process.output.toStdString();
        snmpPort = std::make_unique<TestSupport::ScopedEnv>("QN_SNMP_PORT", process.snmpPort());
    }

    void toDeviceScreen(bool allowUsage, int connectionType = ConnectionWirelessLAN)
    {
        ASSERT_NO_FATAL_FAILURE(toConnectionType(allowUsage));
        auto *connection = screen<ConnectionTypeView>();
        ASSERT_TRUE(connection);
        for (int row = 0; row < connection->IFTypeRadioButtonMatrix().buttons().size(); ++row) {
            connection->setChooseButton(row, 0);
            if (connection->chooseDeviceType() == connectionType)
                break;
        }
        if (connectionType != ConnectionWirelessLAN)
            saveScreen(QStringLiteral("ConnectionTypeView-chosen"));
        clickNext();
        ASSERT_EQ(gConnectionType, connectionType);
        ASSERT_TRUE(screen<ChooseDeviceView>());
        saveScreen(QStringLiteral("ChooseDeviceView-searching"));
    }

    VirtualDeviceProcess process;
    std::unique_ptr<TestSupport::ScopedEnv> snmpPort;
};

struct CompletionCase
{
    const char *name;
    bool switchOff;   // the user switches the programme off again on its screen
    friend void PrintTo(const CompletionCase &c, std::ostream *os) { *os << c.name; }
};

class CompletionRun : public NetworkRun, public ::testing::WithParamInterface<CompletionCase>
{};

TEST_P(CompletionRun, FindsTheWirelessDeviceAndWritesProductResearchIntoIt)
{
    const CompletionCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDevice(wirelessDevice(wirelessAddress, "NV-2450DW")));
    const auto value = [&](const QString &oid) {
        return process.get(wirelessAddress, {oid}, QStringLiteral("moorland"));
    };
    ASSERT_EQ(value(SnmpObjects::productResearch), QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(toDeviceScreen(true));

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Studio"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Wireless network"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), wirelessAddress);
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());

    // The device's programme was off: the assistant switches it on and, once the package is
    // installed, shows its screen.
    ASSERT_TRUE(waitFor([&] { return screen<KOCLogSettingView>() != nullptr; }));
    auto *research = screen<KOCLogSettingView>();
    ASSERT_TRUE(research);
    EXPECT_EQ(value(SnmpObjects::productResearch), QStringLiteral("1"));
    EXPECT_EQ(value(SnmpObjects::operationHistory), QStringLiteral("1"));
    EXPECT_EQ(value(SnmpObjects::cloudService), QStringLiteral("1"));
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(installerArguments()) && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("KOCLogSettingView"));
    if (c.switchOff) {
        // Customize, and OK on the disable message: off in the device, the cloud service stays on.
        research->controls().kocLogSettingButton->click();
        ASSERT_TRUE(waitFor([&] { return research->sheet() != nullptr; }, 10000));
        saveScreen(QStringLiteral("KOCLogSettingView-disable"));
        research->sheet()->buttons().first()->click();
        ASSERT_TRUE(
            waitFor([&] { return value(SnmpObjects::operationHistory) == QStringLiteral("0"); }, 10000));
        EXPECT_EQ(value(SnmpObjects::productResearch), QStringLiteral("0"));
        EXPECT_EQ(value(SnmpObjects::cloudService), QStringLiteral("1"));
    }
    clickNext();

    ASSERT_TRUE(screen<SetupCompleteView>());
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    ASSERT_FALSE(urls.opened.isEmpty());
    EXPECT_TRUE(urls.opened.last().toString().endsWith(QStringLiteral("&prod=NV-2450DW&serial=E7N880011")))
        << urls.opened.last().toString().toStdString();
    EXPECT_EQ(terminated, QList<int>{0});
    EXPECT_EQ(value(SnmpObjects::productResearch), c.switchOff ? QStringLiteral("0") : QStringLiteral("1"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Devices, CompletionRun, ::testing::Values(
    CompletionCase{"ResearchOn", false},
    CompletionCase{"ResearchSwitchedOff", true}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// A medium of another brand: the maker's device answers only the OEM community, and is listed only
// when the assistant asks it with that one. The programme is for the brand's own devices: no
// agreement, no product research screen, and the device's settings stay untouched.
TEST_F(NetworkRun, SetsUpADeviceOfAnotherBrandWithTheOemCommunity)
{
    TestSupport::ScopedEnv brand(
        Settings::environmentName(QStringLiteral("QNBrandCompany")).toLatin1().constData(),
        QStringLiteral("Cobalt"));
    ASSERT_NO_FATAL_FAILURE(startDevice(wirelessDevice(wirelessAddress, "NV-2450DW", "cobalty")));
    const auto value = [&](const QString &oid) {
        return process.get(wirelessAddress, {oid}, QStringLiteral("cobalty"));
    };
    ASSERT_EQ(value(SnmpObjects::productResearch), QStringLiteral("0"));
    ASSERT_TRUE(launch());
    auto *models = screen<ModelListView>();
    ASSERT_TRUE(models);
    models->setChoosedModel(QStringLiteral("Norvale NV-2450DW"));
    saveScreen(QStringLiteral("ModelListView"));
    clickNext();
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    connection->setChooseButton(0, 0);
    saveScreen(QStringLiteral("ConnectionTypeView"));
    clickNext();

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    EXPECT_EQ(devices->controls().deviceListView->model()->index(0, 2).data().toString(), wirelessAddress);
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
    ASSERT_TRUE(
        waitFor([&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("SetupCompleteView"));
    EXPECT_EQ(value(SnmpObjects::productResearch), QStringLiteral("0"));
    EXPECT_EQ(value(SnmpObjects::cloudService), QStringLiteral("0"));
    clickNext();
    EXPECT_EQ(terminated, QList<int>{0});
}

// Wired LAN chosen: of a wired and a wireless device of the model only the wired one is listed,
// and the run goes through to the completion screen with the settings written into that device.
TEST_F(NetworkRun, ListsOnlyTheWiredDeviceOverWiredLanAndRunsToCompletion)
{
    ASSERT_NO_FATAL_FAILURE(
        startDevice(modelDevice("Office", "E7N880021", R"(["127.0.88.21"])", "wired") + ", " +
                        modelDevice("Studio", "E7N880022", R"(["127.0.88.22"])", "wireless"),
                    2));
    const auto value = [&](const QString &address, const QString &oid) {
        return process.get(address, {oid}, QStringLiteral("moorland"));
    };
    ASSERT_EQ(value(QStringLiteral("127.0.88.21"), SnmpObjects::productResearch), QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(toDeviceScreen(true, ConnectionWiredLAN));

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    // Both devices are resolved together; give the wireless one its turn before the wait ends.
    QTest::qWait(500);
    runSearchWait(1);
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Office"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Wired network"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("127.0.88.21"));
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
    ASSERT_TRUE(waitFor([&] { return screen<KOCLogSettingView>() != nullptr; }));
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(installerArguments()) && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("KOCLogSettingView"));
    clickNext();
    ASSERT_TRUE(screen<SetupCompleteView>());
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    EXPECT_EQ(terminated, QList<int>{0});
    EXPECT_EQ(value(QStringLiteral("127.0.88.21"), SnmpObjects::productResearch), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("127.0.88.22"), SnmpObjects::productResearch), QStringLiteral("0"));
}

// A device with two addresses whose first never answers SNMP: the interface check goes on to the
// second, and the device is listed under its first address.
TEST_F(NetworkRun, ListsADeviceThatAnswersOnlyOnItsSecondAddressUnderItsFirst)
{
    ASSERT_NO_FATAL_FAILURE(startDevice(modelDevice("Dual", "E7N880031", R"(["127.0.88.31", "127.0.88.32"])",
                                                    "wireless", R"({"noSnmpReplyOn": ["127.0.88.31"]})")));
    ASSERT_NO_FATAL_FAILURE(toDeviceScreen(true));
    auto *devices = screen<ChooseDeviceView>();
    QElapsedTimer clock;
    clock.start();
    // Three attempts of two exchanges at the silent address before the second one is asked; the
    // device is reported (and checked) with its first address alone before both are known.
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 45000));
    std::printf("listed %lld ms after the search started\n", qint64(clock.elapsed()));
    runSearchWait(1);
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Dual"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("127.0.88.31"));
    devices->controls().deviceListView->selectRow(0);
    saveScreen(QStringLiteral("ChooseDeviceView"));
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    saveScreen(QStringLiteral("AppStoreView"));
}

struct NotFoundCase
{
    int tamsinStatus;   // -1: no wizard on the medium
    friend void PrintTo(const NotFoundCase &c, std::ostream *os)
    {
        *os << "Tamsin status " << c.tamsinStatus;
    }
};

class NotFoundRun : public NetworkRun, public ::testing::WithParamInterface<NotFoundCase>
{};

// Only a device of a model the medium does not serve is on the network: the search finds nothing.
TEST_P(NotFoundRun, ShowsTheNotFoundSheetOrStaysWithoutTheWirelessWizard)
{
    const int status = GetParam().tamsinStatus;
    ASSERT_NO_FATAL_FAILURE(startDevice(wirelessDevice(otherModelAddress, "NV-9999X")));
    if (status >= 0)
        installTamsin(status);
    ASSERT_NO_FATAL_FAILURE(toDeviceScreen(false));
    auto *devices = screen<ChooseDeviceView>();

    runSearchWait(10);
    EXPECT_EQ(devices->deviceArrayControllerCnt(), 0);
    ASSERT_TRUE(waitFor([&] { return delegate->window()->isVisible() || !terminated.isEmpty(); }));
    if (status < 0) {
        // Nothing to start: the device screen stays, with no sheet.
        EXPECT_FALSE(QFileInfo::exists(tamsinArguments()));
        EXPECT_TRUE(screen<ChooseDeviceView>());
        EXPECT_FALSE(delegate->isSearchWaitRunning());
        EXPECT_FALSE(delegate->alert());
        EXPECT_TRUE(terminated.isEmpty());
        saveScreen(QStringLiteral("ChooseDeviceView-empty"));
        return;
    }
    // The wizard ran and finished; a second search still finds nothing: the sheet.
    QFile arguments(tamsinArguments());
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), QByteArray("-installer\n"));
    runSearchWait(20);
    ASSERT_TRUE(delegate->alert());
    saveScreen(QStringLiteral("DeviceNotFound"));
    EXPECT_EQ(delegate->alert()->text(), QStringLiteral("Device not found"));
    EXPECT_TRUE(terminated.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Wizard, NotFoundRun, ::testing::Values(NotFoundCase{-1}, NotFoundCase{0}));

}   // namespace
