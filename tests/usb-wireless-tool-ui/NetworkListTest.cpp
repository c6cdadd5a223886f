// The network list against the virtual wireless device on the virtual bus, through the main
// controller's scan job: what it lists, what it takes from the device, the attention dialog, the
// USB error and the jump to the computer's own network.
#include "NetworkManagerStandIn.h"
#include "ZAVI301Subview.h"
#include "ZAVI9905Controller.h"
#include "ZAVIMainController.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"
#include "ZaviFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {

using namespace std::chrono_literals;

const QString kModel = QStringLiteral("Fabrikam WL-100");

QJsonObject network(const QString &ssid, int auth, int enc, int signal, int band = 1)
{
    return {{"ssid", ssid}, {"auth", auth},     {"enc", enc},   {"key", "passphrase"},
            {"channel", 6}, {"signal", signal}, {"band", band}, {"mode", 1}};
}

class NetworkList : public ZaviTest
{
protected:
    void attachWireless(const QJsonArray &networks)
    {
        QJsonObject description = printerDescription("wireless", kModel, "W1", 0x01100000);
        description["wireless"] = QJsonObject{
            {"networks", networks},
            {"device", QJsonObject{{"auth", "7D043"}, {"mac", "00:80:92:AB:CD:EF"}, {"caCertificates", 2}}},
            {"certificates", QJsonArray{QJsonObject{{"index", 3}, {"name", "Lab client"}}}}};
        attach(description);
    }
    // The program as Tamsin starts it, up to the network list's first scan; the computer's network
    // is `computer`.
    void start(std::optional<QVariantMap> computer = std::nullopt, bool computersOwnWiFi = false)
    {
        controller = std::make_unique<ZAVIMainController>(QStringList{
            QStringLiteral("Zavi"), QStringLiteral("-model") + kModel, QStringLiteral("-rocket")});
        ASSERT_EQ(controller->init(), std::nullopt);
        window = &controller->windowController()->window();
        for (const char *code : {"ZAVI202", "ZAVI302", "ZAVI303", "ZAVI306", "ZAVI401"})
            window->registerSubview(new StandInScreen(QString::fromLatin1(code), QStringLiteral("ZAVI403")));
        list = static_cast<ZAVI301Subview *>(window->subview(QStringLiteral("ZAVI301")));
        if (!computersOwnWiFi)
            list->setWiFiReader([computer] { return computer; });
        started = clock.now();
        controller->applicationDidFinishLaunching();
    }
    bool waitForScan()
    {
        return waitFor([this] { return list->progressDialog() == nullptr && scanStarted(); });
    }
    bool scanStarted() const { return clock.now() - started >= 10s; }
    QStringList listed() const
    {
        QStringList names;
        for (const QVariant &row : list->tableData())
            names.append(row.toMap().value(QStringLiteral("458848.*")).toString());
        return names;
    }
    QString cell(int row, int column) const
    {
        const QAbstractItemModel *model = list->networkTable()->model();
        return model->data(model->index(row, column)).toString();
    }
    bool hasPicture(int row, int column) const
    {
        const QAbstractItemModel *model = list->networkTable()->model();
        return !model->data(model->index(row, column), Qt::DecorationRole).value<QPixmap>().isNull();
    }
    void choose(int row) { list->networkTable()->selectRow(row); }

    std::unique_ptr<ZAVIMainController> controller;
    ZAVIWindow *window = nullptr;
    ZAVI301Subview *list = nullptr;
    std::chrono::steady_clock::time_point started;
};

TEST_F(NetworkList, ListsTheDevicesNetworksOnceAndTakesItsCapabilities)
{
    attachWireless({network("Home", 19, 4, 4), network("SETUP", 1, 1, 3),
                    network("Caf\xc3\xa9 <Gast>", 1, 1, 0, 2), network("Home", 19, 4, 4),
                    network("Far", 3, 3, 6, 4)});
    start();
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(listed(), (QStringList{"Home", QString::fromUtf8("Caf\xc3\xa9 <Gast>"), "Far"}));
    EXPECT_EQ(cell(0, 3), QStringLiteral("2.4 GHz"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("5 GHz"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("UnKnown"));   // band 4
    EXPECT_TRUE(hasPicture(0, 4));
    EXPECT_TRUE(hasPicture(1, 4));    // level 0
    EXPECT_FALSE(hasPicture(2, 4));   // level 6
    EXPECT_TRUE(hasPicture(0, 0));
    const ZAVIDeviceInfo &device = window->settingInfo().deviceInfo();
    EXPECT_EQ(device.macAddress(), QStringLiteral("00:80:92:AB:CD:EF"));
    EXPECT_EQ(device.supportAuth(), QStringLiteral("7D043"));
    EXPECT_EQ(device.CACerNum(), 2);
    EXPECT_EQ(device.clientIndexs(), QStringList{"3"});
    EXPECT_EQ(device.deviceCerNum(), 1);
    EXPECT_TRUE(window->mMainWindowNextButton->isEnabled());
    EXPECT_TRUE(list->advanceButton()->isEnabled());
    EXPECT_EQ(list->selectedRow(), 0);
    saveScreen(window, QStringLiteral("ZAVI301"));
}

TEST_F(NetworkList, OpenNetworkAsksFirstAndCancelKeepsTheList)
{
    attachWireless({network("Home", 19, 4, 4), network("Open Cafe", 1, 1, 2)});
    start();
    ASSERT_TRUE(waitForScan());
    choose(1);
    clickInNextDialog("attention-cancel", "Cancel");
    window->mMainWindowNextButton->click();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI301"));
    ASSERT_EQ(answeredDialogs.size(), 1);
    EXPECT_TRUE(answeredDialogs[0].contains(QStringLiteral("Open Cafe")));

    clickInNextDialog("attention-ok", "OK");
    window->mMainWindowNextButton->click();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI401"));
    const ZAVIUserSettings &u = window->settingInfo().userSettings();
    EXPECT_EQ(u.ssid(), QStringLiteral("Open Cafe"));
    EXPECT_EQ(u.authentication(), 1);
    EXPECT_EQ(u.encryption(), 1);
    EXPECT_EQ(u.channel(), 6);
    EXPECT_EQ(u.wlanCommMode(), 1);
    EXPECT_TRUE(window->settingInfo().isSimpleWiz());
}

TEST_F(NetworkList, PersonalNetworkGoesOnToItsKey)
{
    attachWireless({network("Home", 19, 4, 4)});
    start();
    ASSERT_TRUE(waitForScan());
    window->mMainWindowNextButton->click();
    EXPECT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
    EXPECT_EQ(window->settingInfo().userSettings().authentication(), 19);
    EXPECT_EQ(window->settingInfo().userSettings().encryption(), 4);
    EXPECT_TRUE(answeredDialogs.isEmpty());
}

TEST_F(NetworkList, AbsentDeviceShowsTheUSBErrorAndRefreshScansAgain)
{
    clickInNextDialog("usb-error", "OK");
    start();
    ASSERT_TRUE(waitFor([this] { return !answeredDialogs.isEmpty() && list->progressDialog() == nullptr; }));
    EXPECT_TRUE(answeredDialogs[0].startsWith(QStringLiteral("The printer cannot be reached")));
    EXPECT_FALSE(window->mMainWindowNextButton->isEnabled());
    EXPECT_FALSE(list->advanceButton()->isEnabled());
    EXPECT_TRUE(list->refreshButton()->isEnabled());
    EXPECT_TRUE(listed().isEmpty());

    attachWireless({network("Home", 19, 4, 4)});
    started = clock.now();
    list->refreshButton()->click();
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(listed(), QStringList{"Home"});
    EXPECT_TRUE(window->mMainWindowNextButton->isEnabled());
    EXPECT_TRUE(list->advanceButton()->isEnabled());
}

TEST_F(NetworkList, DeviceSeeingNoNetworkLeavesNextOffButAdvancedOn)
{
    attachWireless({});
    start();
    ASSERT_TRUE(waitForScan());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(window->mMainWindowNextButton->isEnabled());
    EXPECT_TRUE(list->advanceButton()->isEnabled());
    EXPECT_TRUE(answeredDialogs.isEmpty());
}

TEST_F(NetworkList, ComputersOwnNetworkIsOfferedAfterTheFirstScan)
{
    attachWireless({network("Home", 19, 4, 4), network("Other", 19, 4, 2)});
    start(QVariantMap{{"SSID", "Home"},
                      {"KeyMaterial", "passphrase"},
                      {"Authentication", "WPAWPA2"},
                      {"Encryption", "AES"}});
    ASSERT_TRUE(waitFor([this] { return window->nowCode() == QStringLiteral("ZAVI202"); }));
    EXPECT_EQ(window->winCodeHistory(), (QStringList{"ZAVI301", "ZAVI202"}));
    const ZAVIUserSettings &u = window->settingInfo().userSettings();
    EXPECT_EQ(u.ssid(), QStringLiteral("Home"));
    EXPECT_EQ(u.networkKey(), QStringLiteral("passphrase"));
    EXPECT_EQ(u.authentication(), 19);
    EXPECT_FALSE(list->isReadSuccess());
}

TEST_F(NetworkList, ComputersWiFiFromNetworkManagerIsOfferedToo)
{
    NetworkManagerStandIn standIn;
    const QString failure = standIn.start(QJsonDocument::fromJson(R"({
        "networks": [{"ssid": "Home", "security": "wpa2", "key": "k3y-of-home"}],
        "connections": [{"ssid": "Home", "security": "wpa2", "secret": "k3y-of-home", "active": true}]})")
                                              .object());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    attachWireless({network("Home", 19, 4, 4)});
    start(std::nullopt, true);
    ASSERT_TRUE(waitFor([this] { return window->nowCode() == QStringLiteral("ZAVI202"); }));
    EXPECT_EQ(window->settingInfo().userSettings().ssid(), QStringLiteral("Home"));
    EXPECT_EQ(window->settingInfo().userSettings().networkKey(), QStringLiteral("k3y-of-home"));
}

TEST_F(NetworkList, SettingJobRunsOnACopyAndBringsTheFallbackBack)
{
    QJsonObject home = network("Home", 19, 4, 4);
    home["accepts"] = QJsonObject{{"enc", 3}};   // the device takes the network only with TKIP
    attachWireless({home});
    start();
    ASSERT_TRUE(waitForScan());
    window->mMainWindowNextButton->click();
    ASSERT_EQ(window->nowCode(), QStringLiteral("ZAVI302"));
    ZAVISettingInfo &setting = window->settingInfo();
    setting.userSettings().setNetworkKey(QStringLiteral("passphrase"));
    setting.userSettings().setIsEncMixedMode(true);

    ZAVISubview *confirmation = window->subview(QStringLiteral("ZAVI302"));
    QSignalSpy closeRefused(window, &ZAVIWindow::finished);
    emit confirmation->settingJobRequested(confirmation);
    EXPECT_FALSE(window->close());   // not while the job runs
    auto *screen = static_cast<StandInScreen *>(confirmation);
    ASSERT_TRUE(waitFor([&] { return screen->results.size() == 1; }));
    EXPECT_EQ(screen->results[0], QVariant(0));
    EXPECT_EQ(setting.userSettings().encryption(), 3);
    EXPECT_FALSE(setting.userSettings().isEncMixedMode());
    EXPECT_EQ(closeRefused.size(), 0);
}

TEST_F(NetworkList, ScanWaitsTenSecondsBeforeAskingTheDevice)
{
    attachWireless({network("Home", 19, 4, 4)});
    start();
    ASSERT_TRUE(waitForScan());
    EXPECT_GE(clock.now() - started, 10s);
}

}   // namespace
