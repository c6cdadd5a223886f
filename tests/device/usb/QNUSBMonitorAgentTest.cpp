/*
 * Exercises a USB printer agent against virtual printers on an in-process bus, and its reply
 * parsers on fixed byte strings. A bus test attaches a printer, obtains or writes out its device
 * URI, builds the agent from that URI, then checks what the caller gets back and, in several
 * tests, the bytes the printer received. The printer has to be attached before its URI is
 * requested, because the URI is built from the opened device. Whole exchanges open and close the
 * device themselves, while the table readers need the caller to open it first and close it
 * afterwards.
 */
#include "QNUSBMonitorAgent.h"
#include "QNUSBDeviceURI.h"
#include "VirtualBusFixture.h"

#include <QJsonArray>

namespace {

// 22 bytes including CR and LF. The framing test depends on this length, and printers echo the
// line at the start of their reply.
const QByteArray firmwareQuery = "@PJL INFO QNFIRMWARE\r\n";

class QNUSBMonitorAgentTest : public VirtualBusTest
{
protected:
    // The serial goes into both the USB description and the SN field of the device ID, so the two
    // sources agree. The count answer of 3 has to match the scripted ITEM0 to ITEM2 entries,
    // because the table test reads the count first and then that many items.
    std::shared_ptr<VirtualPrinter> attachAnswering(const QString &name, const QString &serial,
                                                    uint32_t location)
    {
        QJsonObject description = printerDescription(name, "Inkwell 200", serial, location);
        description["deviceID"] = "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;SN:" + serial + ";";
        description["pjl"] =
            QJsonObject{{"firmware", QJsonArray{"MAIN=\"1.20\"", "SUB=\"0.7\""}},
                        {"responses", QJsonObject{{"@PJL DINQUIRE COUNT", QJsonArray{"\"3\""}},
                                                  {"@PJL DINQUIRE ITEM0", QJsonArray{"\"red\""}},
                                                  {"@PJL DINQUIRE ITEM1", QJsonArray{"\"green\""}},
                                                  {"@PJL DINQUIRE ITEM2", QJsonArray{"\"blue\""}}}}};
        return attach(description);
    }

    // The URI the search would report for the printer.
    static QString uriOf(const QString &name)
    {
        // Matches on location, since printers in one test can share make and model. No match, a
        // failed open or a missing URI all give an empty string, from which no agent can be built.
        const auto printer = bus().printer(name);
        for (const UsbDeviceInfo &device : UsbBackend::instance().devices()) {
            if (device.locationID != printer->config().locationID)
                continue;
            IOReturn status = 0;
            auto handle = UsbBackend::instance().open(device.identity, status);
            return handle ? QNUSBCopyDeviceURI(*handle, device.locationID).value_or(QString()) : QString();
        }
        return {};
    }
};

// Both printers have the same make and model, so the serial in the URI is what has to tell them
// apart.
TEST_F(QNUSBMonitorAgentTest, AsksTheFirmwareOfThePrinterTheURINames)
{
    const auto a = attachAnswering("a", "SER-A", 0x14100000);
    const auto b = attachAnswering("b", "SER-B", 0x14200000);
    const QString uri = uriOf("b");
    EXPECT_EQ(uri, "usb://Fabrikam/Inkwell%20200?serial=SER-B");

    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uri);
    ASSERT_TRUE(agent);
    std::vector<uint8_t> reply(2048);
    // Goes in as the buffer's capacity and comes out as the reply length, here 22 + 13 + 11 + 1 =
    // 47 bytes: echo, two firmware lines and the form feed.
    uint32_t size = 2048;
    ASSERT_EQ(agent->commDeviceBidirectional(firmwareQuery, reply, size, 10, 35), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.data()), int(size)),
              "@PJL INFO QNFIRMWARE\r\nMAIN=\"1.20\"\r\nSUB=\"0.7\"\r\n\f");
    // Comparing the whole output also shows that nothing beyond the one framed query was sent.
    EXPECT_EQ(b->receivedOutput(), QNUSBMonitorAgent::framedCommand(firmwareQuery));
    EXPECT_TRUE(a->receivedOutput().isEmpty());
    EXPECT_FALSE(agent->deviceController().deviceIsValid());   // closed after the exchange
}

TEST_F(QNUSBMonitorAgentTest, ReachesAPrinterWithALongDeviceID)
{
    QJsonObject description = printerDescription("long", "Inkwell 200", "SER-LONG", 0x14100000);
    // The 300-character description pushes SN to offset 342 of a 354-character ID, so a short
    // first read cannot contain it.
    description["deviceID"] =
        "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;DES:" + QString(300, 'd') + ";SN:SER-LONG;";
    description["pjl"] = QJsonObject{{"firmware", QJsonArray{"MAIN=\"1.20\""}}};
    attach(description);
    const QString uri = uriOf("long");
    EXPECT_EQ(uri,
              "usb://Fabrikam/Inkwell%20200?serial=SER-LONG");   // the serial from the second, longer read
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uri);
    ASSERT_TRUE(agent);
    std::vector<uint8_t> reply(2048);
    uint32_t size = 2048;
    EXPECT_EQ(agent->commDeviceBidirectional(firmwareQuery, reply, size, 10, 35), kIOReturnSuccess);
}

TEST_F(QNUSBMonitorAgentTest, ReadsTheSerialNumber)
{
    attachAnswering("a", "A1B2C3", 0x14100000);
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uriOf("a"));
    ASSERT_TRUE(agent);
    // The result is an optional, so an absent serial fails this comparison too.
    EXPECT_EQ(agent->getSerialNumberFromDevice(), QString("A1B2C3"));
    // Twice in a row: each exchange opens and closes the device again.
    EXPECT_EQ(agent->getSerialNumberFromDevice(), QString("A1B2C3"));
}

TEST_F(QNUSBMonitorAgentTest, ASilentPrinterGivesNoSerial)
{
    QJsonObject description = printerDescription("a", "Inkwell 200", "S1", 0x14100000);
    description["pjl"] = QJsonObject{{"silent", true}};
    attach(description);
    // Written out instead of taken from uriOf; building the agent needs no exchange with the
    // printer.
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID("usb://Fabrikam/Inkwell%20200?serial=S1");
    const auto start = clock.now();
    EXPECT_EQ(agent->getSerialNumberFromDevice(), std::nullopt);
    // More than ten seconds must pass, which tells a real wait for data from an immediate failure
    // that would also give nullopt.
    EXPECT_GT(clock.now() - start, std::chrono::seconds(10));
}

TEST_F(QNUSBMonitorAgentTest, WaitsForABusyPrinterUpToTheCompletionTimeout)
{
    QJsonObject description = printerDescription("a", "Inkwell 200", "S1", 0x14100000);
    // A held printer stays on the bus but cannot be opened, so the exchange keeps trying until the
    // time is up.
    description["held"] = true;
    attach(description);
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID("usb://Fabrikam/Inkwell%20200?serial=S1");
    std::vector<uint8_t> reply(2048);
    uint32_t size = 2048;
    const auto start = clock.now();
    EXPECT_EQ(agent->commDeviceBidirectional(firmwareQuery, reply, size, 10, 35), kIOReturnExclusiveAccess);
    // A failed exchange must zero the size, or the caller could take the untouched buffer for a
    // 2048-byte reply.
    EXPECT_EQ(size, 0u);
    EXPECT_GT(clock.now() - start, std::chrono::seconds(35));
    // The retries may overshoot the 35-second limit by less than 400 ms.
    EXPECT_LT(clock.now() - start, std::chrono::milliseconds(35400));

    // A fresh capacity is needed because the failed exchange above left size at 0.
    uint32_t acquired = 2048;
    EXPECT_EQ(agent->commDeviceAcquire(reply, acquired, 10, 35),
              kIOReturnSuccess);   // busy counts as connected
    EXPECT_EQ(agent->connectionStatus(), 0);
    bus().detach("a");
    // With the printer gone from the bus the result is -1 instead of success, and the connection
    // status changes from 0 to 1.
    EXPECT_EQ(agent->commDeviceAcquire(reply, acquired, 10, 35), -1);
    EXPECT_EQ(agent->connectionStatus(), 1);
}

TEST_F(QNUSBMonitorAgentTest, ReadsTablesFromAnOpenedDevice)
{
    attachAnswering("a", "S1", 0x14100000);
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uriOf("a"));
    // The readers below work on a device that is already open, unlike commDeviceBidirectional,
    // which opens and closes it itself.
    ASSERT_EQ(agent->deviceController().openUSBDevice(), kIOReturnSuccess);
    // The printer answers "3" in quotes, and the reader turns it into the number 3.
    EXPECT_EQ(agent->getNumberFromOpenedDeviceWithParamPJLCommand("@PJL DINQUIRE COUNT\r\n"), 3);
    // Each command is header, index from 0, then footer, such as "@PJL DINQUIRE ITEM0\r\n". The
    // count command yields 3, so indexes 0 to 2 are read, and the values keep their quotes.
    EXPECT_EQ(agent->getDataFromOpenedDeviceWithParamPJLHeader("@PJL DINQUIRE ITEM", "\r\n",
                                                               "@PJL DINQUIRE COUNT\r\n"),
              QStringList({"\"red\"", "\"green\"", "\"blue\""}));
    // Asking for four items reaches ITEM3, which has no scripted answer. One missing item makes
    // the whole result nullopt instead of a shortened list.
    EXPECT_EQ(agent->getDataFromOpenedDeviceWithPJLHeader("@PJL DINQUIRE ITEM", "\r\n", 4), std::nullopt);
    agent->deviceController().closeUSBDevice();
}

TEST_F(QNUSBMonitorAgentTest, SendsTheNullBufferForm)
{
    const auto printer = attachAnswering("a", "S1", 0x14100000);
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uriOf("a"));
    EXPECT_EQ(agent->sendNullBufferAndPJLCommandWithCommand("@PJL X\r\n"), kIOReturnSuccess);
    // This form puts the command straight after the escape sequence, without the "@PJL" line that
    // framedCommand adds. The three closing NULs are appended separately because a QByteArray made
    // from a C string ends at the first NUL.
    const QByteArray tail = QByteArray("\x1B%-12345X@PJL X\r\n\x1B%-12345X") + QByteArray(3, '\0');
    // 4096 NUL bytes come first, then the 29-byte tail, 4125 bytes in all.
    EXPECT_EQ(printer->receivedOutput(), QByteArray(4096, '\0') + tail);
    // An empty command is refused with -1.
    EXPECT_EQ(agent->sendPJLCommandWithCommand(""), -1);

    // receivedOutput accumulates across exchanges, so the earlier length is kept to cut out what
    // the next command adds.
    const QByteArray before = printer->receivedOutput();
    EXPECT_EQ(agent->sendPJLCommandWithCommand("@PJL Y\r\n"), kIOReturnSuccess);
    EXPECT_EQ(printer->receivedOutput().mid(before.size()), QNUSBMonitorAgent::framedCommand("@PJL Y\r\n"));
}

// Printers whose identity the URI has to carry through escaping, another key or a missing serial;
// each shares its model with a decoy at another location whose serial differs.
struct OpenCase
{
    const char *label;
    const char *deviceID;
    const char *serial;   // the USB serial string; "" for none (index 0)
    // The expected URI prefers a serial, from USB or from the SN field, and falls back to the
    // location in hex without a prefix: 0x14200000 becomes location=14200000. Reserved and
    // non-ASCII characters are percent-encoded as UTF-8, so "AB/12=3" becomes AB%2F12%3D3.
    const char *uri;
};

class URIsTheSearchBuilds : public QNUSBMonitorAgentTest, public ::testing::WithParamInterface<OpenCase>
{};

TEST_P(URIsTheSearchBuilds, OpenTheDeviceTheyName)
{
    const OpenCase &c = GetParam();
    QJsonObject decoy = printerDescription("decoy", "Inkwell 200", "DECOY", 0x14100000);
    // Turns SN:ID-7 into SN:DECOY-ID-7. IDs without an SN field stay the same, and there the USB
    // serial "DECOY" makes the difference.
    decoy["deviceID"] = QString::fromUtf8(c.deviceID).replace("SN:", "SN:DECOY-");
    attach(decoy);
    QJsonObject description = printerDescription("named", "Inkwell 200", c.serial, 0x14200000);
    description["deviceID"] = c.deviceID;
    description["pjl"] = QJsonObject{{"firmware", QJsonArray{"MAIN=\"1.20\""}}};
    const auto printer = attach(description);

    const QString uri = uriOf("named");
    EXPECT_EQ(uri, QString::fromUtf8(c.uri)) << c.label;
    auto agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(uri);
    ASSERT_TRUE(agent) << c.label;
    std::vector<uint8_t> reply(2048);
    uint32_t size = 2048;
    EXPECT_EQ(agent->commDeviceBidirectional(firmwareQuery, reply, size, 10, 35), kIOReturnSuccess)
        << c.label;
    // A successful reply alone could have come from the decoy; the bytes received by the named
    // printer settle which one was opened.
    EXPECT_EQ(printer->receivedOutput(), QNUSBMonitorAgent::framedCommand(firmwareQuery)) << c.label;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Printers, URIsTheSearchBuilds, ::testing::Values(
    OpenCase{"no serial string", "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;", "", "usb://Fabrikam/Inkwell%20200?location=14200000"},
    OpenCase{"slash in the serial", "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;", "AB/12=3", "usb://Fabrikam/Inkwell%20200?serial=AB%2F12%3D3"},
    OpenCase{"serial only in the ID", "MFG:Fabrikam;MDL:Inkwell 200;CMD:PJL;SN:ID-7;", "", "usb://Fabrikam/Inkwell%20200?serial=ID-7"},
    OpenCase{"long model key", "MANUFACTURER:Fabrikam;MODEL:Inkwell 200;CMD:PJL;", "S1", "usb://Fabrikam/Inkwell%20200?serial=S1"},
    OpenCase{"separators in the model", "MFG:Fabrikam;MDL:Ink/well?2=0;CMD:PJL;", "S1", "usb://Fabrikam/Ink%2Fwell%3F2%3D0?serial=S1"},
    OpenCase{"non-ASCII model", "MFG:Fabrikam;MDL:Tintenfa\u00DF 200;CMD:PJL;", "S1", "usb://Fabrikam/Tintenfa%C3%9F%20200?serial=S1"}));
// clang-format on

TEST(QNUSBMonitorAgentFraming, FramesACommandOfSize23As49Bytes)
{
    const QByteArray frame = QNUSBMonitorAgent::framedCommand(firmwareQuery);
    // 15 bytes of escape sequence and "@PJL" line, 22 of command, 9 of closing escape sequence and
    // 3 NULs make 49.
    ASSERT_EQ(frame.size(), 49);
    EXPECT_EQ(frame.left(15), QByteArray("\x1B%-12345X@PJL\r\n"));
    EXPECT_EQ(frame.mid(15, 22), firmwareQuery);
    EXPECT_EQ(frame.mid(37, 9), QByteArray("\x1B%-12345X"));
    EXPECT_EQ(frame.mid(46), QByteArray(3, '\0'));
}

// A USB URI needs a model as well as a vendor. Another scheme or an empty string gives no agent
// either.
TEST(QNUSBMonitorAgentAgents, AreBuiltOnlyFromCompleteUSBURIs)
{
    EXPECT_TRUE(QNUSBMonitorAgent::initWithDeviceURIAndPrinterID("usb://Acme/Model%20X?serial=A1B2"));
    EXPECT_FALSE(QNUSBMonitorAgent::initWithDeviceURIAndPrinterID("usb://Acme"));
    EXPECT_FALSE(QNUSBMonitorAgent::initWithDeviceURIAndPrinterID("dnssd://Acme%20X._ipp._tcp.local."));
    EXPECT_FALSE(QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(""));
}

struct URICase
{
    const char *uri;
    std::optional<QVariantMap> expected;
};

class DeviceURIDictionary : public ::testing::TestWithParam<URICase>
{};

TEST_P(DeviceURIDictionary, SplitsTheURI)
{
    QNMonitorAgent agent;
    // Used for dnssd names, where vendor and model share one string: "Acme Model X [0011AABBCC22]"
    // loses the vendor prefix and the bracketed part, leaving "Model X". "Office" lacks the
    // prefix, so its vendor is empty. USB URIs carry their own vendor, as the A/B case shows.
    agent.setVendorName("Acme");
    EXPECT_EQ(agent.getDictWithDeviceURI(GetParam().uri), GetParam().expected) << GetParam().uri;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(URIs, DeviceURIDictionary, ::testing::Values(
    URICase{"usb://Acme/Model%20X?serial=A1B2", QVariantMap{{"VendorName", "Acme"}, {"ModelName", "Model X"}, {"Location", "USB"}, {"SerialNumber", "A1B2"}}},
    URICase{"usb://Acme/Model%20X?location=14200000", QVariantMap{{"VendorName", "Acme"}, {"ModelName", "Model X"}, {"Location", "USB"}, {"LocationID", "14200000"}}},
    // Encoded separators stay inside their piece.
    URICase{"usb://A%2FB/M%3F1%2F2?serial=S%2F%3D3", QVariantMap{{"VendorName", "A/B"}, {"ModelName", "M?1/2"}, {"Location", "USB"}, {"SerialNumber", "S/=3"}}},
    URICase{"usb://Acme", QVariantMap{{"VendorName", "Acme"}, {"Location", "USB"}}},
    URICase{"dnssd://Acme%20Model%20X%20%5B0011AABBCC22%5D._pdl-datastream._tcp.local./?bidi", QVariantMap{{"VendorName", "Acme"}, {"ModelName", "Model X"}, {"Location", "local"}}},
    URICase{"dnssd://Office._ipp._tcp.local.", QVariantMap{{"VendorName", ""}, {"ModelName", "Office"}, {"Location", "local"}}},
    URICase{"dnssd://Office.local", std::nullopt},
    URICase{"ipp://host/printer", std::nullopt},
    URICase{"no scheme", std::nullopt}));
// clang-format on

struct OneLineCase
{
    const char *name;
    QByteArray reply;
    // nullopt stands for a reply without the echo or without a complete line after it.
    std::optional<QByteArray> expected;
};

class OneLineValue : public ::testing::TestWithParam<OneLineCase>
{};

TEST_P(OneLineValue, FollowsTheEcho)
{
    // The command's own CR and LF belong to the echo, so another line feed must follow before a
    // value counts. The first character after the echo is dropped whether or not it is a quote,
    // and the value ends at the next quote or CR: XA1 gives A1.
    const QByteArray command = "@PJL DINQUIRE SERIALNUMPRN\r\n";
    EXPECT_EQ(QNUSBMonitorAgent::oneLineValue(GetParam().reply, command), GetParam().expected)
        << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, OneLineValue, ::testing::Values(
    OneLineCase{"quoted", "@PJL DINQUIRE SERIALNUMPRN\r\n\"A1B2C3\"\r\n\f", QByteArray("A1B2C3")},
    OneLineCase{"after other output", "junk@PJL DINQUIRE SERIALNUMPRN\r\n\"Q\"\r\n\f", QByteArray("Q")},
    OneLineCase{"unquoted ends at CR", "@PJL DINQUIRE SERIALNUMPRN\r\nXA1\r\n", QByteArray("A1")},
    OneLineCase{"no echo", "\"A1B2C3\"\r\n\f", std::nullopt},
    OneLineCase{"no line feed after", "@PJL DINQUIRE SERIALNUMPRN\r\n\"A1", std::nullopt},
    OneLineCase{"echo at the very end", "@PJL DINQUIRE SERIALNUMPRN\r\n", std::nullopt}));
// clang-format on

TEST(QNUSBMonitorAgentReaders, ConvertsKeyValueReplies)
{
    const QByteArray reply(
        "\tMAIN=\"1.20\"\r\nSUB=0.7\r\nnothing here\r\n=\"orphan\"\r\nQ=\"\r\nMAIN=1.21\0IGNORED=1", 63);
    // The leading tab and the enclosing quotes are stripped, and a repeated key takes its last
    // value, so MAIN ends as 1.21. Lines without an equals sign or without a key add nothing,
    // while a lone quote is kept as the value of Q.
    EXPECT_EQ(QNUSBMonitorAgent::getConvertResponseToDictCommon(reply),
              QVariantMap({{"MAIN", "1.21"}, {"SUB", "0.7"}, {"Q", "\""}}));
    // Without a single pair the result is nullopt, not an empty map.
    EXPECT_EQ(QNUSBMonitorAgent::getConvertResponseToDictCommon("no pairs\r\n"), std::nullopt);
}

TEST(QNUSBMonitorAgentReaders, RemovesQuotesOnlyFromSingleQuotedWords)
{
    // Takes the text between the quotes and drops what surrounds them, so x"b"y gives b.
    EXPECT_EQ(QNUSBMonitorAgent::removeDoubleQuotationFromArray({"\"a\"", "x\"b\"y"}),
              QStringList({"a", "b"}));
    // One unquoted element voids the whole list, and an empty list gives nullopt as well.
    EXPECT_EQ(QNUSBMonitorAgent::removeDoubleQuotationFromArray({"\"a\"", "b"}), std::nullopt);
    EXPECT_EQ(QNUSBMonitorAgent::removeDoubleQuotationFromArray({}), std::nullopt);
}

TEST(QNUSBMonitorAgentReaders, SplitsATableReplyIntoBlocks)
{
    // A form feed ends each block; its first line becomes the key and the remaining lines the
    // values, quotes included. Block B has no value lines and is left out of the map.
    const QVariantMap table =
        QNUSBMonitorAgent::tableFromReply("@PJL A\r\n\"1\"\r\n\"2\"\r\n\f@PJL B\r\n\f@PJL C\r\nx\r\n\f");
    EXPECT_EQ(table,
              QVariantMap({{"@PJL A", QStringList({"\"1\"", "\"2\""})}, {"@PJL C", QStringList({"x"})}}));
}

}   // namespace
