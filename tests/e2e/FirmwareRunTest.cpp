#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "FirmUpdateView.h"
#include "FirmwareImages.h"
#include "Settings.h"
#include "SetupCompleteView.h"
#include "UsbBackend.h"
#include "VirtualDeviceProcess.h"
#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// The firmware offer over USB, end to end: the printer on qn-virtual-device's bus reports its
// firmware over PJL, the program's firmware server answers the assistant's request and serves the
// tool image, signed by a throw-away maker key, and the assistant downloads, checks and installs
// it. One printer per case, each with the firmware server's faults of its case; the server tells
// them apart by the firmware version their requests name.
namespace {

struct FirmwareCase
{
    const char *name;
    const char *faults;   // the device's "faults" object
    enum Outcome
    {
        Installed,      // offered, downloaded, checked and handed to the installer
        NoOffer,        // the check ends without an offer; the firmware screen is skipped
        NotInstalled,   // offered, but the tool fails to arrive whole; the failure sheet
    } outcome;
    bool heldBeyondTheWait = false;   // the answer comes later than the check waits
};

// clang-format off
const FirmwareCase cases[] = {
    {"Sound", "{}", FirmwareCase::Installed},
    {"SlowButInTime", R"({"firmwareDelayMs": 400})", FirmwareCase::Installed},
    {"TooSlow", R"({"firmwareDelayMs": 60000})", FirmwareCase::NoOffer, true},
    {"ServerError", R"({"firmwareBroken": "serverError"})", FirmwareCase::NoOffer},
    {"BadAnswer", R"({"firmwareBroken": "badAnswer"})", FirmwareCase::NoOffer},
    {"CutTool", R"({"firmwareBroken": "cutTool"})", FirmwareCase::NotInstalled},
    {"CorruptTool", R"({"firmwareBroken": "corruptTool"})", FirmwareCase::NotInstalled},
};
// clang-format on

const QByteArray toolPackage = "NV-2450DW firmware tool 2.00";

QByteArray deviceName(int index)
{
    return "nv2450-" + QByteArray(cases[index].name);
}

// Every case's printer, detached until its case attaches it.
QByteArray configuration(const QString &toolFile)
{
    QJsonArray devices;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString n = QString::number(i);
        const QString serial = QStringLiteral("E7N8800") + n;
        devices.append(QJsonObject{
            {"name", QString::fromLatin1(deviceName(i))},
            {"make", "Norvale"},
            {"model", "NV-2450DW"},
            {"serial", serial},
            {"attached", false},
            {"vendorID", "0x0D2B"},
            {"productID", "0x0101"},
            {"locationID", QStringLiteral("0x1430000") + n},
            {"deviceID", QStringLiteral("MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;SN:%1;").arg(serial)},
            {"firmware",
             QJsonObject{{"spec", "NV2450DW-EU"},
                         {"parts", QJsonArray{QJsonObject{{"id", "MAIN"}, {"version", "1.0" + n}}}}}},
            {"faults", QJsonDocument::fromJson(cases[i].faults).object()}});
    }
    const QJsonObject server{{"tool", "/tools/NV-2450DW-firmware.dmg"}, {"toolFile", toolFile}};
    return QJsonDocument(QJsonObject{{"firmwareServer", server}, {"devices", devices}}).toJson();
}

VirtualDeviceProcess *device = nullptr;
FirmwareImages *images = nullptr;
QTemporaryDir *toolFolder = nullptr;
QString deviceFailure;
QString firmwareServerURL;

// The USB backend connects once, to the socket named when it is first used: the device process's
// bus, named before any test's fixture sets up its in-process one.
class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        images = new FirmwareImages;
        toolFolder = new QTemporaryDir;
        const QByteArray image = images->image(FirmwareImages::Signature::Maker, toolPackage);
        if (!images->ready() || image.isEmpty()) {
            deviceFailure = QStringLiteral("no signed tool image (gpg)");
            return;
        }
        const QString toolFile =
            TestSupport::writeFile(toolFolder->filePath(QStringLiteral("tool.dmg")), image);
        device = new VirtualDeviceProcess;
        deviceFailure = device->start(configuration(toolFile), "firmware server ", 1, {.withUsb = true});
        if (!deviceFailure.isEmpty())
            return;
        for (const QByteArray &line : device->output.split('\n'))
            if (line.startsWith("qn-virtual-device: firmware server "))
                firmwareServerURL = QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        qputenv("QN_USB_VIRTUAL_BUS", device->usbSocket().toLocal8Bit());
        UsbBackend::instance();
    }
    void TearDown() override
    {
        delete device;
        device = nullptr;
        delete images;
        images = nullptr;
        delete toolFolder;
        toolFolder = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment *const deviceEnvironment =
    ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

QByteArray envName(const char *key)
{
    return Settings::environmentName(QString::fromLatin1(key)).toLatin1();
}

class FirmwareRun : public WizardTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(deviceFailure.isEmpty()) << deviceFailure.toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
        // Downloads, the keyring of the maker's throw-away key, the firmware server of the device
        // process, and an installer that records every package it is handed.
        home = std::make_unique<TestSupport::ScopedEnv>("HOME", folder.filePath(QStringLiteral("home")));
        keyring = std::make_unique<TestSupport::ScopedEnv>(envName("FirmUpdateSigningKeyring").constData(),
                                                           images->makerKeyring());
        firmwareServer.reset();
        firmwareServer = std::make_unique<TestSupport::ScopedEnv>(
            envName("kQNFirmUpdateCheckControllerServerURL").constData(), firmwareServerURL);
        const QString recorder = TestSupport::writeFile(
            folder.filePath(QStringLiteral("record-installer.sh")),
            "printf '%s\\n' \"$1\" >> '" + installerCalls().toUtf8() + "'\n" +
                "case \"$1\" in */Update.deb) cat \"$1\" >> '" + installerCalls().toUtf8() + "'; echo >> '" +
                installerCalls().toUtf8() + "' ;; esac\n");
        installer.reset();
        installer = std::make_unique<TestSupport::ScopedEnv>(envName("InstallerCommand").constData(),
                                                             QStringLiteral("/bin/sh ") + recorder);
        ASSERT_TRUE(device->control("attach " + deviceName(GetParam())));
    }
    void TearDown() override
    {
        WizardTest::TearDown();
        if (device) {
            EXPECT_TRUE(device->control("detach " + deviceName(GetParam())));
            EXPECT_TRUE(waitFor([] { return UsbBackend::instance().devices().empty(); }));
        }
    }

    QString installerCalls() const { return folder.filePath(QStringLiteral("installer-calls")); }
    QStringList installed() const
    {
        QFile file(installerCalls());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString toolAddress() const
    {
        return QUrl(firmwareServerURL)
            .resolved(QUrl(QStringLiteral("/tools/NV-2450DW-firmware.dmg")))
            .toString();
    }

    std::unique_ptr<TestSupport::ScopedEnv> home, keyring;
};

TEST_P(FirmwareRun, OffersDownloadsAndInstallsOnlyASoundTool)
{
    const FirmwareCase &c = cases[GetParam()];
    ASSERT_NO_FATAL_FAILURE(toConnectionType(false));
    screen<ConnectionTypeView>()->setChooseButton(2, 0);
    clickNext();
    ASSERT_EQ(gConnectionType, ConnectionUSB);
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    runSearchWait(2);
    devices->controls().deviceListView->selectRow(0);
    const int requests = device->output.count("firmware request for NV-2450DW");
    clickNext();

    // The check asks the device over PJL and the server over HTTP while the app store screen shows.
    auto *store = screen<AppStoreView>();
    ASSERT_TRUE(store);
    if (c.heldBeyondTheWait) {
        ASSERT_TRUE(device->waitForOutput("firmware request for NV-2450DW", requests + 1));
        // The check waits four seconds for the answer the server still holds back.
        clock.advance(std::chrono::seconds(4));
    }
    ASSERT_TRUE(waitFor([&] { return delegate->firmUpdateURL() != QString(QLatin1String("")); }, 10000));
    EXPECT_TRUE(device->waitForOutput("firmware request for NV-2450DW", requests + 1));
    if (c.outcome == FirmwareCase::NoOffer) {
        EXPECT_EQ(delegate->firmUpdateURL(), std::nullopt);
    } else {
        EXPECT_EQ(delegate->firmUpdateURL(), toolAddress());
    }
    saveScreen(QStringLiteral("AppStoreView"));
    QTest::mouseClick(store->controls().appStoreButton, Qt::LeftButton);
    clickNext();

    // The driver package goes to the installer first.
    ASSERT_TRUE(waitFor([&] { return !installed().isEmpty(); }));
    EXPECT_TRUE(installed().first().endsWith(QStringLiteral("/norvale-nv-driver_1.0.0_all.deb")));
    if (c.outcome == FirmwareCase::NoOffer) {
        ASSERT_TRUE(waitFor([&] { return screen<SetupCompleteView>() != nullptr; }));
    } else {
        ASSERT_TRUE(waitFor([&] { return screen<FirmUpdateView>() != nullptr; }));
        auto *firmware = screen<FirmUpdateView>();
        EXPECT_EQ(firmware->downloadURL(), toolAddress());
        saveScreen(QStringLiteral("FirmUpdateView"));
        QTest::mouseClick(firmware->supportButton(), Qt::LeftButton);
        EXPECT_FALSE(delegate->rightMostButton()->isEnabled());   // no Next while downloading
        if (c.outcome == FirmwareCase::Installed) {
            ASSERT_TRUE(waitFor([&] { return delegate->rightMostButton()->isEnabled(); }, 15000));
            EXPECT_FALSE(firmware->failureSheet());
            EXPECT_FALSE(firmware->downloadProgress()->isVisible());
            EXPECT_FALSE(firmware->supportButton()->isEnabled());
            // The package of the image, in the folder it was unpacked to, with the signed contents.
            ASSERT_EQ(installed().size(), 3) << installed().join('\n').toStdString();
            EXPECT_TRUE(installed().at(1).endsWith(QStringLiteral("/Update.deb")));
            EXPECT_FALSE(QFileInfo::exists(installed().at(1)));   // the unpacked image is gone again
            EXPECT_EQ(installed().at(2), QString::fromUtf8(toolPackage));
            EXPECT_TRUE(
                QFileInfo(folder.filePath(QStringLiteral("home/Downloads/NV-2450DW-firmware.dmg"))).isFile());
            saveScreen(QStringLiteral("FirmUpdateView-installed"));
        } else {
            ASSERT_TRUE(waitFor([&] { return firmware->failureSheet() != nullptr; }, 15000));
            saveScreen(QStringLiteral("FirmUpdateView-failed"));
            firmware->failureSheet()->buttons().first()->click();
            ASSERT_TRUE(waitFor([&] { return firmware->failureSheet() == nullptr; }));
            EXPECT_TRUE(firmware->supportButton()->isEnabled());   // the user may try again or go on
            EXPECT_EQ(installed().size(), 1) << installed().join('\n').toStdString();
        }
        clickNext();
    }

    ASSERT_TRUE(screen<SetupCompleteView>());
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    EXPECT_EQ(terminated, QList<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, FirmwareRun, ::testing::Range(0, int(std::size(cases))),
                         [](const auto &info) { return std::string(cases[info.param].name); });

}   // namespace
