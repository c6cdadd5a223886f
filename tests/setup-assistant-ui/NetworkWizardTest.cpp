#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "AvahiFixture.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "FirmUpdateView.h"
#include "KOCLogSettingView.h"
#include "LocalHttpServer.h"
#include "QNSNMPController.h"
#include "ScreenTexts.h"
#include "Settings.h"
#include "SetupCompleteView.h"
#include "SnmpPeers.h"
#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"
#include "ui_KOCLogSettingView.h"
#include "ui_MainMenu.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

// The assistant over the network: devices announced by a private avahi-daemon on loopback, their
// interface and settings served by snmpd on 127.0.0.1, and the wireless LAN setup wizard played
// by a script that exits with a chosen status.
namespace {

// Both are made once per suite because starting them for each test would be slow and they keep no
// screen state. They are plain pointers so that SetUpTestSuite and TearDownTestSuite decide when
// the processes live.
AvahiFixture *avahi = nullptr;
Snmpd *agent = nullptr;
// Empty while both servers are up. It is set anew for each suite, so a failure in one does not
// skip the tests of the next.
QString failure;

class NetworkWizard : public WizardTest
{
public:
    // GoogleTest calls this once for NetworkWizard and once more for TamsinStatus, which inherits
    // it. Each suite therefore begins with a fresh agent, but the tests within a suite share one.
    static void SetUpTestSuite()
    {
        avahi = new AvahiFixture;
        failure = avahi->start();
        agent = new Snmpd;
        // The agent is not started when the daemon has failed, so the first reason is the one
        // reported.
        if (failure.isEmpty() && !agent->start())
            failure = QStringLiteral("snmpd did not start: ") + agent->log();
    }
    static void TearDownTestSuite()
    {
        delete agent;
        agent = nullptr;
        delete avahi;
        avahi = nullptr;
    }

protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from here, so neither the assistant nor the agent's port is set up on
        // a machine that lacks the servers.
        if (!failure.isEmpty())
            GTEST_SKIP() << "no private avahi-daemon or snmpd: " << failure.toStdString();
        WizardTest::SetUp();
        // The agent listens on a port of its own, which the assistant learns from this variable.
        // It has to be set before a device is found, since the device is then asked over SNMP.
        snmpPort = std::make_unique<TestSupport::ScopedEnv>("QN_SNMP_PORT", QString::number(agent->port()));
    }

    // On to the device screen over wireless LAN.
    void toDeviceScreen(bool allowUsage)
    {
        // The button has to be chosen before Next, which acts on the choice. The check of
        // gConnectionType confirms that the indexes 0, 0 mean wireless LAN, so a changed button
        // order fails here and not later in a search.
        toConnectionType(allowUsage);
        auto *connection = screen<ConnectionTypeView>();
        ASSERT_TRUE(connection);
        connection->setChooseButton(0, 0);
        clickNext();
        ASSERT_EQ(gConnectionType, ConnectionWirelessLAN);
        ASSERT_TRUE(screen<ChooseDeviceView>());
    }

    // Saves a picture of a window of its own (a dialog or a sheet) beside the screens and expects
    // its texts to be readable.
    void saveWindow(QWidget *window, const QString &name)
    {
        ASSERT_TRUE(window);
        window->adjustSize();
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString dir = TestSupport::binaryPath(
            screenFolder + QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name()));
        QDir().mkpath(dir);
        EXPECT_TRUE(window->grab().save(
            QStringLiteral("%1/%2-%3.png").arg(dir).arg(++shot, 2, 10, QLatin1Char('0')).arg(name)));
        EXPECT_EQ(rawScreenTexts(window), QStringList()) << name.toStdString();
    }

    std::unique_ptr<TestSupport::ScopedEnv> snmpPort;
};

struct TamsinCase
{
    int exitStatus;   // -1: no wizard on the medium
    // Gives the case a readable name in a failure message.
    friend void PrintTo(const TamsinCase &c, std::ostream *os) { *os << "status " << c.exitStatus; }
};

class TamsinStatus : public NetworkWizard, public ::testing::WithParamInterface<TamsinCase>
{};

TEST_P(TamsinStatus, DecidesWhatFollowsAnEmptySearch)
{
    const int status = GetParam().exitStatus;
    if (status >= 0)
        installTamsin(status);
    toDeviceScreen(false);
    auto *devices = screen<ChooseDeviceView>();
    // The wireless wizard's button names the wizard's bundle; without a wizard there is none.
    QPushButton *wizardButton = devices->controls().setupWizardButton;
    EXPECT_EQ(wizardButton->isVisibleTo(devices), status >= 0);
    if (status >= 0) {
        EXPECT_EQ(wizardButton->text(), QStringLiteral("&Tamsin Wireless Setup\u2026"));
    }
    EXPECT_EQ(devices->controls().refreshButton->text(), QStringLiteral("&Refresh"));

    // Ten rounds of one second, then the wizard is started once, the assistant hidden.
    runSearchWait(10);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    EXPECT_FALSE(delegate->window()->isVisible());
    ASSERT_TRUE(waitFor([&] { return delegate->window()->isVisible() || !terminated.isEmpty(); }));
    if (status >= 0) {
        QFile arguments(tamsinArguments());
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        EXPECT_EQ(arguments.readAll(), QByteArray("-installer\n"));
    } else {
        EXPECT_FALSE(QFileInfo::exists(tamsinArguments()));
    }

    switch (status) {
    case 2:
        EXPECT_EQ(terminated, QList<int>{0});
        break;
    case 0:
        // Finished: a second search, and with still no device the sheet instead of a second start.
        EXPECT_TRUE(delegate->isSearchWaitRunning());
        runSearchWait(20);
        ASSERT_TRUE(delegate->alert());
        saveScreen(QStringLiteral("DeviceNotFound"));
        EXPECT_EQ(delegate->alert()->text(), QStringLiteral("Device not found"));
        EXPECT_EQ(delegate->alert()->informativeText(),
                  QStringLiteral(
                      "No printer could be found on the network.\n\nClick \u201cOpen Help Page\u201d to read "
                      "how to connect the printer to your network.\n\nMake sure the printer is switched on "
                      "and connected, then search again with Refresh."));
        EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
        for (QAbstractButton *button : delegate->alert()->buttons())
            if (button->text() == QStringLiteral("Open &Help Page"))
                button->click();
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_EQ(urls.opened.at(0).toString(),
                  QStringLiteral("https://support.norvale.example.invalid/faq/nv2024/en/us/"));
        EXPECT_TRUE(terminated.isEmpty());
        break;
    default:
        // Back from the wizard's first window, or no wizard: the device screen stays as it was.
        EXPECT_TRUE(screen<ChooseDeviceView>());
        EXPECT_FALSE(delegate->isSearchWaitRunning());
        EXPECT_FALSE(delegate->alert());
        EXPECT_TRUE(terminated.isEmpty());
        if (status == 1) {
            // Started by hand from the screen's menu, the wizard runs again; no search runs meanwhile.
            wizardButton->click();
            EXPECT_FALSE(devices->isSearching());
            ASSERT_TRUE(waitFor([&] {
                QFile arguments(tamsinArguments());
                return arguments.open(QIODevice::ReadOnly) && arguments.readAll().count('\n') == 2;
            }));
            ASSERT_TRUE(waitFor([&] { return delegate->window()->isVisible(); }));
            EXPECT_TRUE(screen<ChooseDeviceView>());
        }
        break;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, TamsinStatus, ::testing::Values(
    TamsinCase{1},
    TamsinCase{2},
    TamsinCase{0},
    TamsinCase{-1}));
// clang-format on

TEST_F(NetworkWizard, RunsToCompletionWithANetworkDeviceAndSwitchesTheProgrammeOn)
{
    ASSERT_EQ(agent->get(SnmpObjects::productResearch), QStringLiteral("0"));
    auto printer =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Hall"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                       {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    auto other = avahi->publish(QStringLiteral("Fabrikam F9"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                                {QStringLiteral("usb_MFG=Fabrikam"), QStringLiteral("usb_MDL=F9")});
    ASSERT_TRUE(printer && other);
    toDeviceScreen(true);
    EXPECT_EQ(storedConsent(), true);

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    pumpEvents(300);   // the other model's announcement is refused by the model filter
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Hall"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Wireless network"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("127.0.0.1"));
    // Beside the name, each column shows its texts whole.
    const QTableView *table = devices->controls().deviceListView;
    for (int column = 1; column < rows->columnCount(); ++column)
        EXPECT_GT(table->columnWidth(column),
                  table->fontMetrics().horizontalAdvance(rows->index(0, column).data().toString()))
            << column;
    devices->controls().deviceListView->selectRow(0);
    saveScreen(QStringLiteral("ChooseDeviceView"));

    // Refresh empties the list at once and waits in rounds of three seconds.
    devices->controls().refreshButton->click();
    EXPECT_EQ(devices->deviceArrayControllerCnt(), 0);
    EXPECT_TRUE(delegate->isSearchWaitRunning());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(2);
    EXPECT_TRUE(delegate->isSearchWaitRunning());
    runSearchWait(1);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    devices->controls().deviceListView->selectRow(0);
    clickNext();

    auto *store = screen<AppStoreView>();
    ASSERT_TRUE(store);
    QTest::mouseClick(store->controls().appStoreButton, Qt::LeftButton);
    clickNext();

    // The programme was off: it is switched on and its screen follows the installation.
    ASSERT_TRUE(waitFor([&] { return screen<KOCLogSettingView>() != nullptr; }));
    EXPECT_EQ(gKOCInitStatus, 0);
    EXPECT_EQ(agent->get(SnmpObjects::cloudService), QStringLiteral("1"));
    EXPECT_EQ(agent->get(SnmpObjects::productResearch), QStringLiteral("1"));
    EXPECT_EQ(agent->get(SnmpObjects::operationHistory), QStringLiteral("1"));
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(installerArguments()) && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("KOCLogSettingView"));
    EXPECT_TRUE(delegate->rightButton()->isEnabled());

    // Customize on a device whose programme is on: the disable message, and OK writes it off,
    // leaving the cloud service on.
    auto *research = screen<KOCLogSettingView>();
    // The setting is read on a worker: the screen is busy until the sheet opens.
    research->controls().kocLogSettingButton->click();
    EXPECT_TRUE(research->isBusy());
    ASSERT_TRUE(waitFor([&] { return research->sheet() != nullptr; }, 10000));
    EXPECT_FALSE(research->isBusy());
    EXPECT_EQ(research->sheet()->informativeText(), QStringLiteral("Turn the program off?"));
    EXPECT_EQ(rawScreenTexts(research->sheet()), QStringList());
    research->sheet()->buttons().first()->click();
    ASSERT_TRUE(
        waitFor([&] { return agent->get(SnmpObjects::operationHistory) == QStringLiteral("0"); }, 10000));
    EXPECT_EQ(agent->get(SnmpObjects::productResearch), QStringLiteral("0"));
    EXPECT_EQ(agent->get(SnmpObjects::cloudService), QStringLiteral("1"));

    // The "Printer" menu's window writes the programme on again, even if the user only presses OK.
    QMenu *printerMenu = delegate->menu().printerMenu;
    EXPECT_EQ(printerMenu->title(), QStringLiteral("Settings"));
    // The device is asked on a worker; the item is enabled when it has answered.
    QMetaObject::invokeMethod(printerMenu, "aboutToShow");
    ASSERT_TRUE(waitFor([&] { return delegate->menu().actionProductResearch->isEnabled(); }, 10000));
    delegate->menu().actionProductResearch->trigger();
    EXPECT_TRUE(delegate->KOCWindow()->isVisible());
    EXPECT_TRUE(delegate->KOCWindow()->findChild<KOCLogSettingView *>());
    EXPECT_EQ(rawScreenTexts(delegate->KOCWindow()), QStringList());
    // Sized to its content and centred over the main window.
    EXPECT_EQ(clippedTexts(delegate->KOCWindow()), QStringList());
    EXPECT_LE((delegate->KOCWindow()->geometry().center() - delegate->window()->geometry().center())
                  .manhattanLength(),
              2);
    saveWindow(delegate->KOCWindow(), QStringLiteral("KOCWindow"));
    // Written on a worker as well.
    EXPECT_TRUE(
        waitFor([&] { return agent->get(SnmpObjects::productResearch) == QStringLiteral("1"); }, 10000));
    EXPECT_EQ(agent->get(SnmpObjects::operationHistory), QStringLiteral("1"));
    delegate->okButton()->click();
    EXPECT_FALSE(delegate->KOCWindow()->isVisible());
    clickNext();

    ASSERT_TRUE(screen<SetupCompleteView>());
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    ASSERT_FALSE(urls.opened.isEmpty());
    EXPECT_EQ(urls.opened.last().toString(),
              QStringLiteral(
                  "https://www.norvale.example.invalid/thanks?c=US&lang=en&prod=NV-2450DW&serial=SERIAL-1"));
    EXPECT_EQ(terminated, QList<int>{0});

    // With consent the values collected on the way reach the analytics address.
    ASSERT_TRUE(waitFor([&] { return !analytics.bodies.isEmpty(); }));
    const QByteArray sent = analytics.bodies.join('\n');
    EXPECT_TRUE(sent.contains("\"Installer.OndaraMac.Interface\":\"WiFi\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\"Installer.OndaraMac.DeviceDevice\":\"Norvale NV-2450DW\""))
        << sent.toStdString();
    EXPECT_TRUE(sent.contains("\"Installer.OndaraMac.AppStore\":\"Yes\"")) << sent.toStdString();
}

TEST_F(NetworkWizard, ShowsTheFirmwareScreenWhenTheCheckFindsAnUpdate)
{
    // The device reports its firmware; the update server names a tool for it.
    const QStringList firmware{"MODEL=\"M1\"", "SPEC=\"S1\"", "FIRMID=\"MAIN\"", "FIRMVER=\"1.00\""};
    setSNMPRWCommunityStringForQNAsIs();
    for (int part = 1; part <= firmware.size(); ++part)
        ASSERT_TRUE(QNSNMPController().setDeviceInformationsWithObjectID(
            SnmpObjects::firmware(part), QNInformationTypeString, firmware.at(part - 1),
            QStringLiteral("127.0.0.1")));
    const QString tool = QStringLiteral("http://127.0.0.1:1/tool/Update.zip");
    LocalHttpServer server;
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo><ModelInfo><Name>M1</Name>"
            "<FirmInfo><Id>MAIN</Id><Version>1.00</Version><DisplayVersion>1.10</"
            "DisplayVersion><FirmupdateTool><Jump>" +
                tool.toStdString() + "</Jump></FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>",
            "text/xml");
    });
    ASSERT_TRUE(server.start());
    TestSupport::ScopedEnv firmwareServer(
        Settings::environmentName(QStringLiteral("kQNFirmUpdateCheckControllerServerURL"))
            .toLatin1()
            .constData(),
        server.url(QStringLiteral("/notice")));

    auto printer =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Lab"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                       {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(printer);
    toDeviceScreen(false);
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    devices->controls().deviceListView->selectRow(0);
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    // The check runs on its worker while the app store screen is shown.
    ASSERT_TRUE(waitFor([&] { return delegate->firmUpdateURL() != QString(QLatin1String("")); }, 10000));
    EXPECT_EQ(delegate->firmUpdateURL(), tool);
    QTest::mouseClick(screen<AppStoreView>()->controls().appStoreButton, Qt::LeftButton);
    clickNext();

    // Past the product research screen, shown when an earlier run has not switched it on yet.
    ASSERT_TRUE(waitFor([&] { return screen<AppStoreView>() == nullptr; }));
    if (screen<KOCLogSettingView>())
        clickNext();
    ASSERT_TRUE(waitFor([&] { return screen<FirmUpdateView>() != nullptr; }));
    EXPECT_EQ(screen<FirmUpdateView>()->downloadURL(), tool);
    // The screen names the chosen device and what the device runs against what is offered.
    ASSERT_TRUE(delegate->chosenDevice());
    EXPECT_EQ(screen<FirmUpdateView>()->versionsText(),
              QStringLiteral("Printer: %1\nFirmware MAIN: version 1.00 installed, version 1.10 available")
                  .arg(delegate->chosenDevice()->value(QNDeviceKey::displayName).toString()));
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(installerArguments()) && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("FirmUpdateView"));
    clickNext();
    ASSERT_TRUE(screen<SetupCompleteView>());
    EXPECT_FALSE(delegate->rightButton()->isVisible());
}

// A device whose agent never answers is asked on a worker: the others are listed meanwhile.
TEST_F(NetworkWizard, ListsAnsweringDevicesWhileASilentOneIsStillAsked)
{
    QUdpSocket silentAgent;
    // The socket takes the requests and never answers. With no socket there the system would
    // report the port as closed, and the check could fail at once instead of staying open. It uses
    // the agent's port because the assistant asks every device on that one.
    ASSERT_TRUE(silentAgent.bind(QHostAddress(QStringLiteral("127.0.0.2")), agent->port()));
    auto printer =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Hall"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                       {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(printer);
    toDeviceScreen(false);
    auto *devices = screen<ChooseDeviceView>();
    devices->addQNDevice({{QNDeviceKey::usbMFG, QStringLiteral("Norvale")},
                          {QNDeviceKey::usbMDL, QStringLiteral("NV-2450DW")},
                          {QNDeviceKey::displayName, QStringLiteral("Norvale NV-2450DW Attic")},
                          {QNDeviceKey::ipAddressList, QStringList{QStringLiteral("127.0.0.2")}},
                          {QNDeviceKey::isNetwork, true}});
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    // The answering device is listed while at least one check is still open, which would not
    // happen if devices were asked one after the other on the main thread.
    EXPECT_GE(devices->pendingDeviceChecks(), 1);
    EXPECT_EQ(devices->controls().deviceListView->model()->index(0, 0).data().toString(),
              QStringLiteral("Norvale NV-2450DW Hall"));
    runSearchWait(1);
    // Leaving the screen drops the silent device's check.
    devices->controls().deviceListView->selectRow(0);
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    // Read straight after Next: the check is given up, not waited for. The screen object still
    // exists although another is shown.
    EXPECT_EQ(devices->pendingDeviceChecks(), 0);
}

// The search goes on after its wait: devices announced later are listed, one row at a time, and
// the chosen row stays chosen.
TEST_F(NetworkWizard, FollowsTheDevicesAfterTheSearchWait)
{
    auto hall =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Hall"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                       {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(hall);
    toDeviceScreen(false);
    auto *devices = screen<ChooseDeviceView>();
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    // The spies are made before the first device arrives, so they count both insertions.
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    ASSERT_FALSE(delegate->isSearchWaitRunning());
    // The Hall device is chosen as the only row, row 0, which the next announcement will push
    // down.
    devices->controls().deviceListView->selectRow(0);

    auto annex =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Annex"), QStringLiteral("_pdl-datastream._tcp"),
                       9100, {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(annex);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 2; }, 10000));
    // Annex sorts before Hall, so it takes row 0 and Hall moves to row 1. A choice remembered by
    // row number would now point at the wrong device.
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Annex"));
    ASSERT_TRUE(devices->choosedDevice());
    EXPECT_EQ(devices->choosedDevice()->value(QStringLiteral("device")).toString(),
              QStringLiteral("Norvale NV-2450DW Hall"));
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    // A reset would make the view forget its selection, so devices have to come in as single
    // insertions.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(inserted.count(), 2);
}

// A printer that discovery missed is added by its address: asked over SNMP like the listed ones,
// listed and chosen; one that does not answer is not listed, and a sheet says so.
TEST_F(NetworkWizard, AddsAPrinterByItsAddress)
{
    auto loft =
        avahi->publish(QStringLiteral("Norvale NV-2450DW Loft"), QStringLiteral("_pdl-datastream._tcp"), 9100,
                       {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW"),
                        QStringLiteral("note=Second floor")});
    ASSERT_TRUE(loft);
    toDeviceScreen(false);
    auto *devices = screen<ChooseDeviceView>();
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    // Announcements of earlier tests may still be listed: the rows are found by name.
    const auto rowOf = [&](const QString &name) {
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data().toString() == name)
                return row;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return rowOf(QStringLiteral("Norvale NV-2450DW Loft")) >= 0; }, 10000));
    runSearchWait(1);
    // The note the device announces is its location.
    EXPECT_EQ(rows->index(rowOf(QStringLiteral("Norvale NV-2450DW Loft")), 3).data().toString(),
              QStringLiteral("Second floor"));
    EXPECT_EQ(rows->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Location"));
    const int listed = devices->deviceArrayControllerCnt();

    QTest::mouseClick(devices->controls().addByAddressButton, Qt::LeftButton);
    AddDeviceDialog *dialog = devices->addDeviceDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    for (const char *text : {"127.0.0.1:161", "127.0.0.1;reboot", "http://127.0.0.1/", ""}) {
        dialog->addressField()->setText(QString::fromLatin1(text));
        EXPECT_FALSE(dialog->addButton()->isEnabled()) << text;
    }
    dialog->addressField()->setText(QStringLiteral(" 127.0.0.1 "));
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    saveWindow(dialog, QStringLiteral("AddDeviceDialog"));
    QTest::keyClick(dialog->addressField(), Qt::Key_Return);
    EXPECT_TRUE(devices->isAskingByAddress());
    EXPECT_FALSE(devices->controls().addByAddressButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !devices->isAskingByAddress(); }, 20000));
    ASSERT_EQ(devices->deviceArrayControllerCnt(), listed + 1);
    ASSERT_TRUE(devices->choosedDevice());
    const QVariantMap added = *devices->choosedDevice();
    EXPECT_EQ(added.value(QStringLiteral("device")).toString(), QStringLiteral("Norvale NV-2450DW"));
    EXPECT_EQ(added.value(QStringLiteral("location")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(added.value(QStringLiteral("interface")).toString(), QStringLiteral("Wireless network"));
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(devices->sheet());
    saveScreen(QStringLiteral("ChooseDeviceView-added"));

    // Nothing answers at 127.0.0.3.
    devices->askDeviceByAddress(QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(waitFor([&] { return !devices->isAskingByAddress(); }, 30000));
    EXPECT_EQ(devices->deviceArrayControllerCnt(), listed + 1);
    ASSERT_TRUE(devices->sheet());
    EXPECT_EQ(
        devices->sheet()->informativeText(),
        QStringLiteral("No device answered at 127.0.0.3. Make sure the printer is switched on and connected "
                       "to the network, and check the address."));
    saveWindow(devices->sheet(), QStringLiteral("AddByAddressNoAnswer"));
    devices->sheet()->buttons().first()->click();

    // Leaving the screen while a device is asked drops its answer.
    devices->askDeviceByAddress(QStringLiteral("127.0.0.1"));
    clickNext();
    ASSERT_TRUE(screen<AppStoreView>());
    pumpEvents(300);
    EXPECT_TRUE(screen<AppStoreView>());
}

}   // namespace
