// ondara-probe firmware against snmpd and a local update server.
#include "Commands.h"
#include "LocalHttpServer.h"
#include "QNSNMPController.h"
#include "Settings.h"
#include "SnmpPeers.h"
#include "TestSupport.h"
#include "VirtualFirmwareServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// What one run returned and what it wrote to standard output; standard error is not captured.
struct ProbeRun
{
    int status;
    QByteArray output;
};

// Calls the command inside the test process, so it works on the same Settings object as the tests.
ProbeRun probe(const QStringList &arguments)
{
    // Options such as --community can change the shared settings. They are saved here and put back
    // after the run, so that "own" from one run is not still set in the next.
    const QVariantMap settings = Settings::instance().values();
    ::testing::internal::CaptureStdout();
    const int status = runFirmwareCommand(arguments);
    const std::string out = ::testing::internal::GetCapturedStdout();
    Settings::instance().setValues(settings);
    return {status, QByteArray::fromStdString(out)};
}

TEST(FirmwareProbe, PrintsTheRequestAndTheOfferedTool)
{
    Snmpd agent;
    ASSERT_TRUE(agent.start()) << agent.log().toStdString();
    const QString port = QString::number(agent.port());
    // The controller called directly takes the agent's port from this variable. It is removed
    // again before the probe runs, which have to rely on their --port option.
    qputenv("QN_SNMP_PORT", port.toLatin1());
    QNSNMPController snmp;
    // Asks the agent directly first, so that a wrong model in the probe's request cannot be blamed
    // on the SNMP setup.
    ASSERT_TRUE(snmp.setDeviceInformationsWithObjectID(SnmpObjects::firmware(1), QNInformationTypeString,
                                                       "MODEL=\"M1\"", "127.0.0.1"));
    qunsetenv("QN_SNMP_PORT");

    LocalHttpServer server;
    server.on("GET", "/notice", [](const httplib::Request &, httplib::Response &) {});
    server.on("POST", "/notice", [](const httplib::Request &request, httplib::Response &response) {
        // The tool is offered only when the posted request names model M1, so its address in the
        // output proves that the model read over SNMP reached the server.
        const bool known = request.body.find("<Name>M1</Name>") != std::string::npos;
        response.set_content(known ? "<ResponseInfo><ModelInfo><FirmInfo><FirmupdateTool><Jump>http://h/t.zip"
                                     "</Jump></FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>"
                                   : "<ResponseInfo/>",
                             "text/xml");
    });
    ASSERT_TRUE(server.start());

    server.on("GET", "/hostile", [](const httplib::Request &, httplib::Response &) {});
    // The character references are C1 controls: 9B begins a control sequence, 9D an operating
    // system command and 9C ends it. Printed raw, they could clear the screen and set the window
    // title.
    server.on("POST", "/hostile", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(
            "<ResponseInfo><ModelInfo><FirmInfo><FirmupdateTool><Jump>http://h/&#x9B;2J&#x9D;0;owned&#x9C;"
            "t.zip</Jump></FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>",
            "text/xml");
    });
    ProbeRun run = probe(
        {"--network", "127.0.0.1", "--port", port, "--community", "own", "--server", server.url("/notice")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo>"))
        << run.output.data();
    // The request is printed first on a line of its own, followed by the tool's address on the
    // next.
    EXPECT_TRUE(run.output.endsWith("</RequestInfo>\nhttp://h/t.zip\n")) << run.output.data();

    // Escape sequences from the server (XML takes the C1 controls) reach the terminal only as text.
    run = probe({"--network", "127.0.0.1", "--port", port, "--server", server.url("/hostile")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.endsWith("\nhttp://h/\\x9B2J\\x9D0;owned\\x9Ct.zip\n")) << run.output.data();

    // A server that does not answer, no device, wrong usage.
    EXPECT_EQ(probe({"--network", "127.0.0.1", "--port", port, "--server", server.url("/missing")}).status,
              1);
    // Status 1 stands for a run that was asked for correctly but got no result, status 2 for wrong
    // arguments: below, a missing device option and an option without its value.
    EXPECT_EQ(probe({"--usb", "usb://Nobody/None?serial=1"}).status, 1);
    EXPECT_EQ(probe({"--server", server.url("/notice")}).status, 2);
    EXPECT_EQ(probe({"--network"}).status, 2);
}

TEST(FirmwareProbe, EscapesControlCharactersForTheTerminal)
{
    // clang-format off
    const struct
    {
        // A \x escape goes on for as long as hex digits follow, so the space in "\x7f c1" is
        // needed: without it the compiler would read one character, 7FC1.
        const char16_t *text;
        // The backslash is escaped as well, so a \x in the output always comes from an escaped
        // character and never from the text itself. Letters and signs outside ASCII pass unchanged
        // as UTF-8.
        const char *printed;
    } cases[] = {
        {u"MODEL=\"M1\" <Name>", "MODEL=\"M1\" <Name>"},
        {u"a\x1b[31mb", "a\\x1B[31mb"},
        {u"\x1b]0;t\x07", "\\x1B]0;t\\x07"},
        {u"line\nnext\r\t", "line\\x0Anext\\x0D\\x09"},
        {u"del\x7f c1\x9b end", "del\\x7F c1\\x9B end"},
        {u"back\\slash", "back\\x5Cslash"},
        {u"Ünïcode ✓", "Ünïcode ✓"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(printable(QString::fromUtf16(c.text)), QByteArray(c.printed)) << c.printed;
}

// The README's firmware examples name a device and the update server of the sample devices, so
// they work as written against them.
TEST(FirmwareProbe, TheReadmeExamplesNameTheSampleDevices)
{
    const QJsonObject sample =
        QJsonDocument::fromJson(
            TestSupport::readFile(TestSupport::sourcePath("media/sample/virtual-devices.json")))
            .object();
    QStringList addresses;
    QStringList usbURIs;
    for (const QJsonValue &entry : sample.value("devices").toArray()) {
        const QJsonObject device = entry.toObject();
        // A device with a "network" entry is addressed by its IP address, the others by a USB URI
        // built from make, model and serial.
        if (device.contains("network"))
            addresses << device.value("network").toObject().value("address").toString();
        else
            usbURIs << QStringLiteral("usb://%1/%2?serial=%3")
                           .arg(device.value("make").toString(), device.value("model").toString(),
                                device.value("serial").toString());
    }
    const QUrl server(QStringLiteral("http://127.0.0.1:%1%2")
                          .arg(sample.value("firmwareServer").toObject().value("port").toInt())
                          .arg(QLatin1String(VirtualFirmwareServer::noticePath)));

    const QString readme = QString::fromUtf8(TestSupport::readFile(TestSupport::sourcePath("README.md")));
    // Captures the option, its value without the quotes, and the server address. The quotes are
    // optional, since a USB URI with its "?" needs them in a shell and an IP address does not.
    static const QRegularExpression example(
        QStringLiteral("ondara-probe firmware --(network|usb) '?([^' ]+)'? --server (\\S+)"));
    int examples = 0;
    // The loop header counts the matches, for the check after the loop.
    for (auto match = example.globalMatch(readme); match.hasNext(); ++examples) {
        const QRegularExpressionMatch line = match.next();
        EXPECT_TRUE((line.captured(1) == "network" ? addresses : usbURIs).contains(line.captured(2)))
            << line.captured(0).toStdString();
        EXPECT_EQ(QUrl(line.captured(3)), server) << line.captured(0).toStdString();
    }
    // Without this count, a README whose wording no longer fits the pattern would give no matches,
    // and the test would pass without having compared anything.
    EXPECT_EQ(examples, 2) << "the README shows one network and one USB example";
}

}   // namespace
