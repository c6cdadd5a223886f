#include "QNUSBWatchedDeviceID.h"
#include "QNWirelessUSBUtility.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"
#include "massStorageController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// The wizard's USB watch on the virtual bus, the device-ID reading behind it, and the release of a
// device's mass-storage mode on volumes in a temporary folder.
namespace {

QByteArray reply(const QByteArray &id)
{
    const int length = id.size() + 2;
    return QByteArray(1, char(length >> 8)) + char(length & 0xFF) + id;
}

struct ParseCase
{
    const char *name;
    QByteArray reply;
    std::optional<QString> model;
    std::optional<QString> matchKey;
};

void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.name;
}

class WatchedDeviceIDParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(WatchedDeviceIDParse, TakesTheFirstMakeAndModel)
{
    const ParseCase &c = GetParam();
    const QNUSBWatchedDeviceID id = QNUSBParseWatchedDeviceID(c.reply);
    EXPECT_EQ(id.model, c.model);
    EXPECT_EQ(id.matchKey, c.matchKey);
}

const QString norvale = QStringLiteral("Norvale");
const QByteArray longModel(256, 'm');

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, WatchedDeviceIDParse, ::testing::Values(
    ParseCase{"make_and_model", reply("MFG:Norvale;CMD:PJL;MDL:NV-100;"), QStringLiteral("NV-100"), QStringLiteral("Norvale NV-100")},
    ParseCase{"first_of_each", reply("MDL:A;MFG:M;MDL:B;MFG:N;"), QStringLiteral("A"), QStringLiteral("M A")},
    ParseCase{"model_only", reply("MDL:NV-100;"), QStringLiteral("NV-100"), std::nullopt},
    ParseCase{"make_only", reply("MFG:Norvale;CMD:PJL;"), std::nullopt, std::nullopt},
    ParseCase{"keys_in_lower_case", reply("mfg:Norvale;mdl:NV-100;"), std::nullopt, std::nullopt},
    ParseCase{"value_ends_at_quote", reply("MFG:Nor\"vale;MDL:NV 1\";"), QStringLiteral("NV 1"), QStringLiteral("Nor NV 1")},
    ParseCase{"value_to_the_end", reply("MFG:Norvale;MDL:NV-100"), QStringLiteral("NV-100"), QStringLiteral("Norvale NV-100")},
    ParseCase{"empty_values", reply("MFG:;MDL:;"), QString(), QStringLiteral(" ")},
    ParseCase{"value_of_256", reply("MFG:X;MDL:" + longModel + ";"), QString::fromLatin1(longModel), "X " + QString::fromLatin1(longModel)},
    ParseCase{"value_past_256", reply("MFG:X;MDL:" + longModel + "m;"), std::nullopt, std::nullopt},
    ParseCase{"keys_inside_the_length_bytes", QByteArray("MDL:X;"), std::nullopt, std::nullopt},
    ParseCase{"length_bytes_only", QByteArray("\0\2", 2), std::nullopt, std::nullopt},
    ParseCase{"nothing", QByteArray(), std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// A folder of mounted volumes, named by the setting for the test.
class Volumes
{
public:
    Volumes() : setting("QN_MASS_STORAGE_VOLUME_FOLDERS", folders()) {}

    QString folder(int index) const { return dir.filePath(QStringLiteral("media%1").arg(index)); }
    QString folders() const { return folder(1) + QLatin1Char(':') + folder(2); }
    // A volume holding the control file with these contents.
    QString addControlFile(int index, const QString &volume,
                           const QByteArray &contents = QByteArray(512, 'x')) const
    {
        const QString path = QStringLiteral("%1/%2/VAVUZO.DER").arg(folder(index), volume);
        QDir().mkpath(QStringLiteral("%1/%2").arg(folder(index), volume));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir dir;
    TestSupport::ScopedEnv setting;
};

TEST(MassStorageRelease, CommandIsZeroButForItsEightBytes)
{
    const QByteArray command = massStorageController::getReleaseCommand();
    ASSERT_EQ(command.size(), 512);
    EXPECT_EQ(command.mid(502, 8).toHex().toStdString(), "1b6961011b695566");
    EXPECT_EQ(command.left(502), QByteArray(502, '\0'));
    EXPECT_EQ(command.right(2), QByteArray(2, '\0'));
}

TEST(MassStorageRelease, VolumeNameDropsEveryVendorWord)
{
    EXPECT_EQ(massStorageController::deleteVendorModelName("Norvale XY-100"), "XY-100");
    EXPECT_EQ(massStorageController::deleteVendorModelName("Norvale Norvale XY-100"), "XY-100");
    EXPECT_EQ(massStorageController::deleteVendorModelName("NorvaleXY-100"), "NorvaleXY-100");
}

TEST(MassStorageRelease, WritesOnlyAControlFileThatIsThere)
{
    const Volumes volumes;
    const QString control = volumes.addControlFile(2, QStringLiteral("XY-100"));
    EXPECT_TRUE(massStorageController::isDetectMassStorageDevice("Norvale XY-100"));
    EXPECT_TRUE(massStorageController::releaseMassStorageMode("Norvale XY-100"));
    EXPECT_EQ(Volumes::contents(control), massStorageController::getReleaseCommand());

    // No volume: nothing is made, and the release counts as done.
    EXPECT_FALSE(massStorageController::isDetectMassStorageDevice("Norvale XY-200"));
    EXPECT_TRUE(massStorageController::releaseMassStorageMode("Norvale XY-200"));
    EXPECT_FALSE(QFileInfo::exists(volumes.folder(1) + QStringLiteral("/XY-200")));
    EXPECT_FALSE(QFileInfo::exists(volumes.folder(2) + QStringLiteral("/XY-200")));
}

TEST(MassStorageRelease, NeverWritesThroughALinkOrIntoAFifo)
{
    const Volumes volumes;
    const QString elsewhere = volumes.addControlFile(1, QStringLiteral("elsewhere"));
    // The control file a link to another file.
    QDir().mkpath(volumes.folder(1) + QStringLiteral("/LINKED"));
    ASSERT_EQ(symlink(qPrintable(elsewhere), qPrintable(volumes.folder(1) + "/LINKED/VAVUZO.DER")), 0);
    EXPECT_FALSE(massStorageController::isDetectMassStorageDevice("Norvale LINKED"));
    EXPECT_TRUE(massStorageController::releaseMassStorageMode("Norvale LINKED"));
    // The volume a link to another folder.
    ASSERT_EQ(
        symlink(qPrintable(volumes.folder(1) + "/elsewhere"), qPrintable(volumes.folder(1) + "/VOLUME")), 0);
    EXPECT_FALSE(massStorageController::releaseMassStorageMode("Norvale VOLUME"));
    EXPECT_EQ(Volumes::contents(elsewhere), QByteArray(512, 'x'));
    // A FIFO in the control file's place holds nobody up.
    QDir().mkpath(volumes.folder(1) + QStringLiteral("/FIFO"));
    ASSERT_EQ(mkfifo(qPrintable(volumes.folder(1) + "/FIFO/VAVUZO.DER"), 0600), 0);
    EXPECT_TRUE(massStorageController::releaseMassStorageMode("Norvale FIFO"));
    // A name that is no volume's name reaches no other folder.
    volumes.addControlFile(1, QStringLiteral("x/.."));
    EXPECT_EQ(massStorageController::massStorageControlFilePath("Norvale .."), QString());
    EXPECT_EQ(massStorageController::massStorageControlFilePath("Norvale a/b"), QString());
}

TEST(MassStorageRelease, StopsAtTheFirstModelThatFails)
{
    const Volumes volumes;
    const QString elsewhere = volumes.addControlFile(1, QStringLiteral("elsewhere"));
    ASSERT_EQ(symlink(qPrintable(volumes.folder(1) + "/elsewhere"), qPrintable(volumes.folder(1) + "/A")), 0);
    const QString b = volumes.addControlFile(1, QStringLiteral("B"));
    EXPECT_FALSE(massStorageController::releaseMassStorageModes({"Norvale A", "Norvale B"}));
    EXPECT_EQ(Volumes::contents(b), QByteArray(512, 'x'));
    EXPECT_TRUE(massStorageController::releaseMassStorageModes({"Norvale B", "Norvale C"}));
    EXPECT_EQ(Volumes::contents(b), massStorageController::getReleaseCommand());
}

// The watch on the virtual bus, with the model list of a medium.
class WirelessUSBWatch : public VirtualBusTest
{
protected:
    std::shared_ptr<VirtualPrinter> attachDevice(const QString &name, const QString &deviceID,
                                                 int vendor = 0x0D2B, int product = 0x0101,
                                                 uint32_t location = 0x14100000)
    {
        QJsonObject description = printerDescription(name, QStringLiteral("NV-100"), name, location);
        description["deviceID"] = deviceID;
        description["vendorID"] = vendor;
        description["productID"] = product;
        return attach(description);
    }

    const QStringList models{QStringLiteral("Norvale NV-50"), QStringLiteral("Norvale NV-100")};
};

TEST_F(WirelessUSBWatch, AnnouncesADeviceOfTheListAlsoWhenAlreadyAttached)
{
    attachDevice("present", "MFG:Norvale;MDL:NV-100;CMD:PJL;");
    QNWirelessUSBUtility watch;
    QSignalSpy online(&watch, &QNWirelessUSBUtility::usbTargetDeviceOnline);
    ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
    EXPECT_TRUE(online.isEmpty());   // from the event loop, not inside the call
    ASSERT_TRUE(waitFor([&] { return !online.isEmpty(); }));
    pumpEvents(100);
    ASSERT_EQ(online.size(), 1);   // reported by the enumeration and the hot-plug start alike
    EXPECT_EQ(online.first().first().toString(), "NV-100");
}

TEST_F(WirelessUSBWatch, IgnoresDevicesOutsideTheListWithoutAModelOrOfTheExcludedVendor)
{
    const Volumes volumes;   // no volumes: a device without a model releases nothing
    QNWirelessUSBUtility watch;
    QSignalSpy online(&watch, &QNWirelessUSBUtility::usbTargetDeviceOnline);
    ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
    attachDevice("other", "MFG:Norvale;MDL:NV-900;", 0x0D2B, 0x0101, 0x14100000);
    attachDevice("case", "MFG:norvale;MDL:NV-100;", 0x0D2B, 0x0101, 0x14200000);
    attachDevice("nomodel", "MFG:Norvale;CMD:PJL;", 0x0D2B, 0x0101, 0x14300000);
    attachDevice("nomake", "MDL:NV-100;", 0x0D2B, 0x0101, 0x14400000);
    attachDevice("excluded", "MFG:Norvale;MDL:NV-100;", 0x05AC, 0x0101, 0x14500000);
    pumpEvents(300);
    EXPECT_TRUE(online.isEmpty());
    // The watch is still on: a device of the list is announced.
    attachDevice("mine", "MFG:Norvale;MDL:NV-50;", 0x0D2B, 0x0101, 0x14600000);
    ASSERT_TRUE(waitFor([&] { return !online.isEmpty(); }));
    EXPECT_EQ(online.first().first().toString(), "NV-50");
}

TEST_F(WirelessUSBWatch, UnplugStopsMonitoringUntilItIsStartedAgain)
{
    QNWirelessUSBUtility watch;
    QSignalSpy online(&watch, &QNWirelessUSBUtility::usbTargetDeviceOnline);
    QSignalSpy offline(&watch, &QNWirelessUSBUtility::usbTargetDeviceOffline);
    ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
    attachDevice("a", "MFG:Norvale;MDL:NV-100;");
    ASSERT_TRUE(waitFor([&] { return online.size() == 1; }));
    attachDevice("unwatched", "MFG:Norvale;MDL:NV-900;", 0x0D2B, 0x0101, 0x14200000);
    bus().detach("unwatched");
    pumpEvents(200);
    EXPECT_TRUE(offline.isEmpty());

    bus().detach("a");
    ASSERT_TRUE(waitFor([&] { return offline.size() == 1; }));
    EXPECT_FALSE(watch.isMonitoring());
    bus().attach("a");
    pumpEvents(300);
    EXPECT_EQ(online.size(), 1);

    ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
    ASSERT_TRUE(waitFor([&] { return online.size() == 2; }));
}

TEST_F(WirelessUSBWatch, ReleasesTheMassStorageModeOfADeviceWithoutAModel)
{
    const Volumes volumes;
    const QString control = volumes.addControlFile(1, QStringLiteral("NV-100"));
    const QString untouched = volumes.addControlFile(1, QStringLiteral("NV-900"));
    {
        QNWirelessUSBUtility watch;
        QSignalSpy online(&watch, &QNWirelessUSBUtility::usbTargetDeviceOnline);
        ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
        attachDevice("storage", "MFG:Norvale;", 0x0D2B, QNWirelessUSBUtility::massStorageProductID);
        ASSERT_TRUE(waitFor(
            [&] { return Volumes::contents(control) == massStorageController::getReleaseCommand(); }));
        EXPECT_TRUE(online.isEmpty());
        EXPECT_GE(clock.now().time_since_epoch(), QNWirelessUSBUtility::massStorageReleaseDelay);
    }
    EXPECT_EQ(Volumes::contents(untouched), QByteArray(512, 'x'));
}

TEST_F(WirelessUSBWatch, AnotherProductWithoutAModelReleasesNothing)
{
    const Volumes volumes;
    const QString control = volumes.addControlFile(1, QStringLiteral("NV-100"));
    {
        QNWirelessUSBUtility watch;
        ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
        attachDevice("storage", "MFG:Norvale;", 0x0D2B, 0x2066);
        pumpEvents(300);
    }
    EXPECT_EQ(Volumes::contents(control), QByteArray(512, 'x'));
}

std::atomic<int> ownInterrupts{0};

TEST_F(WirelessUSBWatch, InterruptStopsMonitoringAndNotTheProcess)
{
    struct sigaction own
    {
    }, before{};
    own.sa_handler = [](int) { ++ownInterrupts; };
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &own, &before), 0);

    QNWirelessUSBUtility watch;
    QSignalSpy online(&watch, &QNWirelessUSBUtility::usbTargetDeviceOnline);
    ASSERT_EQ(watch.startMonitoringUSBDevice(models), 0);
    ASSERT_EQ(raise(SIGINT), 0);
    ASSERT_TRUE(waitFor([&] { return !watch.isMonitoring(); }));
    EXPECT_EQ(ownInterrupts.load(), 0);
    attachDevice("late", "MFG:Norvale;MDL:NV-100;");
    pumpEvents(300);
    EXPECT_TRUE(online.isEmpty());

    // Once monitoring has stopped, the interrupt signal is handled as before.
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_EQ(ownInterrupts.load(), 1);
    sigaction(SIGINT, &before, nullptr);
}

}   // namespace
