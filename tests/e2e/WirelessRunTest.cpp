#include "WirelessRun.h"

#include "AssistantState.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "SetupCompleteView.h"
#include "VirtualDeviceProcess.h"
#include "WizardFixture.h"
#include "ui_ChooseDeviceView.h"

#include <QElapsedTimer>
#include <QThread>
#include <thread>

// Whole runs of the wireless path through the computer's network: the assistant starting the
// wizard, the wizard's failures and the device's panel.
namespace {

// The assistant in this process finds no device, starts the real wireless wizard from the medium,
// and lists the device the wizard set up.
class AssistantRun : public WizardTest
{
protected:
    void SetUp() override
    {
        if (const QString reason = skipReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
        TestSupport::copyFolder(TestSupport::binaryPath(QStringLiteral("media/sample/Tools/Tamsin.app")),
                                medium() + QStringLiteral("/Tools/Tamsin.app"));
        ASSERT_EQ(wizard.start(), QString());
    }

    WizardOnScreen wizard;
    NetworkManagerStandIn standIn;
};

TEST_F(AssistantRun, StartsTheWizardWhichHandsTheComputersNetworkToTheDevice)
{
    ASSERT_EQ(standIn.start(computer(kComputerOnlyNetwork)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    TestSupport::ScopedEnv snmpPort("QN_SNMP_PORT", nv.snmpPort());

    // The user's hand on the wizard, while the assistant waits for it to end: the computer's
    // network is kept.
    std::atomic<bool> kept = false;
    std::jthread user([&] {
        // The assistant first searches the network and then starts the wizard.
        if (wizard.window(60000).isEmpty())
            return;
        wizard.savePicture(QStringLiteral("AssistantRun"), QStringLiteral("WA300"));
        kept = wizard.press(kNextButton);
    });

    ASSERT_NO_FATAL_FAILURE(toConnectionType(false));
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    connection->setChooseButton(0, 0);
    clickNext();
    ASSERT_EQ(gConnectionType, ConnectionWirelessLAN);
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // Nothing on the network yet: the wizard is started and the assistant waits for it.
    runSearchWait(15);
    EXPECT_EQ(devices->deviceArrayControllerCnt(), 0);
    ASSERT_TRUE(waitFor([&] { return !delegate->window()->isVisible(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return delegate->window()->isVisible(); }, 90000));
    user.join();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << nv.output.constData();
    EXPECT_TRUE(standIn.events().contains(QStringLiteral("activate Home network")))
        << standIn.events().join('\n').toStdString();

    // The wizard ended with 0: the assistant searches again and lists the device now announced.
    devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 20000))
        << nv.output.constData();
    runSearchWait(2);
    ASSERT_EQ(devices->deviceArrayControllerCnt(), 1);
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW Study"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("127.0.117.62"));
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
    ASSERT_TRUE(waitFor(
        [&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }, 20000));
    saveScreen(QStringLiteral("SetupCompleteView-wireless"));
    clickNext();
    EXPECT_EQ(terminated, QList<int>{0});
}

// Cancel asks whether to leave the set-up: continuing keeps the page, exiting ends the wizard
// with status 2 without the computer having left its network.
TEST_F(WizardRun, CancelAsksAndContinuesOrExits)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    picture(QStringLiteral("WA300"));
    ASSERT_TRUE(wizard.press(kCancelButton));
    picture(QStringLiteral("WA4001"));
    ASSERT_TRUE(wizard.answerExitSetup(false));
    EXPECT_EQ(exitStatus(2), -1) << "the wizard ended on Continue";
    ASSERT_TRUE(pollUntil([&] { return wizard.display.windows(kWizardTitle).size() == 1; }, 5000));
    picture(QStringLiteral("WA300-continued"));

    ASSERT_TRUE(wizard.press(kCancelButton));
    ASSERT_TRUE(wizard.answerExitSetup(true));
    EXPECT_EQ(exitStatus(10), 2);
    EXPECT_FALSE(standIn.events().join('\n').contains(QStringLiteral("join")))
        << standIn.events().join('\n').toStdString();
}

// The device's set-up service refuses the network: the failure page, then the way over another
// method; the computer is back on its own network.
TEST_F(WizardRun, ShowsTheFailureWhenTheDeviceRefusesTheNetwork)
{
    ASSERT_EQ(standIn.start(computer(kComputerOnlyNetwork)), QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(
        nv.start(device(R"(, "success": {"connect.ap": 0})"), "nv: setup https://192.168.118.1:443/", 1),
        QString());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    ASSERT_TRUE(wizard.press(kNextButton));
    QElapsedTimer timer;
    timer.start();
    // The search's progress sheet opens over the window, with no window manager to keep it there.
    ASSERT_TRUE(pollUntil([&] { return wizard.display.windows(kWizardTitle).size() >= 2; }, 10000));
    QThread::msleep(500);
    EXPECT_TRUE(wizard.sheetShownOverWindow());
    picture(QStringLiteral("WA501"));
    ASSERT_TRUE(wizard.waitForSheetsToEnd(100)) << nv.output.constData();
    std::printf("the failure page %lld ms after Next\n", qint64(timer.elapsed()));
    picture(QStringLiteral("WA5100"));
    EXPECT_EQ(exitStatus(0), -1);
    EXPECT_TRUE(nv.waitForOutput("nv: setup connect.ap", 1)) << nv.output.constData();
    EXPECT_FALSE(nv.output.contains("nv: setup complete")) << nv.output.constData();
    ASSERT_NO_FATAL_FAILURE(expectComputerAtHome());

    // Next offers the USB cable instead; a USB cable chosen enables Next.
    ASSERT_TRUE(wizard.press(kNextButton));
    ASSERT_TRUE(wizard.choose(kFirstChoiceY));
    picture(QStringLiteral("SW_USB"));
    ASSERT_TRUE(wizard.press(kCancelButton));
    ASSERT_TRUE(wizard.answerExitSetup(true));
    EXPECT_EQ(exitStatus(10), 2);
}

// Panel mode: the computer's own connection does not reach the device; its set-up network opens
// only once the user has enabled the set-up mode on its panel, as the page asks. The device gets
// the home network and the wizard ends with 0.
TEST_F(WizardRun, ReachesTheDeviceOnceTheSetupModeIsEnabledOnItsPanel)
{
    ASSERT_EQ(
        standIn.start(computer(R"(, {"ssid": "SETUP-ab_x1WA1234", "security": "open", "visible": false})")),
        QString());
    VirtualDeviceProcess nv;
    ASSERT_EQ(nv.start(device(), "nv: setup https://192.168.118.1:443/", 1), QString());
    ASSERT_NO_FATAL_FAILURE(announceInSetupMode());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    ASSERT_TRUE(wizard.press(kNextButton));
    QElapsedTimer timer;
    timer.start();
    // The search on the computer's connection finds nothing: the page of the panel's set-up mode.
    ASSERT_TRUE(wizard.waitForSheetsToEnd(60));
    std::printf("the set-up mode page %lld ms after Next\n", qint64(timer.elapsed()));
    picture(QStringLiteral("WA410"));
    EXPECT_EQ(exitStatus(0), -1);
    EXPECT_FALSE(nv.output.contains("connect.ap")) << nv.output.constData();

    ASSERT_TRUE(standIn.showNetwork(QStringLiteral("SETUP-ab_x1WA1234")));
    ASSERT_TRUE(nv.waitForOutput("nv: setup received ssid \"Home\" key length 10", 1))
        << nv.output.constData();
    // Set up, the device leaves its set-up network and announces itself on the home network.
    AvahiFixture::withdraw(setupAnnouncement);
    EXPECT_EQ(exitStatus(40), 0);
    std::printf("the wizard's end %lld ms after Next\n", qint64(timer.elapsed()));
    EXPECT_TRUE(standIn.events().contains(QStringLiteral("join SETUP-ab_x1WA1234 key-length 0")))
        << standIn.events().join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectComputerAtHome());
}

}   // namespace
