// The agreement file, the log controller and the analytics client against an HTTP server on
// loopback.
#include "AnalyticsValues.h"
#include "HttpSink.h"
#include "KfLogger.h"
#include "PropertyList.h"
#include "QNDictionaryKeys.h"
#include "QNLogAgreement.h"
#include "QNLogController.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every test gets a fresh temporary folder as XDG_DATA_HOME, so the agreement file is created
// there and no answer carries over from one test to the next.
class AgreementFile : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // Must stay below home, because its initializer calls home.path(). Members are destroyed in
    // reverse order, so this one also goes before the folder does.
    TestSupport::ScopedEnv data{"XDG_DATA_HOME", home.path()};
};

TEST_F(AgreementFile, LivesInTheVendorsFolderAndIsCreatedOnAsking)
{
    const QUrl url = QNLogAgreement::instLogAgreementlPlistURL(QStringLiteral("AcmeCorp"));
    // The folder keeps the vendor's capitals while the file name is lowercased: AcmeCorp gives
    // com.AcmeCorp.application, but com.acmecorp.application.log_Agreement.plist.
    EXPECT_EQ(url.toLocalFile(),
              home.filePath("com.AcmeCorp.application/com.acmecorp.application.log_Agreement.plist"));
    // Nothing has been stored at this point, so asking for the URL is enough to create the folder.
    EXPECT_TRUE(QDir(home.filePath("com.AcmeCorp.application")).exists());
}

TEST_F(AgreementFile, AVendorNameNamesOneFolderOnly)
{
    const QString path = QNLogAgreement::instLogAgreementlPlistURL(QStringLiteral("../../x")).toLocalFile();
    if (!path.isEmpty()) {
        // An empty path counts as a refusal and passes. Otherwise section(0, -2) drops the last
        // part of the file's folder, and what remains must be the data home itself, so "../../x"
        // can neither climb out nor add a level.
        EXPECT_EQ(QFileInfo(path).dir().absolutePath().section('/', 0, -2), QDir(home.path()).absolutePath());
    }
}

TEST_F(AgreementFile, StoresAndReadsTheAnswer)
{
    const QString vendor = QStringLiteral("AcmeCorp");
    EXPECT_FALSE(QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac, vendor));   // no file yet
    ASSERT_TRUE(QNLogAgreement::instLogAgreementPlist(true, vendor));
    EXPECT_TRUE(QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac, vendor));
    // The answer is looked up by product name, and a name that the file does not hold reads as no.
    EXPECT_FALSE(QNLogAgreement::logAgrement(QStringLiteral("Other"), vendor));
    const QString path = QNLogAgreement::instLogAgreementlPlistURL(vendor).toLocalFile();
    EXPECT_EQ(PropertyList::readDictionary(path), (QVariantMap{{"OndaraMac", true}}));

    ASSERT_TRUE(QNLogAgreement::instLogAgreementPlist(false, vendor));   // a second run overwrites
    EXPECT_FALSE(QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac, vendor));

    // Content that cannot be parsed reads as no consent, the same result as a missing file.
    TestSupport::writeFile(path, "not a property list");
    EXPECT_FALSE(QNLogAgreement::logAgrement(QNLogAgreement::kOndaraMac, vendor));
}

// Runs the event loop for the given time so that network traffic can arrive. Each pass is capped
// at 10 ms, which keeps the overshoot small, and an argument of 0 returns without processing
// events.
void pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A body that is not a JSON object gives an empty object, so the comparison in the test fails
// instead of the parsing.
QJsonObject bodyOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

TEST(KfLoggerUpload, PostsTheQueuedEventsAsJsonWithPermission)
{
    HttpSink sink;
    // rotateLines is expected back under "configuration" in the body, while the base address is
    // used for sending and must not appear there.
    KfLogger logger({{KfLogger::kBaseUrl, sink.url()}, {"rotateLines", 50}});
    logger.setPermission(true);
    logger.writeLog({{"Installer.OndaraMac.AppStore", "Yes"}});
    logger.writeLog({{"a", 1}});
    logger.forceUpload();
    ASSERT_TRUE(logger.waitForUploads(5000));
    // An assertion rather than an expectation, since the first() calls below need at least one
    // element.
    ASSERT_EQ(sink.bodies.size(), 1);
    EXPECT_TRUE(sink.heads.first().startsWith("POST /collect "));
    EXPECT_TRUE(sink.heads.first().toLower().contains("content-type: application/json"));
    const QJsonObject body = bodyOf(sink.bodies.first());
    // Each writeLog call stays an object of its own, and the array keeps the order in which they
    // were written.
    EXPECT_EQ(body["events"].toArray(),
              (QJsonArray{QJsonObject{{"Installer.OndaraMac.AppStore", "Yes"}}, QJsonObject{{"a", 1}}}));
    EXPECT_EQ(body["configuration"].toObject(), (QJsonObject{{"rotateLines", 50}}));
    EXPECT_TRUE(logger.recordedEvents().isEmpty());   // accepted, so no longer queued
}

// One reason for staying silent: permission and address are the two conditions for an upload, and
// what is printed if the sink sees a connection.
struct NoSendCase
{
    const char *what;
    bool permission;
    bool address;
};

class KfLoggerSilence : public ::testing::TestWithParam<NoSendCase>
{};

TEST_P(KfLoggerSilence, SendsNothingAndKeepsTheEvents)
{
    const auto &c = GetParam();
    HttpSink sink;
    // Without an address the configuration is empty, yet the sink still listens, so both kinds of
    // case are judged by the same connection count.
    KfLogger logger(c.address ? QVariantMap{{KfLogger::kBaseUrl, sink.url()}} : QVariantMap{});
    logger.setPermission(c.permission);
    logger.writeLog({{"k", "v"}});
    logger.forceUpload();
    EXPECT_FALSE(logger.isUploading());
    // No upload is under way to wait for, so 300 ms of event processing gives an unwanted
    // connection time to show up before it is counted.
    pump(300);
    EXPECT_EQ(sink.connections, 0) << c.what;
    EXPECT_EQ(logger.recordedEvents().size(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, KfLoggerSilence, ::testing::Values(
    NoSendCase{"no permission", false, true},
    NoSendCase{"no address", true, false},
    NoSendCase{"neither", false, false}));
// clang-format on

TEST(KfLoggerUpload, KeepsTheEventsTheServerRefused)
{
    HttpSink sink(500);
    KfLogger logger({{KfLogger::kBaseUrl, sink.url()}});
    logger.setPermission(true);
    logger.writeLog({{"k", "v"}});
    logger.forceUpload();
    ASSERT_TRUE(logger.waitForUploads(5000));
    EXPECT_EQ(sink.bodies.size(), 1);
    // The body did reach the server, so an event leaves the queue on an accepting answer and not
    // on being sent.
    EXPECT_EQ(logger.recordedEvents().size(), 1);
}

// The controller is one shared object that outlives each test. It is therefore reset on both sides
// of a test, and the settings it reads are replaced as well.
class LogController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.reset();
        // The deployment address leads to the sink. The development one uses the reserved .invalid
        // domain, which does not resolve, so choosing it cannot reach a real server.
        Settings::instance().setValues(
            {{QNKey::kKFBaseURLDeployPath, sink.url()},
             {QNKey::kKFBaseURLDevelopmentPath, QStringLiteral("http://dev.invalid/")}});
    }
    void TearDown() override
    {
        controller.reset();
        // The stored address belongs to this test's sink, which is about to be destroyed, so it
        // must not remain for later tests.
        Settings::instance().setValues({});
    }

    HttpSink sink;
    QNLogController &controller = QNLogController::sharedController();
};

TEST_F(LogController, ConfigurationAddsOnlyWhatIsMissing)
{
    controller.setIsKFirstBaseURLDeployment(true);
    // With no dictionary set, the result consists of the defaults plus the address picked by the
    // deployment flag.
    EXPECT_EQ(controller.KFirstSetting(),
              (QVariantMap{{"rotateLines", 50}, {"remainHours", 72}, {"qnanalytics.baseUrl", sink.url()}}));
    controller.setIsKFirstBaseURLDeployment(false);
    // The caller's remainHours of 1 wins over the default 72, while rotateLines, which is absent
    // here, is still filled in with 50.
    controller.setKFirstSettingDictionary(QVariantMap{{"remainHours", 1}});
    controller.updateKFirstDictForKey("Installer.OndaraMac.Interface", "LAN");
    EXPECT_EQ(controller.KFirstSetting(), (QVariantMap{{"rotateLines", 50},
                                                       {"remainHours", 1},
                                                       {"qnanalytics.baseUrl", "http://dev.invalid/"},
                                                       {"Installer.OndaraMac.Interface", "LAN"}}));
    EXPECT_EQ(controller.trackingInterval(), 120.0);
}

TEST_F(LogController, CollectsNothingWithoutADictionary)
{
    // Updating a key does not create the dictionary. Until one has been set, the value is dropped.
    controller.updateKFirstDictForKey("Installer.OndaraMac.Interface", "LAN");
    EXPECT_FALSE(controller.KFirstSettingDictionary().has_value());
    controller.sendKFirstEventForKey("k", "v");   // no logger yet: nothing happens
    controller.forceUploadKFirst();
    EXPECT_EQ(controller.kfLogger(), nullptr);
}

TEST_F(LogController, RecordsTheCollectedValuesAndSendsTheOthersAtOnce)
{
    QObject screen;
    controller.setIsKFirstBaseURLDeployment(true);
    // Even an empty dictionary turns collecting on; without it the Interface value below would be
    // lost.
    controller.setKFirstSettingDictionary(QVariantMap{});
    controller.setIsTrackingAllowed(true);
    controller.setupWithAppNameKey("Ondara", &screen);
    // One call splits the values: Interface is stored in the dictionary, and the other two leave
    // together as a single event. The upload is started by record itself, as the test never forces
    // one.
    AnalyticsValues::record(controller, {{"Installer.OndaraMac.Interface", "LAN"},
                                         {"Installer.OndaraMac.AppStore", "Yes"},
                                         {"Installer.kKFFirmUpdateButton.kKFSetupComplete", "Yes"}});
    EXPECT_EQ(controller.KFirstSettingDictionary(), (QVariantMap{{"Installer.OndaraMac.Interface", "LAN"}}));
    controller.kfLogger()->waitForUploads(5000);
    ASSERT_EQ(sink.bodies.size(), 1);
    EXPECT_EQ(bodyOf(sink.bodies.first())["events"].toArray(),
              (QJsonArray{QJsonObject{{"Installer.OndaraMac.AppStore", "Yes"},
                                      {"Installer.kKFFirmUpdateButton.kKFSetupComplete", "Yes"}}}));

    AnalyticsValues::record(controller, {{"Installer.OndaraMac.DeviceDevice", "NV-2450DW"}});
    pump(200);
    EXPECT_EQ(sink.bodies.size(), 1);   // collected values force no upload
}

struct ConsentCase
{
    bool allowed;
    int uploads;
};

// LogController is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LogControllerConsent : public LogController, public ::testing::WithParamInterface<ConsentCase>
{};

TEST_P(LogControllerConsent, UploadsTheWizardsValuesOnlyWithConsent)
{
    const bool allowed = GetParam().allowed;
    QObject screen;
    controller.setIsKFirstBaseURLDeployment(true);
    controller.setKFirstSettingDictionary(QVariantMap{});
    controller.setIsTrackingAllowed(allowed);
    // Collected before any logger exists, as it only needs the dictionary. It is sent further
    // down, after the setup.
    controller.updateKFirstDictForKey("Installer.OndaraMac.Interface", "WiFi");
    controller.setupWithAppNameKey("Ondara", &screen);
    controller.setupWithAppNameKey("Ondara", &screen);   // replaced on every Next
    ASSERT_NE(controller.kfLogger(), nullptr);
    EXPECT_EQ(controller.qnView(), &screen);
    EXPECT_EQ(controller.appNameKey(), "Ondara");
    // The logger takes its permission from the tracking flag, which was set before the setup
    // calls.
    EXPECT_EQ(controller.kfLogger()->permission(), allowed);

    // The dictionary goes out as one event and the single key as another, both in one upload.
    // Defaults such as rotateLines are not in this dictionary, so they do not appear among the
    // events.
    controller.sendKFirstEventWithDictionary(controller.KFirstSettingDictionary());
    controller.sendKFirstEventForKey("Installer.kKFFirmUpdateButton.kKFSetupComplete", "Yes");
    controller.forceUploadKFirst();
    controller.kfLogger()->waitForUploads(5000);
    // With consent the wait above has covered the upload. Without it nothing was started, so time
    // is allowed for a stray connection.
    pump(allowed ? 0 : 300);
    ASSERT_EQ(sink.bodies.size(), GetParam().uploads);
    ASSERT_EQ(sink.connections, GetParam().uploads);
    if (allowed) {
        EXPECT_EQ(bodyOf(sink.bodies.first())["events"].toArray(),
                  (QJsonArray{QJsonObject{{"Installer.OndaraMac.Interface", "WiFi"}},
                              QJsonObject{{"Installer.kKFFirmUpdateButton.kKFSetupComplete", "Yes"}}}));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, LogControllerConsent, ::testing::Values(
    ConsentCase{true, 1},
    ConsentCase{false, 0}));
// clang-format on

}   // namespace
