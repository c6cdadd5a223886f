/*
 * Starts the firmware server on loopback ports, posts update requests to it and checks the XML
 * answers and the tool file it hands out. A request selects a configured device by model and
 * firmware parts, and the faults of that device then shape the answer and also the tool downloads
 * that follow it. The order of the calls therefore matters: a test posts first and fetches the
 * tool afterwards. The ServedTool fixture keeps the server, a client for its port and the lines
 * the server logs, which arrive from other threads and are guarded by a mutex.
 */
#include "VirtualFirmwareServer.h"
#include "QNInfoFirmUpdate.h"
#include "QNXMLConverter.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <thread>

// The firmware server over HTTP, its answers read by the assistant's own converter and model.
namespace {

// Carries two FirmInfo elements, which is why the first test expects two entries in the answer.
const QByteArray request =
    R"(<?xml version="1.0" encoding="UTF-8"?><RequestInfo><DisplayLevel>0</DisplayLevel>)"
    R"(<ModelInfo><Name>NV-2450DW</Name><Spec>NV2450DW-EU</Spec><OrderNumber>ORDER_1</OrderNumber>)"
    R"(<FirmInfo><Id>MAIN</Id><Version>1.08</Version></FirmInfo>)"
    R"(<FirmInfo><Id>SUB</Id><Version>2.04</Version></FirmInfo></ModelInfo>)"
    R"(<Version>3.0</Version><Locale>DE</Locale></RequestInfo>)";

// A document the converter refuses leaves the model unset instead of failing here. Tests that must
// tell an unreadable answer from one without a tool ask the converter directly.
QNInfoFirmUpdate readAnswer(const QByteArray &document)
{
    QNInfoFirmUpdate info;
    const auto converted = QNXMLConverter::copyDictWithData(document);
    if (converted)
        info.setInfo(*converted);
    return info;
}

TEST(VirtualFirmwareServer, AnswersTheProbeAndOffersTheToolForEveryPart)
{
    const QString tool = QStringLiteral("http://127.0.0.1:1/tools/nv-fwtool.dmg?model=NV&a=<b>");
    VirtualFirmwareServer server(tool);
    // start() returns an error text that is empty on success. Port 0 lets the system choose a free
    // port, so the real one has to be taken from url() afterwards.
    ASSERT_EQ(server.start(0), QString());
    const QUrl url(server.url());
    httplib::Client client("127.0.0.1", url.port());

    // A plain GET on the request path serves as a probe and is answered without any document.
    const auto probe = client.Get(url.path().toStdString());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);

    const auto posted =
        client.Post(url.path().toStdString(), request.toStdString(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200);
    const QNInfoFirmUpdate info = readAnswer(QByteArray::fromStdString(posted->body));
    EXPECT_EQ(info.type(), "ResponseInfo");
    ASSERT_EQ(info.expandedInfoCount(), 2);
    EXPECT_EQ(info.valueOfExpandedInfoAtIndex(0, QStringLiteral("Name")),
              QVariant(QStringLiteral("NV-2450DW")));
    EXPECT_EQ(info.valueOfExpandedInfoAtIndex(1, QStringLiteral("Id")), QVariant(QStringLiteral("SUB")));
    // The address contains an ampersand and angle brackets, which would break the XML if they were
    // written into it unescaped.
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), tool);   // markup in the address survives

    // Well-formed XML, but it names no model, so there is nothing to answer for.
    EXPECT_EQ(client.Post(url.path().toStdString(), "<RequestInfo/>", "text/xml")->status, 400);
    EXPECT_EQ(client.Get("/elsewhere")->status, 404);
}

TEST(VirtualFirmwareServer, OffersNothingWithoutAToolOrForARequestWithoutModel)
{
    // The answer itself is built by a static function, so these cases need no running server.
    // Without a tool the answer gives an empty address.
    EXPECT_EQ(readAnswer(VirtualFirmwareServer::answer(request, QString()))
                  .firmUpdateToolJumpPathInExpandedInfoAtIndex(0),
              QString());
    // No model name and unreadable XML both give an empty document.
    EXPECT_TRUE(VirtualFirmwareServer::answer("<RequestInfo><ModelInfo/></RequestInfo>", QStringLiteral("x"))
                    .isEmpty());
    EXPECT_TRUE(VirtualFirmwareServer::answer("not xml <", QStringLiteral("x")).isEmpty());
}

// The request document of a device with one firmware part of this version.
QByteArray requestFor(const char *model, const char *mainVersion)
{
    // The texts are pasted in without escaping, so they must not contain markup characters. The
    // version is what tells two devices of one model apart.
    return QByteArray(R"(<RequestInfo><ModelInfo><Name>)") + model + "</Name><Spec>EU</Spec>" +
           "<FirmInfo><Id>MAIN</Id><Version>" + mainVersion +
           "</Version></FirmInfo></ModelInfo></RequestInfo>";
}

// Twenty characters repeated 500 times make 10,000 bytes, enough for a shortened or altered body
// to be told from the full one.
const QByteArray toolBytes = QByteArray("firmware tool image ").repeated(500);

class ServedTool : public ::testing::Test
{
protected:
    // A server whose relative tool address names itself, serving the tool file, with devices
    // of one model that differ in their firmware version and faults.
    void start(std::vector<VirtualFirmwareDevice> devices = {}, const QString &file = QString())
    {
        // Written even when a test names another file, so the folder contains a tool that must not
        // be served by mistake.
        TestSupport::writeFile(folder.filePath("tool.dmg"), toolBytes);
        // A null string stands for the default file here, while an empty but non-null one is
        // passed on and means no file at all.
        server = std::make_unique<VirtualFirmwareServer>(QStringLiteral("/tools/NV-firmware-tool.dmg"),
                                                         file.isNull() ? folder.filePath("tool.dmg") : file,
                                                         std::move(devices), [this](const QString &line) {
                                                             // The server calls this from its own threads while
                                                             // the test may be reading the list.
                                                             const std::lock_guard guard(linesLock);
                                                             lines.append(line);
                                                         });
        // A fatal assertion leaves this helper only, not the test that called it, so the tests
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(server->start(0), QString());
        client = std::make_unique<httplib::Client>("127.0.0.1", QUrl(server->url()).port());
    }
    // The result converts to false when no HTTP answer arrived, whereas an error status still
    // counts as an answer.
    httplib::Result post(const QByteArray &document)
    {
        return client->Post(QUrl(server->url()).path().toStdString(), document.toStdString(),
                            "application/x-www-form-urlencoded");
    }
    httplib::Result getTool() { return client->Get("/tools/NV-firmware-tool.dmg"); }

    QTemporaryDir folder;
    std::unique_ptr<VirtualFirmwareServer> server;
    std::unique_ptr<httplib::Client> client;
    std::mutex linesLock;
    QStringList lines;
};

TEST_F(ServedTool, ServesTheToolFileAtTheToolPathOnly)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // A tool address without a host names this server.
    EXPECT_EQ(
        server->toolAddress(),
        QStringLiteral("http://127.0.0.1:%1/tools/NV-firmware-tool.dmg").arg(QUrl(server->url()).port()));
    const QNInfoFirmUpdate info = readAnswer(QByteArray::fromStdString(post(request)->body));
    // The server was given a path alone; the answer has to carry the complete address, since a
    // client cannot resolve a bare path.
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), server->toolAddress());

    const auto tool = getTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->status, 200);
    EXPECT_EQ(tool->get_header_value("Content-Length"), std::to_string(toolBytes.size()));
    EXPECT_EQ(QByteArray::fromStdString(tool->body), toolBytes);

    // Near misses of the tool path. The X in place of the dot would match if the path were used as
    // a regular expression, and the two ".." forms, plain and percent-encoded, try to reach the
    // file under its real name.
    for (const char *path : {"/tools/NV-firmware-toolXdmg", "/tools/NV-firmware-tool.dmg/", "/tools/",
                             "/tools/../tool.dmg", "/tool.dmg", "/tools/%2E%2E/tool.dmg"})
        EXPECT_EQ(client->Get(path)->status, 404) << path;
    const std::lock_guard guard(linesLock);
    // One line for the request and one for the download: the refused paths leave no trace in the
    // log.
    EXPECT_EQ(lines, (QStringList{"qn-virtual-device: firmware request for NV-2450DW",
                                  "qn-virtual-device: firmware tool requested"}));
}

TEST_F(ServedTool, WithoutItsFileTheToolAddressAnswers404)
{
    // An empty name means that no file is configured, the other one names a file that does not
    // exist. Both look the same to a client.
    for (const QString &file : {QString(""), folder.filePath("missing.dmg")}) {
        ASSERT_NO_FATAL_FAILURE(start({}, file));
        EXPECT_EQ(getTool()->status, 404) << file.toStdString();
        server.reset();
    }
}

// The columns after the fault say what a client sees: the status, whether the answer can be
// parsed, and whether the tool arrives complete and unchanged.
struct FaultCase
{
    const char *name;
    VirtualFirmwareFaults::Broken broken;
    int answerStatus;   // 0: no answer at all
    bool answerReadable;
    bool toolIntact;
};

void PrintTo(const FaultCase &fault, std::ostream *os)
{
    *os << fault.name;
}

class FirmwareFaults : public ServedTool, public ::testing::WithParamInterface<FaultCase>
{};

// The faults of the device the request names, told apart from another of its model by the
// firmware version; the other one stays sound.
TEST_P(FirmwareFaults, BreakTheAnswerOrTheToolOfTheirDeviceOnly)
{
    const FaultCase fault = GetParam();
    // The fields of a device are model, spec, its parts as "ID version" and the faults, with the
    // delay in milliseconds before the kind of damage.
    ASSERT_NO_FATAL_FAILURE(start(
        {{"NV-2450DW", "EU", {"MAIN 1.00"}, {}}, {"NV-2450DW", "EU", {"MAIN 1.01"}, {0, fault.broken}}}));
    // Asks as the faulty device first. The download below carries no device name, so it takes on
    // the faults of the device that asked last.
    const auto answer = post(requestFor("NV-2450DW", "1.01"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, fault.answerStatus);
    EXPECT_EQ(QNXMLConverter::copyDictWithData(QByteArray::fromStdString(answer->body)).has_value(),
              fault.answerReadable);
    const auto tool = getTool();
    // A transfer cut short can leave the client with no result at all, so the pointer-like check
    // has to come before status and body.
    EXPECT_EQ(tool && tool->status == 200 && QByteArray::fromStdString(tool->body) == toolBytes,
              fault.toolIntact);
    if (tool && fault.broken == VirtualFirmwareFaults::Broken::CorruptTool) {
        EXPECT_EQ(tool->body.size(), size_t(toolBytes.size()));   // complete, but changed
    }

    // The sound device asks now, which also has to clear the damage from the next download.
    const auto sound = post(requestFor("NV-2450DW", "1.00"));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->status, 200);
    EXPECT_EQ(
        readAnswer(QByteArray::fromStdString(sound->body)).firmUpdateToolJumpPathInExpandedInfoAtIndex(0),
        server->toolAddress());
    const auto soundTool = getTool();
    ASSERT_TRUE(soundTool);
    EXPECT_EQ(QByteArray::fromStdString(soundTool->body), toolBytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FirmwareFaults, ::testing::Values(
    FaultCase{"serverError", VirtualFirmwareFaults::Broken::ServerError, 500, false, true},
    FaultCase{"badAnswer", VirtualFirmwareFaults::Broken::BadAnswer, 200, false, true},
    FaultCase{"cutTool", VirtualFirmwareFaults::Broken::CutTool, 200, true, false},
    FaultCase{"corruptTool", VirtualFirmwareFaults::Broken::CorruptTool, 200, true, false}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ServedTool, ARequestMatchingNoPartsTakesTheFirstDeviceOfItsModel)
{
    using Broken = VirtualFirmwareFaults::Broken;
    // The order of the list decides the outcome: the first device has another model and a
    // different fault, so picking it by mistake would give status 200 instead of 500.
    ASSERT_NO_FATAL_FAILURE(start({{"NV-110", "EU", {"MAIN 3.00"}, {0, Broken::BadAnswer}},
                                   {"NV-2450DW", "EU", {"MAIN 1.00"}, {0, Broken::ServerError}},
                                   {"NV-2450DW", "EU", {"MAIN 1.01"}, {}}}));
    // Version 9.99 belongs to neither NV-2450DW, so the earlier of the two answers, the one with
    // the server error.
    EXPECT_EQ(post(requestFor("NV-2450DW", "9.99"))->status, 500);
    EXPECT_EQ(post(requestFor("NV-2450DW", "1.01"))->status, 200);
    EXPECT_EQ(post(requestFor("NV-9", "1.00"))->status, 200);   // a model of no device: no faults
}

TEST_F(ServedTool, HoldsBackTheAnswerAndTheToolAndStopsWithoutWaitingForThem)
{
    // One device waits 300 ms, short enough to sit through. The other waits a full minute, far
    // longer than the limit at the end of the test.
    ASSERT_NO_FATAL_FAILURE(start(
        {{"NV-2450DW", "EU", {"MAIN 1.00"}, {300, {}}}, {"NV-2450DW", "EU", {"MAIN 1.01"}, {60000, {}}}}));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(post(requestFor("NV-2450DW", "1.00"))->status, 200);
    EXPECT_GE(timer.elapsed(), 300);
    timer.restart();
    // The delay of the device that asked last applies to the download too, hence a second lower
    // bound of 300 ms.
    ASSERT_EQ(getTool()->status, 200);
    EXPECT_GE(timer.elapsed(), 300);

    // Runs on its own thread with its own client, because the call blocks for as long as the
    // answer is held back.
    std::thread slow([this] {
        httplib::Client other("127.0.0.1", QUrl(server->url()).port());
        other.Post(QUrl(server->url()).path().toStdString(), requestFor("NV-2450DW", "1.01").toStdString(),
                   "text/xml");
    });
    // Waits up to 500 * 10 ms = 5 s for the second request to be logged; the first such line came
    // from the request above. Without this, stop() could run before the slow request had reached
    // the server and would prove nothing.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500; ++i) {
            {
                const std::lock_guard guard(linesLock);
                if (lines.count("qn-virtual-device: firmware request for NV-2450DW") == 2)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }());
    timer.restart();
    server->stop();
    // Joined inside the measured time, so the waiting client has to be released as well, not just
    // the server.
    slow.join();
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(VirtualFirmwareServer, RefusesAPortInUse)
{
    VirtualFirmwareServer first{QString()};
    ASSERT_EQ(first.start(0), QString());
    VirtualFirmwareServer second{QString()};
    // The first server still holds the port, so the second has to return a message instead of an
    // empty string.
    EXPECT_FALSE(second.start(quint16(QUrl(first.url()).port())).isEmpty());
}

}   // namespace
