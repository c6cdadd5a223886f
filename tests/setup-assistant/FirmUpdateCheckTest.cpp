/*
 * Tests the firmware update check against local servers. The check gathers the device's firmware
 * information, probes the server with a GET, posts the information as XML to where the probe
 * ended, and returns the Jump text of the answer. No value means that the check failed, an empty
 * string that no tool is offered; the status is 3 after a failed probe and 4 after a failed POST.
 * Most tests take the information from a switch file, while the last ones read it over SNMP and
 * over a virtual USB bus. Handlers have to be scripted before startServer, which starts the server
 * and passes its address on through an environment variable.
 */
#include "Clock.h"
#include "CurrentLocale.h"
#include "LocalHttpServer.h"
#include "PropertyList.h"
#include "QNDevice.h"
#include "QNDeviceFirmInfoGetter.h"
#include "QNFirmUpdateCheckController.h"
#include "QNSNMPController.h"
#include "QNXMLConverter.h"
#include "Settings.h"
#include "SnmpPeers.h"
#include "SystemVersion.h"
#include "TestSupport.h"
#include "VirtualBusFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using TestSupport::ScopedEnv;

// Gives the environment variable that stands for a settings key. The tests steer the check through
// such variables and need no other access to its settings.
QByteArray envName(const char *key)
{
    return Settings::environmentName(QString::fromLatin1(key)).toLatin1();
}

// A null text leaves out the whole FirmupdateTool element, which is the answer for "no tool".
// Other text goes in unescaped, so it must hold no characters that are special in XML.
QByteArray answerNaming(const QString &jump)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo><ModelInfo><Name>M1</Name>"
           "<Description>Printer</Description><FirmInfo><Id>MAIN</Id><Version>1.00</Version>"
           "<DisplayVersion>1.10</DisplayVersion>" +
           (jump.isNull() ? QByteArray()
                          : "<FirmupdateTool><Jump>" + jump.toUtf8() + "</Jump></FirmupdateTool>") +
           "</FirmInfo></ModelInfo></ResponseInfo>";
}

// Serves as the input of the server tests and as the expected result of the SNMP and USB tests, so
// the sources must agree on its shape. The strings of those devices name no OrderNumber and no
// DisplayLevel; these two entries are filled in while the information is read.
const QVariantMap deviceFirmInfo{
    {"RequestInfo",
     QVariantMap{
         {"DisplayLevel", "0"},
         {"ModelInfo",
          QVariantMap{{"Name", "M1"},
                      {"Spec", "S1"},
                      {"OrderNumber", "ORDER_1"},
                      {"FirmInfo", QVariantList{QVariantMap{{"Id", "MAIN"}, {"Version", "1.00"}},
                                                QVariantMap{{"Id", "SUB"}, {"Version", "2.00"}}}}}}}}};

// The request as the server reads it back.
QVariantMap requestOf(const QByteArray &body)
{
    // A body that cannot be parsed gives an empty map, so a test fails on its comparison and not
    // on a missing value.
    return QNXMLConverter::copyDictWithData(body).value_or(QVariant()).toMap().value("RequestInfo").toMap();
}

// The system version, the locale and the server's address for every check of a test.
class FirmUpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed because both values go into the request: this one appears there as M11_2 and the
        // German locale as DE.
        SystemVersion::setOverride("11.2");
        CurrentLocale::set(QLocale(QLocale::German, QLocale::Germany));
    }
    // After the handlers are scripted; the check's server address follows the port.
    bool startServer()
    {
        // The port is known only after the start, so the address can't be set earlier.
        if (!server.start())
            return false;
        // Held by a pointer because the variable is set in the middle of a test but has to last
        // until the fixture ends.
        serverURL = std::make_unique<ScopedEnv>(envName("kQNFirmUpdateCheckControllerServerURL").constData(),
                                                server.url("/notice"));
        return true;
    }
    void TearDown() override
    {
        SystemVersion::setOverride({});
        CurrentLocale::reset();
    }
    // The device information comes from the test switch file.
    void useDummyFirmInfo(const QVariantMap &info)
    {
        // Written as a property list into the fixture's temporary folder; the check finds it
        // through the variable set below.
        const QString path = folder.filePath("firminfo.plist");
        ASSERT_TRUE(PropertyList::writeFile(path, info));
        dummyFile = std::make_unique<ScopedEnv>(envName("dummyFirmInfoFile").constData(), path);
    }

    // Members are destroyed in reverse order, so both variables go before the server and the
    // folder they point to.
    QTemporaryDir folder;
    LocalHttpServer server;
    std::unique_ptr<ScopedEnv> serverURL;
    std::unique_ptr<ScopedEnv> dummyFile;
};

struct ServerCase
{
    const char *name;
    int probeStatus;    // 302 redirects to /final
    int answerStatus;   // 307 redirects to /elsewhere
    QByteArray answer;
    // Keeps failure and "no tool" apart: no value for the first, an empty string for the second.
    // In the last row only the second model names a tool and the expected text is empty, as only
    // the first model counts.
    std::optional<QString> expected;
    int status;
    // The path shows whether the POST went to the configured address or to where the probe was
    // redirected.
    const char *postPath;   // nullptr: no POST
};

class FirmUpdateServerCases : public FirmUpdateCheck, public ::testing::WithParamInterface<ServerCase>
{};

TEST_P(FirmUpdateServerCases, OffersOnlyWhatTheServerNames)
{
    const ServerCase &c = GetParam();
    useDummyFirmInfo(deviceFirmInfo);
    // The handlers refer to the parameter, which lives as long as the test.
    server.on("GET", "/notice", [&](const httplib::Request &, httplib::Response &response) {
        response.status = c.probeStatus;
        if (c.probeStatus == 302)
            response.set_header("Location", "/final");
    });
    server.on("GET", "/final",
              [](const httplib::Request &, httplib::Response &response) { response.status = 200; });
    for (const char *path : {"/notice", "/final", "/elsewhere"})
        server.on("POST", path, [&](const httplib::Request &request, httplib::Response &response) {
            // /elsewhere would answer 200 with the tool, so a POST that followed the redirection
            // would show in the result as well as in the number of requests.
            response.status = request.path == "/elsewhere" ? 200 : c.answerStatus;
            if (response.status == 307)
                response.set_header("Location", "/elsewhere");
            response.set_content(c.answer.toStdString(), "text/xml");
        });
    ASSERT_TRUE(startServer());

    QNFirmUpdateCheckController controller;
    EXPECT_EQ(controller.getNewFirmUpdateToolPath({}), c.expected) << c.name;
    EXPECT_EQ(controller.mStatus(), c.status) << c.name;
    const auto posts = server.requests("POST");
    if (!c.postPath) {
        EXPECT_TRUE(posts.isEmpty()) << c.name;
    } else {
        // Exactly one: a POST answered with 307 is not repeated at the new address, although a
        // redirected probe is followed.
        ASSERT_EQ(posts.size(), 1) << c.name;
        EXPECT_EQ(posts.first().path, c.postPath) << c.name;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, FirmUpdateServerCases, ::testing::Values(
    ServerCase{"a tool is named", 200, 200, answerNaming("http://127.0.0.1:1/tool/Update.zip"), QString("http://127.0.0.1:1/tool/Update.zip"), 0, "/notice"},
    ServerCase{"no tool", 200, 200, answerNaming(QString()), QString(""), 0, "/notice"},
    ServerCase{"the probe is redirected", 302, 200, answerNaming("http://h/t.zip"), QString("http://h/t.zip"), 0, "/final"},
    ServerCase{"404 probe", 404, 200, answerNaming("http://h/t.zip"), std::nullopt, 3, nullptr},
    ServerCase{"500 probe", 500, 200, answerNaming("http://h/t.zip"), std::nullopt, 3, nullptr},
    ServerCase{"500 answer", 200, 500, answerNaming("http://h/t.zip"), std::nullopt, 4, "/notice"},
    ServerCase{"the answer is redirected", 200, 307, answerNaming("http://h/t.zip"), std::nullopt, 4, "/notice"},
    ServerCase{"the redirected probe's answer is redirected", 302, 307, answerNaming("http://h/t.zip"), std::nullopt, 4, "/final"},
    ServerCase{"an answer that is not XML", 200, 200, "<html", std::nullopt, 0, "/notice"},
    ServerCase{"the first model has no firmware part", 200, 200, "<ResponseInfo><ModelInfo><Name>M0</Name></ModelInfo><ModelInfo><Name>M1</Name><FirmInfo>" "<FirmupdateTool><Jump>http://h/t.zip</Jump></FirmupdateTool></FirmInfo></ModelInfo></" "ResponseInfo>", QString(""), 0, "/notice"}),
    [](const auto &info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST_F(FirmUpdateCheck, AProbeRedirectedInALoopFailsAfterAFewHops)
{
    useDummyFirmInfo(deviceFirmInfo);
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &response) {
        response.status = 302;
        // Points back to itself, so only a limit on redirections can end the probe.
        response.set_header("Location", "/notice");
    });
    ASSERT_TRUE(startServer());
    QNFirmUpdateCheckController controller;
    EXPECT_EQ(controller.getNewFirmUpdateToolPath({}), std::nullopt);
    EXPECT_EQ(controller.mStatus(), 3);
    // An upper bound and not the exact number of hops, which may change without breaking this
    // test.
    EXPECT_LE(server.requests("GET").size(), 10);
    EXPECT_TRUE(server.requests("POST").isEmpty());
}

// From https the probe follows a redirection to https, never one to http: the http server hears
// nothing and the check fails as an unreachable server.
TEST_F(FirmUpdateCheck, AnHttpsProbeIsNotRedirectedToHttp)
{
    useDummyFirmInfo(deviceFirmInfo);
    LocalHttpServer secure(LocalHttpServer::Scheme::Https);
    // Both servers can serve the target, so a redirection to http that was followed would succeed
    // and be noticed, where a missing page would fail just like the expected refusal.
    for (LocalHttpServer *peer : {&server, &secure}) {
        peer->on("GET", "/final", [](const httplib::Request &, httplib::Response &) {});
        peer->on("POST", "/final", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(answerNaming("http://h/t.zip").toStdString(), "text/xml");
        });
    }
    const auto redirectTo = [](LocalHttpServer *target) {
        // The address is put together when a request arrives. That is why these handlers can be
        // registered before the servers have their ports.
        return [target](const httplib::Request &, httplib::Response &response) {
            response.status = 302;
            response.set_header("Location", target->url("/final").toStdString());
        };
    };
    secure.on("GET", "/to/https", redirectTo(&secure));
    secure.on("GET", "/to/http", redirectTo(&server));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(secure.start());
    // Must live until the last check is done. Without trust in this certificate the https probe
    // would fail before any redirection took place.
    const TrustedCertificate trust(secure.certificate());
    struct Case
    {
        const char *path;
        std::optional<QString> expected;
        int status;
    };
    for (const Case &c :
         {Case{"/to/https", QString("http://h/t.zip"), 0}, Case{"/to/http", std::nullopt, 3}}) {
        // Set anew in each round, so both cases use the same secure server with a different
        // starting path.
        ScopedEnv url(envName("kQNFirmUpdateCheckControllerServerURL").constData(), secure.url(c.path));
        QNFirmUpdateCheckController controller;
        EXPECT_EQ(controller.getNewFirmUpdateToolPath({}), c.expected) << c.path;
        EXPECT_EQ(controller.mStatus(), c.status) << c.path;
    }
    EXPECT_TRUE(server.requests().isEmpty());
    const auto posts = secure.requests("POST");
    // Two checks ran, but only the one that stayed on https got as far as its POST.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().path, "/final");
}

TEST_F(FirmUpdateCheck, PostsTheRequestWithSystemLocaleAndFirmwareParts)
{
    useDummyFirmInfo(deviceFirmInfo);
    // An empty handler is enough for the probe: the status stays at the default of 200.
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(answerNaming(QString()).toStdString(), "text/xml");
    });
    ASSERT_TRUE(startServer());
    QNFirmUpdateCheckController controller;
    EXPECT_EQ(controller.getNewFirmUpdateToolPath({}), "");

    const auto gets = server.requests("GET");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_TRUE(gets.first().body.isEmpty());
    const auto posts = server.requests("POST");
    ASSERT_EQ(posts.size(), 1);
    const LocalHttpServer::Request &post = posts.first();
    EXPECT_EQ(post.headers.value("content-type"), "application/x-www-form-urlencoded");
    // values() returns every header of that name, so this fails on a repeated length as well as on
    // a wrong one.
    EXPECT_EQ(post.headers.values("content-length"), QList<QByteArray>{QByteArray::number(post.body.size())});
    EXPECT_TRUE(post.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo>"));
    EXPECT_FALSE(post.body.contains('\n'));
    // The request is the device information plus three entries; comparing the complete map also
    // catches an entry that should not be there.
    QVariantMap expected = deviceFirmInfo.value("RequestInfo").toMap();
    expected.insert("FirmupdateToolSetting", QVariantMap{{"OsInfo", QVariantMap{{"Version", "M11_2"}}}});
    // Stands at the top level of the request, apart from the versions of the firmware parts.
    expected.insert("Version", "3.0");
    expected.insert("Locale", "DE");
    EXPECT_EQ(requestOf(post.body), expected);
    // The controller keeps the request after the check, byte for byte as the server received it.
    EXPECT_EQ(controller.requestXML(), post.body);
    EXPECT_EQ(controller.requestInfo().type(), "RequestInfo");
    EXPECT_EQ(controller.requestInfo().valueOfModelInfoAtIndex(0, "Name"), QVariant("M1"));
}

TEST_F(FirmUpdateCheck, TheTestServerSwitchChoosesTheTestServer)
{
    useDummyFirmInfo(deviceFirmInfo);
    const QString switchFile = TestSupport::writeFile(folder.filePath("enable"), "");
    ScopedEnv enable(envName("enableTestServer").constData(), switchFile);
    // Only this path gets handlers. startServer still sets the normal address, which ends in
    // /notice, so a check that ignored the switch would find no tool.
    const std::string path = QNFirmUpdateCheckController::kTestServerPath.toStdString();
    server.on("GET", path, [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", path, [](const httplib::Request &, httplib::Response &response) {
        response.set_content(answerNaming("http://h/t.zip").toStdString(), "text/xml");
    });
    ASSERT_TRUE(startServer());
    // Holds the server's address without a path; the check adds the path of the test server
    // itself.
    ScopedEnv testServer(envName("kQNFirmUpdateCheckControllerTestServerURL").constData(), server.url(""));
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath({}), "http://h/t.zip");
}

TEST_F(FirmUpdateCheck, RunsOnAWorkerThread)
{
    useDummyFirmInfo(deviceFirmInfo);
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(answerNaming("http://h/t.zip").toStdString(), "text/xml");
    });
    ASSERT_TRUE(startServer());
    std::optional<QString> result;
    // The thread runs just this function and no event loop of its own, so the check has to do its
    // waiting by itself.
    std::unique_ptr<QThread> check(
        QThread::create([&] { result = QNFirmUpdateCheckController().getNewFirmUpdateToolPath({}); }));
    check->start();
    // A successful wait means that the thread has finished, so its result can be read here without
    // a lock.
    ASSERT_TRUE(check->wait(10000));
    EXPECT_EQ(result, "http://h/t.zip");
}

TEST_F(FirmUpdateCheck, AnAnswerAfterFourSecondsOffersNothing)
{
    useDummyFirmInfo(deviceFirmInfo);
    // Atomic because the test sets it while the handler reads it on a thread of the server.
    std::atomic<bool> release{false};
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [&](const httplib::Request &, httplib::Response &response) {
        QElapsedTimer held;
        held.start();
        // Holds the answer back for at most 3 seconds of real time, so the handler ends even if
        // the flag is never set.
        while (!release && held.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.set_content(answerNaming("http://h/t.zip").toStdString(), "text/xml");
    });
    ASSERT_TRUE(startServer());
    ManualClock clock;
    Clock::setCurrent(&clock);
    // The answer is still held when five seconds have passed on the check's clock.
    QTimer::singleShot(200, [&] { clock.advance(std::chrono::seconds(5)); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath({}), std::nullopt);
    // Less than the 3 seconds of the hold, which shows that the check gave up by its own clock and
    // did not wait for the answer.
    EXPECT_LT(elapsed.elapsed(), 2000);
    Clock::setCurrent(nullptr);
    // Lets the handler go now instead of after its full 3 seconds.
    release = true;
}

TEST_F(FirmUpdateCheck, AnUnreachableOrNonHttpServerGivesStatusThree)
{
    useDummyFirmInfo(deviceFirmInfo);
    // None of these addresses leads to a web server, and the fixture's own server is not started.
    // Each has to fail in the same way as a refused probe.
    for (const QString &address : {QStringLiteral("http://127.0.0.1:%1/notice").arg(freeUdpPort()),
                                   QStringLiteral("file:///etc/passwd"), QString()}) {
        ScopedEnv url(envName("kQNFirmUpdateCheckControllerServerURL").constData(), address);
        QNFirmUpdateCheckController controller;
        EXPECT_EQ(controller.getNewFirmUpdateToolPath({}), std::nullopt) << address.toStdString();
        EXPECT_EQ(controller.mStatus(), 3) << address.toStdString();
    }
}

TEST_F(FirmUpdateCheck, NoDeviceInformationAsksNoServer)
{
    // A network device without an address and an empty switch file.
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath({{"is Network", true}}), std::nullopt);
    // Here the information can be read but is empty, and the check has to stop just as it does
    // without any.
    useDummyFirmInfo({});
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath({}), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The firmware information of a network device comes from its agent's sixteen strings.
TEST_F(FirmUpdateCheck, ReadsANetworkDeviceOverSnmp)
{
    Snmpd agent;
    ASSERT_TRUE(agent.start()) << agent.log().toStdString();
    // Sends the SNMP traffic of this process to the test agent's port.
    ScopedEnv port("QN_SNMP_PORT", QString::number(agent.port()));
    setSNMPRWCommunityStringForQNAsIs();
    QNSNMPController snmp;
    // The order carries meaning: each FIRMID begins a part and the FIRMVER after it belongs to
    // that part, so these strings give MAIN 1.00 and SUB 2.00. Only six of the sixteen strings are
    // filled.
    const QStringList lines{"MODEL=\"M1\"",     "SPEC=\"S1\"",    "FIRMID=\"MAIN\"",
                            "FIRMVER=\"1.00\"", "FIRMID=\"SUB\"", "FIRMVER=\"2.00\""};
    // The object numbers start at 1 and the list at 0, hence part - 1 below.
    for (int part = 1; part <= lines.size(); ++part)
        ASSERT_TRUE(snmp.setDeviceInformationsWithObjectID(
            SnmpObjects::firmware(part), QNInformationTypeString, lines.at(part - 1), "127.0.0.1"));
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(answerNaming("http://h/t.zip").toStdString(), "text/xml");
    });
    ASSERT_TRUE(startServer());

    const QVariantMap device{{"is Network", true},
                             {"IP address list", QVariantList{"127.0.0.1", "127.0.0.2"}}};
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath(device), "http://h/t.zip");
    const auto posts = server.requests("POST");
    ASSERT_EQ(posts.size(), 1);
    // Compares only the model, because the request also holds the system, version and locale
    // entries.
    EXPECT_EQ(requestOf(posts.first().body).value("ModelInfo"),
              deviceFirmInfo.value("RequestInfo").toMap().value("ModelInfo"));

    // A device that does not answer gives no information and no request.
    ScopedEnv silent("QN_SNMP_PORT", QString::number(freeUdpPort()));
    // Installed only now: the successful check above ran on the real clock.
    ManualClock clock;
    Clock::setCurrent(&clock);
    EXPECT_EQ(QNFirmUpdateCheckController().getNewFirmUpdateToolPath(device), std::nullopt);
    Clock::setCurrent(nullptr);
    // Still the single POST of the first check.
    EXPECT_EQ(server.requests("POST").size(), 1);
}

}   // namespace

// The firmware information of a USB device comes from one PJL query over the virtual bus.
class FirmUpdateCheckUsb : public VirtualBusTest
{};

TEST_F(FirmUpdateCheckUsb, ReadsAUsbDeviceOverPjl)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "SER-F", 0x14100000);
    // Maker, model and serial number have to agree with the device URI used below, as the printer
    // is found by them.
    description["deviceID"] = "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;SN:SER-F;";
    // The same six strings as in the SNMP test, so both ways of reading must lead to the same map.
    description["pjl"] =
        QJsonObject{{"firmware", QJsonArray{"MODEL=\"M1\"", "SPEC=\"S1\"", "FIRMID=\"MAIN\"",
                                            "FIRMVER=\"1.00\"", "FIRMID=\"SUB\"", "FIRMVER=\"2.00\""}}};
    const auto printer = attach(description);
    ASSERT_TRUE(printer);

    // The space in the model is percent-encoded in the URI but plain in the separate model
    // argument.
    const QVariantMap device = QNDevice::initWithUsbMFG(QString("Fabrikam"), QString("Inkwell 200"),
                                                        QString("usb://Fabrikam/Inkwell%20200?serial=SER-F"));
    const auto info = QNDeviceFirmInfoGetter::getDeviceFirmInfo(device);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, deviceFirmInfo);
    // Checks what went over the bus, including the CR LF that ends a PJL command line.
    EXPECT_TRUE(printer->receivedOutput().contains("@PJL INFO QNFIRMWARE\r\n"));

    // Only the serial number differs. The attached printer must not answer for another one, even
    // of the same make and model.
    EXPECT_FALSE(QNDeviceFirmInfoGetter::getDeviceFirmInfo(
        {{"is USB", true}, {"device URI", "usb://Fabrikam/Inkwell%20200?serial=OTHER"}}));
}
