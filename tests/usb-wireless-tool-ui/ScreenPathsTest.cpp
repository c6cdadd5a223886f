// Whole paths through the tool's real screens, from the network list to the device holding the
// network (result code 1) or to a failure, against the virtual wireless device on the virtual bus.
// The device records every object it received, so each path is checked by what the printer got.
#include "LinkButton.h"
#include "NetworkManagerStandIn.h"
#include "SecretField.h"
#include "ZAVI202Subview.h"
#include "ZAVI301Subview.h"
#include "ZAVI302Subview.h"
#include "ZAVI303Subview.h"
#include "ZAVI304Subview.h"
#include "ZAVI305Subview.h"
#include "ZAVI306Subview.h"
#include "ZAVI401Subview.h"
#include "ZAVI402Subview.h"
#include "ZAVI403Subview.h"
#include "ZAVIMainController.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"
#include "ZaviFixture.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

const QString kModel = QStringLiteral("Fabrikam WL-100");
const QString kMac = QStringLiteral("00:80:92:AB:CD:EF");

QJsonObject network(const QString &ssid, int auth, int enc, const QString &key = {})
{
    return {{"ssid", ssid}, {"auth", auth}, {"enc", enc}, {"key", key},
            {"channel", 6}, {"signal", 3},  {"mode", 1}};
}

class ScreenPaths : public ZaviTest
{
protected:
    // The printer with these networks; `wireless` adds to or replaces the defaults.
    void attachWireless(const QJsonArray &networks, QJsonObject wireless = {})
    {
        wireless["networks"] = networks;
        if (!wireless.contains("device"))
            wireless["device"] = QJsonObject{{"auth", "7D043"}, {"mac", kMac}, {"caCertificates", 1}};
        QJsonObject description = printerDescription("wireless", kModel, "W1", 0x01100000);
        description["wireless"] = wireless;
        device = attach(description);
    }
    // The program as the wireless wizard starts it, up to the end of the network list's first scan.
    // Without `computerNetwork` the computer is on no network the device could take.
    void start(bool computerNetwork = false)
    {
        controller = std::make_unique<ZAVIMainController>(QStringList{
            QStringLiteral("Zavi"), QStringLiteral("-model") + kModel, QStringLiteral("-rocket")});
        QObject::connect(controller.get(), &ZAVIMainController::terminateRequested,
                         [this](int code) { exitCode = code; });
        ASSERT_EQ(controller->init(), std::nullopt);
        window = &controller->windowController()->window();
        list = screen<ZAVI301Subview>("ZAVI301");
        if (!computerNetwork)
            list->setWiFiReader([] { return std::optional<QVariantMap>(); });
        controller->applicationDidFinishLaunching();
        ASSERT_TRUE(waitForScan());
    }
    bool waitForScan()
    {
        return waitFor([this] { return list->progressDialog() == nullptr && !list->tableData().isEmpty(); });
    }

    template <class Screen>
    Screen *screen(const char *code) const
    {
        return static_cast<Screen *>(window->subview(QString::fromLatin1(code)));
    }
    void choose(const QString &ssid)
    {
        for (qsizetype row = 0; row < list->tableData().size(); ++row)
            if (list->tableData().at(row).toMap().value("458848.*").toString() == ssid)
                list->networkTable()->selectRow(int(row));
    }
    // Clicks Next on the current screen after saving its picture; it must lead to `code`.
    void next(const QString &picture, const QString &code)
    {
        saveScreen(window, picture);
        window->mMainWindowNextButton->click();
        EXPECT_TRUE(waitFor([&] { return window->nowCode() == code; })) << window->nowCode().toStdString();
    }
    // Clicks Next on the confirmation screen and waits for the setting's outcome.
    void write(const QString &picture)
    {
        saveScreen(window, picture);
        const qsizetype dialogs = answeredDialogs.size();
        window->mMainWindowNextButton->click();
        ASSERT_TRUE(waitFor([&] {
            return exitCode.has_value() || window->nowCode() == "ZAVI403" || answeredDialogs.size() > dialogs;
        }));
    }
    // From the list to the confirmation screen of the WPA2 network "Home" with this key typed.
    void toConfirmation(const QString &key)
    {
        choose("Home");
        next("ZAVI301", "ZAVI302");
        QTest::keyClicks(screen<ZAVI302Subview>("ZAVI302")->mNetworkKeyInput->lineEdit(), key);
        next("ZAVI302", "ZAVI401");
    }
    QStringList applied() const { return device->reports().filter("wireless setting applied"); }

    std::shared_ptr<VirtualPrinter> device;
    std::unique_ptr<ZAVIMainController> controller;
    ZAVIWindow *window = nullptr;
    ZAVI301Subview *list = nullptr;
    std::optional<int> exitCode;
};

TEST_F(ScreenPaths, OpenNetworkAfterTheAttentionDialog)
{
    attachWireless({network("Home", 19, 4, "passphrase"), network("Open Cafe", 1, 1)});
    start();
    choose("Open Cafe");
    clickInNextDialog("attention", "OK");
    next("ZAVI301-open", "ZAVI401");
    write("ZAVI401-open");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(applied()[0].contains("458881:1 458880:1")) << applied()[0].toStdString();
}

struct PersonalCase
{
    const char *name;
    int auth;
    int enc;
    const char *key;
    const char *sent;   // what the device records of the key
};

void PrintTo(const PersonalCase &c, std::ostream *os)
{
    *os << c.name;
}

class PersonalNetwork : public ScreenPaths, public ::testing::WithParamInterface<PersonalCase>
{};

TEST_P(PersonalNetwork, IsSetUpWithTheTypedKey)
{
    const PersonalCase &c = GetParam();
    attachWireless({network("Other", 19, 4, "otherpass"), network("Home", c.auth, c.enc, c.key)});
    start();
    choose("Home");
    next("ZAVI301", "ZAVI302");
    QTest::keyClicks(screen<ZAVI302Subview>("ZAVI302")->mNetworkKeyInput->lineEdit(),
                     QString::fromLatin1(c.key));
    next("ZAVI302", "ZAVI401");
    write("ZAVI401");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(applied()[0].contains(QString::fromLatin1(c.sent))) << applied()[0].toStdString();
    EXPECT_FALSE(applied()[0].contains(QString::fromLatin1(c.key)));
    EXPECT_TRUE(applied()[0].endsWith("458865:12"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, PersonalNetwork, ::testing::Values(
    PersonalCase{"wpa2", 19, 4, "passphrase", "458890:<secret"},
    PersonalCase{"wepHexadecimal", 1, 2, "0123456789", "458887.1:1 458888.1:1"},
    PersonalCase{"wepCharacters", 2, 2, "abcde", "458887.1:1 458888.1:2"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ScreenPaths, NetworkTypedByHandWithAMethodOfTheSupportMask)
{
    attachWireless({network("Home", 19, 4, "passphrase"), network("Hidden", 18, 4, "hiddenpass")},
                   {{"device", QJsonObject{{"auth", "20003"}, {"mac", kMac}}}});
    start();
    list->advanceButton()->click();
    ASSERT_TRUE(waitFor([&] { return window->nowCode() == "ZAVI306"; }));
    QTest::keyClicks(screen<ZAVI306Subview>("ZAVI306")->mSSIDName, "Hidden");
    next("ZAVI306", "ZAVI303");
    auto *security = screen<ZAVI303Subview>("ZAVI303");
    ASSERT_EQ(security->mAuthMethodList->count(), 3);   // open, shared key, WPA2 personal
    security->mAuthMethodList->setCurrentIndex(2);
    security->onmAuthMethodListClick();
    QTest::keyClicks(security->mNetworkKey->lineEdit(), "hiddenpass");
    next("ZAVI303", "ZAVI401");
    EXPECT_TRUE(screen<ZAVI401Subview>("ZAVI401")->mAuthMethodValue->isVisible());
    write("ZAVI401-advanced");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(applied()[0].contains("458881:18 458880:4"));
    EXPECT_TRUE(applied()[0].endsWith("458865:1"));
    // The advanced path leaves the device's wired side alone.
    EXPECT_TRUE(device->reports().filter("back to wired").isEmpty());
}

struct EnterpriseCase
{
    const char *name;
    int auth;
    int authItem;    // position in the enterprise list
    int innerItem;   // position in the inner list
    int inner;       // the inner method's code
};

void PrintTo(const EnterpriseCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnterpriseNetwork : public ScreenPaths, public ::testing::WithParamInterface<EnterpriseCase>
{};

TEST_P(EnterpriseNetwork, IsSetUpWithInnerMethodAndServerID)
{
    const EnterpriseCase &c = GetParam();
    QJsonObject campus = network("Campus", c.auth, 4);
    campus["user"] = "alice";
    campus["password"] = "wonderland";
    attachWireless({campus});
    start();
    next("ZAVI301", "ZAVI303");
    auto *security = screen<ZAVI303Subview>("ZAVI303");
    security->mAuthMethodList->setCurrentIndex(c.authItem);
    security->onmAuthMethodListClick();
    security->mInnAuthMethodList->setCurrentIndex(c.innerItem);
    security->mEncMethodList->setCurrentIndex(1);   // AES
    next("ZAVI303", "ZAVI304");
    auto *certificates = screen<ZAVI304Subview>("ZAVI304");
    certificates->mServerCerVerificationList->setCurrentIndex(2);
    certificates->onServerCerListClick();
    QTest::keyClicks(certificates->mServerID, "radius.campus");
    next("ZAVI304", "ZAVI305");
    auto *credentials = screen<ZAVI305Subview>("ZAVI305");
    QTest::keyClicks(credentials->mUserID, "alice");
    QTest::keyClicks(credentials->mPassword->lineEdit(), "wonderland");
    next("ZAVI305", "ZAVI401");
    write("ZAVI401-enterprise");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    const QString objects = applied()[0];
    EXPECT_TRUE(objects.contains(QStringLiteral("458881:%1 ").arg(c.auth))) << objects.toStdString();
    EXPECT_TRUE(objects.contains(QStringLiteral("459337:%1").arg(c.inner))) << objects.toStdString();
    EXPECT_TRUE(objects.contains("459339:2")) << objects.toStdString();
    EXPECT_TRUE(objects.contains("459338:")) << objects.toStdString();
    EXPECT_FALSE(objects.contains("wonderland"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Methods, EnterpriseNetwork, ::testing::Values(
    EnterpriseCase{"fastWithGtc", 13, 0, 2, 6},
    EnterpriseCase{"peapWithMsChapV2", 15, 1, 0, 4},
    EnterpriseCase{"ttlsWithPap", 16, 2, 3, 5}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ScreenPaths, ClientCertificateIsSentByTheDevicesIndex)
{
    QJsonObject campus = network("Campus", 17, 4);
    campus["user"] = "alice";
    attachWireless({campus}, {{"certificates", QJsonArray{QJsonObject{{"index", 4}, {"name", "Сертификат"}},
                                                          QJsonObject{{"index", 9}, {"name", "証明書"}}}}});
    start();
    next("ZAVI301", "ZAVI303");
    auto *security = screen<ZAVI303Subview>("ZAVI303");
    ASSERT_EQ(security->mAuthMethodList->count(), 4);
    security->mAuthMethodList->setCurrentIndex(3);   // EAP-TLS
    security->onmAuthMethodListClick();
    security->mEncMethodList->setCurrentIndex(1);   // AES
    next("ZAVI303", "ZAVI304");
    auto *certificates = screen<ZAVI304Subview>("ZAVI304");
    ASSERT_EQ(certificates->mClientCertificateList->count(), 2);
    EXPECT_EQ(certificates->mClientCertificateList->itemText(0), QString::fromUtf8("1.Сертификат"));
    EXPECT_EQ(certificates->mClientCertificateList->itemText(1), QString::fromUtf8("2.証明書"));
    certificates->mClientCertificateList->setCurrentIndex(1);
    next("ZAVI304", "ZAVI305");
    QTest::keyClicks(screen<ZAVI305Subview>("ZAVI305")->mUserID, "alice");
    next("ZAVI305", "ZAVI401");
    write("ZAVI401-certificate");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(window->settingInfo().userSettings().clientCerIndex(), 9);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(applied()[0].contains("459340:9")) << applied()[0].toStdString();
}

TEST_F(ScreenPaths, StaticAddressThroughTheAddressScreenKeepsOneConfirmationInTheHistory)
{
    attachWireless({network("Home", 19, 4, "passphrase")});
    start();
    toConfirmation("passphrase");
    const QStringList before = window->winCodeHistory();
    screen<ZAVI401Subview>("ZAVI401")->mIPChangeButton->click();
    ASSERT_TRUE(waitFor([&] { return window->nowCode() == "ZAVI402"; }));
    auto *address = screen<ZAVI402Subview>("ZAVI402");
    address->mStaticRow->click();
    const char *octets[] = {"192", "168", "1", "300", "255", "255", "255", "0", "192", "168", "1", "1"};
    for (size_t i = 0; i < 12; ++i)
        QTest::keyClicks(address->octetFields()[i], QString::fromLatin1(octets[i]));
    EXPECT_EQ(address->octetFields()[3]->text(), "255");
    next("ZAVI402", "ZAVI401");
    EXPECT_EQ(window->winCodeHistory(), before);
    EXPECT_EQ(screen<ZAVI401Subview>("ZAVI401")->mIPAddressValue->text(),
              "192.168.1.255\n255.255.255.0\n192.168.1.1");
    write("ZAVI401-static");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(
        applied()[0].contains("458970.2:7 458967.2:C0-A8-01-FF 458968.2:FF-FF-FF-00 458969.2:C0-A8-01-01"))
        << applied()[0].toStdString();
}

TEST_F(ScreenPaths, ConfirmationBackReturnsToTheScreenBeforeIt)
{
    attachWireless({network("Home", 19, 4, "passphrase")});
    start();
    toConfirmation("passphrase");
    screen<ZAVI401Subview>("ZAVI401")->mIPChangeButton->click();
    ASSERT_TRUE(waitFor([&] { return window->nowCode() == "ZAVI402"; }));
    next("ZAVI402", "ZAVI401");
    window->mMainWindowBackButton->click();
    EXPECT_EQ(window->nowCode(), "ZAVI302");
    EXPECT_EQ(window->winCodeHistory(), (QStringList{"ZAVI301", "ZAVI302"}));
}

class DeviceFailure : public ScreenPaths
{
protected:
    // The same printer again, now answering as `wireless` says.
    void replaceDevice(const QJsonObject &wireless)
    {
        ASSERT_TRUE(bus().detach(QStringLiteral("wireless")));
        attachWireless({network("Home", 19, 4, "passphrase")}, wireless);
    }
    int scans() const { return int(device->reports().filter("scan requested").size()); }
};

TEST_F(DeviceFailure, UnreachableDeviceKeepsTheConfirmationAndNextWritesAgain)
{
    attachWireless({network("Home", 19, 4, "passphrase")});
    start();
    toConfirmation("passphrase");
    replaceDevice({{"status", QJsonObject{{"silent", true}}}});
    clickInNextDialog("usb-error", "OK");
    write("ZAVI401");
    ASSERT_EQ(answeredDialogs.size(), 1);
    EXPECT_TRUE(answeredDialogs[0].startsWith("The printer cannot be reached"))
        << answeredDialogs[0].toStdString();
    EXPECT_EQ(window->nowCode(), "ZAVI401");
    EXPECT_EQ(exitCode, std::nullopt);
    EXPECT_TRUE(window->mMainWindowNextButton->isEnabled());

    replaceDevice({});
    write("ZAVI401-again");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(applied().size(), 1);
}

TEST_F(DeviceFailure, DeviceWithoutItsWirelessOptionSaysSo)
{
    attachWireless({network("Home", 19, 4, "passphrase")});
    start();
    toConfirmation("passphrase");
    replaceDevice({{"status", QJsonObject{{"silent", true}}}, {"option", "0"}});
    clickInNextDialog("option-error", "OK");
    write("ZAVI401");
    ASSERT_EQ(answeredDialogs.size(), 1);
    EXPECT_TRUE(answeredDialogs[0].contains("wireless LAN is not available"))
        << answeredDialogs[0].toStdString();
    EXPECT_EQ(window->nowCode(), "ZAVI401");
    EXPECT_EQ(exitCode, std::nullopt);
}

class ReportCode : public DeviceFailure, public ::testing::WithParamInterface<int>
{};

TEST_P(ReportCode, IsExplainedOnTheFailureScreen)
{
    const int code = GetParam();
    attachWireless({network("Home", 19, 4, "passphrase")},
                   {{"status", QJsonObject{{"reportCode", QString::number(code)}}}});
    start();
    toConfirmation("wrongpassphrase");
    write("ZAVI401");
    ASSERT_EQ(window->nowCode(), "ZAVI403");
    auto *failure = screen<ZAVI403Subview>("ZAVI403");
    EXPECT_EQ(failure->mText->text(), ZAVIFailureMessage(code, kMac));
    EXPECT_EQ(failure->mText->text().contains(kMac), code == 7);
    EXPECT_EQ(window->mMainWindowNextButton->text(), "Try Again");
    EXPECT_FALSE(window->mMainWindowBackButton->isVisible());
    saveScreen(window, QStringLiteral("ZAVI403-%1").arg(code));
    EXPECT_EQ(device->reports().filter("back to wired").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReportCode, ::testing::Values(3, 4, 5, 6, 7));

TEST_F(DeviceFailure, TryAgainScansAgainAndStartsOver)
{
    attachWireless({network("Home", 19, 4, "passphrase")}, {{"status", QJsonObject{{"reportCode", "4"}}}});
    start();
    toConfirmation("wrongpassphrase");
    write("ZAVI401");
    next("ZAVI403", "ZAVI301");
    EXPECT_EQ(window->mMainWindowNextButton->text(), "Next");
    ASSERT_TRUE(waitFor([&] { return scans() == 2 && list->progressDialog() == nullptr; }));
    EXPECT_EQ(window->settingInfo().userSettings().networkKey(), "");
    toConfirmation("passphrase");
    write("ZAVI401");
    EXPECT_EQ(exitCode, 1);
}

// The computer is on "Home" with the key the printer's network "Home" expects, or another.
class ComputerNetwork : public DeviceFailure
{
protected:
    void startOnComputerNetwork(const QString &computerKey, const QJsonObject &wireless = {})
    {
        const QJsonObject scenario{
            {"networks",
             QJsonArray{QJsonObject{{"ssid", "Home"}, {"security", "wpa2"}, {"key", computerKey}}}},
            {"connections", QJsonArray{QJsonObject{{"ssid", "Home"},
                                                   {"security", "wpa2"},
                                                   {"secret", computerKey},
                                                   {"ipv4", "auto"},
                                                   {"active", true}}}}};
        const QString failure = standIn.start(scenario);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        attachWireless({network("Home", 19, 4, "passphrase"), network("Other", 19, 4, "otherpass")},
                       wireless);
        start(true);
        ASSERT_TRUE(waitFor([&] { return window->nowCode() == "ZAVI202"; }));
    }
    NetworkManagerStandIn standIn;
};

TEST_F(ComputerNetwork, IsGivenToThePrinterAsItIs)
{
    startOnComputerNetwork("passphrase");
    EXPECT_EQ(screen<ZAVI202Subview>("ZAVI202")->mName->text(), "Home");
    EXPECT_FALSE(window->mMainWindowBackButton->isVisible());
    write("ZAVI202");
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(applied().size(), 1);
    EXPECT_TRUE(applied()[0].contains("458881:19 458880:4 458890:<secret 10 bytes>"))
        << applied()[0].toStdString();
}

TEST_F(ComputerNetwork, FailureShowsTheListWithoutScanningAndBackEndsTheTool)
{
    startOnComputerNetwork("notthekey", {{"status", QJsonObject{{"reportCode", "4"}}}});
    write("ZAVI202");
    ASSERT_EQ(window->nowCode(), "ZAVI403");
    next("ZAVI403", "ZAVI301");
    EXPECT_EQ(scans(), 1);
    EXPECT_EQ(list->tableData().size(), 2);
    saveScreen(window, "ZAVI301-again");
    window->mMainWindowBackButton->click();
    EXPECT_EQ(exitCode, 3);
}

TEST_F(ComputerNetwork, AnotherNetworkLeadsToTheListWithoutScanning)
{
    startOnComputerNetwork("passphrase");
    screen<ZAVI202Subview>("ZAVI202")->mChooseAnotherRow->click();
    next("ZAVI202", "ZAVI301");
    EXPECT_EQ(scans(), 1);
    EXPECT_EQ(window->settingInfo().userSettings().ssid(), "");
    choose("Other");
    next("ZAVI301", "ZAVI302");
    window->mMainWindowBackButton->click();
    window->mMainWindowBackButton->click();
    EXPECT_EQ(exitCode, 3);
}

// Records the pages the desktop is asked to open.
class OpenedPages : public QObject
{
    Q_OBJECT
public:
    QStringList files;
public slots:
    void open(const QUrl &url) { files.append(url.toLocalFile()); }
};

TEST_F(ScreenPaths, EveryHelpPageTheScreensOpenIsInTheBundle)
{
    attachWireless({network("Home", 19, 4, "passphrase")});
    start();
    OpenedPages pages;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &pages, "open");
    const char *withHelp[] = {"ZAVI302", "ZAVI303", "ZAVI304", "ZAVI305", "ZAVI306", "ZAVI401", "ZAVI402"};
    for (const char *code : withHelp) {
        window->setNowCode(QString::fromLatin1(code));
        window->showHelp();
    }
    screen<ZAVI302Subview>("ZAVI302")->mHelpButton->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(pages.files.size(), std::size(withHelp) + 1);
    for (const QString &file : pages.files)
        EXPECT_GT(QFileInfo(file).size(), 200) << file.toStdString();
    EXPECT_TRUE(pages.files.last().endsWith("/eng/help_howto_networkkey.html"))
        << pages.files.last().toStdString();
}

}   // namespace

#include "ScreenPathsTest.moc"
