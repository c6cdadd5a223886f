/*
 * Drives the printer controller against simulated printers on a virtual bus, from finding the
 * device through pipe setup to timed reads and writes. A test describes a printer in JSON,
 * attaches it and opens it by vendor, model and serial, mostly through openPrinter. Input queued
 * on the simulated printer comes back through readPipeToBuffer, and written bytes are checked with
 * receivedOutput. Timeouts are measured on the fixture's clock. The parameterised test at the end
 * feeds device ID replies straight to the parser, without a bus.
 */
#include "QNUSBDeviceController.h"
#include "VirtualBusFixture.h"

#include <QJsonArray>

namespace {

QVariantMap uriDictionary(const QString &model, const QString &serial)
{
    return {{"VendorName", "Fabrikam"}, {"ModelName", model}, {"SerialNumber", serial}};
}

QJsonObject printerInterface(const QJsonArray &alternates)
{
    return QJsonObject{{"number", 0}, {"alternates", alternates}};
}

// The high bit of an endpoint address marks input, so 0x01 sends to the printer and 0x82 receives
// from it. The tests expect them as pipe 1 for output and pipe 2 for input.
const QJsonArray bulkPair{QJsonObject{{"address", "0x01"}, {"type", "bulk"}, {"maxPacketSize", 64}},
                          QJsonObject{{"address", "0x82"}, {"type", "bulk"}, {"maxPacketSize", 64}}};

class QNUSBDeviceControllerTest : public VirtualBusTest
{
protected:
    // Uses EXPECT because a failing ASSERT returns without a value, which a function with a result
    // cannot do. Model and serial must belong to an attached printer that is free to open.
    std::unique_ptr<QNUSBDeviceController> openPrinter(const QString &model, const QString &serial)
    {
        auto controller = QNUSBDeviceController::initWithDeviceURIDict(uriDictionary(model, serial));
        EXPECT_TRUE(controller);
        EXPECT_EQ(controller->openUSBDevice(), kIOReturnSuccess);
        EXPECT_TRUE(controller->deviceIsValid());
        return controller;
    }
};

TEST_F(QNUSBDeviceControllerTest, TellsTwoPrintersOfOneModelApartBySerial)
{
    attach(printerDescription("a", "Inkwell 200", "SER-A", 0x14100000));
    attach(printerDescription("b", "Inkwell 200", "SER-B", 0x14200000));

    auto controller = openPrinter("Inkwell 200", "SER-B");
    ASSERT_TRUE(controller->ioService());
    EXPECT_EQ(controller->ioService()->locationID, 0x14200000u);
    EXPECT_EQ(controller->serialNumber(), QString("SER-B"));
    EXPECT_EQ(controller->vendorName(), QString("Fabrikam"));
    EXPECT_EQ(controller->deviceCMD(), QStringList({"PJL", "PCL"}));

    // Creating a controller does not fail for an absent printer; the unknown serial shows up as -1
    // from openUSBDevice.
    auto other = QNUSBDeviceController::initWithDeviceURIDict(uriDictionary("Inkwell 200", "SER-C"));
    EXPECT_EQ(other->openUSBDevice(), -1);
    EXPECT_FALSE(other->deviceIsValid());
    // SER-A is attached, but under another model, so a matching serial alone is not enough.
    auto wrongModel = QNUSBDeviceController::initWithDeviceURIDict(uriDictionary("Inkwell 300", "SER-A"));
    EXPECT_EQ(wrongModel->openUSBDevice(), -1);
}

TEST_F(QNUSBDeviceControllerTest, NeedsAllThreeCriteria)
{
    // An incomplete dictionary gives no controller at all. In the second case the serial is the
    // number 42, which could be converted to text, but a string is required.
    EXPECT_FALSE(
        QNUSBDeviceController::initWithDeviceURIDict({{"VendorName", "Fabrikam"}, {"ModelName", "X"}}));
    EXPECT_FALSE(QNUSBDeviceController::initWithDeviceURIDict(
        {{"VendorName", "Fabrikam"}, {"ModelName", "X"}, {"SerialNumber", 42}}));
}

TEST_F(QNUSBDeviceControllerTest, SwitchesToSettingOneWhenSettingZeroHasNoPipes)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    // Setting 0 has the printer class but no endpoints, so the controller has to go on to setting
    // 1 to find its pipes.
    description["interfaces"] =
        QJsonArray{printerInterface(QJsonArray{QJsonObject{{"class", 7}, {"endpoints", QJsonArray()}},
                                               QJsonObject{{"class", 7}, {"endpoints", bulkPair}}})};
    const auto printer = attach(description);

    auto controller = openPrinter("Inkwell 200", "S1");
    EXPECT_EQ(controller->numPipes(), 13);
    EXPECT_EQ(controller->bulkPipeOut(), 1);
    EXPECT_EQ(controller->bulkPipeIn(), 2);
    EXPECT_EQ(controller->maxBulkPacketSize(), 64u);
    EXPECT_EQ(printer->alternateSetting(0), 1);   // and it stays there: the pipes live in setting 1

    const uint8_t bytes[] = {'h', 'i'};
    EXPECT_EQ(controller->writePipeWithBuffer(bytes, 2, 10, 35), kIOReturnSuccess);
    EXPECT_EQ(printer->receivedOutput(), QByteArray("hi"));
}

TEST_F(QNUSBDeviceControllerTest, ReportsAPrinterHeldByAnotherProgram)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    description["held"] = true;
    attach(description);
    // Built directly rather than with openPrinter, which expects the open to succeed.
    auto controller = QNUSBDeviceController::initWithDeviceURIDict(uriDictionary("Inkwell 200", "S1"));
    EXPECT_EQ(controller->openUSBDevice(), kIOReturnExclusiveAccess);
    EXPECT_FALSE(controller->deviceIsValid());

    bus().setHeld("p", false);
    auto first = openPrinter("Inkwell 200", "S1");
    auto second = QNUSBDeviceController::initWithDeviceURIDict(uriDictionary("Inkwell 200", "S1"));
    EXPECT_EQ(second->openUSBDevice(), kIOReturnExclusiveAccess);   // the first one holds it now
    first->closeUSBDevice();
    // A refused open leaves the controller usable, so the same object can try again.
    EXPECT_EQ(second->openUSBDevice(), kIOReturnSuccess);
}

TEST_F(QNUSBDeviceControllerTest, ClearsStalledPipesWhenTheSettingQueryStalls)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    // With GET_INTERFACE stalling, the controller cannot learn the active setting, and the input
    // pipe is stalled as well. The read below can deliver its three bytes once that stall has been
    // cleared.
    description["stall"] = QJsonArray{"GET_INTERFACE", "BULK_IN"};
    const auto printer = attach(description);
    auto controller = openPrinter("Inkwell 200", "S1");
    printer->queueInput("abc");
    uint8_t buffer[16];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kIOReturnSuccess);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), int(size)), QByteArray("abc"));
}

TEST_F(QNUSBDeviceControllerTest, ReadEndsWithTheEmptyTransferAfterData)
{
    const auto printer = attach(printerDescription("p", "Inkwell 200", "S1", 0x14100000));
    auto controller = openPrinter("Inkwell 200", "S1");
    printer->queueInput("0123456789");
    uint8_t buffer[100];
    uint32_t size = sizeof buffer;
    // Ten bytes do not fill the 100-byte buffer, yet the result is success: an empty transfer
    // after data marks the end. On return, size holds the bytes read instead of the capacity.
    EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kIOReturnSuccess);
    EXPECT_EQ(size, 10u);
}

TEST_F(QNUSBDeviceControllerTest, ReadOfASilentPrinterEndsAfterTheNoDataTimeout)
{
    attach(printerDescription("p", "Inkwell 200", "S1", 0x14100000));
    auto controller = openPrinter("Inkwell 200", "S1");
    const auto start = clock.now();
    uint8_t buffer[100];
    uint32_t size = sizeof buffer;
    // 10 is the limit in seconds without data, 35 the limit for the whole read. Nothing arrives,
    // so the first one ends it, with an error and size 0 rather than an empty success.
    EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kIOReturnBadArgument);
    EXPECT_EQ(size, 0u);
    const auto waited = clock.now() - start;
    EXPECT_GT(waited, std::chrono::seconds(10));
    EXPECT_LT(waited, std::chrono::milliseconds(10300));
}

TEST_F(QNUSBDeviceControllerTest, ReadStopsAtTheCompletionTimeoutOfATricklingPrinter)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    description["bulkInChunk"] = 1;
    const auto printer = attach(description);
    auto controller = openPrinter("Inkwell 200", "S1");
    // Data keeps arriving, so the 35-second limit has to end the read. At about 10 bytes per
    // second that is near 350 bytes, below both the 500 queued and the 1000 in the buffer, so
    // neither of those ends it first. The bytes are counted despite the error.
    printer->queueInput(QByteArray(500, 'x'));
    uint8_t buffer[1000];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kIOReturnBadArgument);
    EXPECT_GT(size, 340u);   // one byte per 100 ms pause for 35 s
    EXPECT_LT(size, 360u);
}

TEST_F(QNUSBDeviceControllerTest, WriteRetryGoesOnAfterTheBytesAlreadySent)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    // Two attempts take 20 bytes each and fail, leaving 60 for the third. Starting over each time
    // would deliver 140 bytes instead of 100.
    description["shortWrite"] = QJsonObject{{"bytes", 20}, {"times", 2}};
    const auto printer = attach(description);
    auto controller = openPrinter("Inkwell 200", "S1");
    QByteArray data;
    for (int i = 0; i < 100; ++i)
        data.append(char('A' + i % 26));
    const auto start = clock.now();
    EXPECT_EQ(
        controller->writePipeWithBuffer(reinterpret_cast<const uint8_t *>(data.constData()), 100, 10, 35),
        kIOReturnSuccess);
    EXPECT_EQ(printer->receivedOutput(), data);
    EXPECT_GE(clock.now() - start, std::chrono::milliseconds(200));   // a pause after each failed attempt
}

TEST_F(QNUSBDeviceControllerTest, WriteGivesUpAfterThreeSeconds)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "S1", 0x14100000);
    // No attempt takes a byte, and the 1000 failures are meant to outlast the three seconds, so
    // the write cannot succeed late.
    description["shortWrite"] = QJsonObject{{"bytes", 0}, {"times", 1000}};
    attach(description);
    auto controller = openPrinter("Inkwell 200", "S1");
    const uint8_t byte = 0;
    const auto start = clock.now();
    EXPECT_EQ(controller->writePipeWithBuffer(&byte, 1, 10, 35), kIOReturnBadArgument);
    EXPECT_GT(clock.now() - start, std::chrono::seconds(3));
    EXPECT_LT(clock.now() - start, std::chrono::milliseconds(3300));
}

TEST_F(QNUSBDeviceControllerTest, TransfersWithoutAnOpenInterfaceFail)
{
    QNUSBDeviceController controller;
    const uint8_t byte = 0;
    uint8_t buffer[4];
    uint32_t size = sizeof buffer;
    // The controller was never opened. The read must still set size from 4 to 0, so that a caller
    // does not take the untouched buffer for data.
    EXPECT_EQ(controller.writePipeWithBuffer(&byte, 1), kIOReturnNotOpen);
    EXPECT_EQ(controller.readPipeToBuffer(buffer, size), kIOReturnNotOpen);
    EXPECT_EQ(size, 0u);
}

TEST_F(QNUSBDeviceControllerTest, ReadsAnOddLengthSerialDescriptorAsEvenLength)
{
    QJsonObject description = printerDescription("p", "Inkwell 200", "", 0x14100000);
    // The raw string is 9 bytes long: two of header, six for A, B and C, and a lone 44 that is
    // half a unit. Taken as 8 bytes it yields ABC, and the open finds the printer by that serial.
    description["rawStrings"] = QJsonObject{{"3", "090341004200430044"}};
    attach(description);
    auto controller = openPrinter("Inkwell 200", "ABC");
    EXPECT_EQ(controller->serialNumber(), QString("ABC"));
}

TEST_F(QNUSBDeviceControllerTest, TheScannerFormOpensVendorInterfaceTwo)
{
    QJsonObject description = printerDescription("s", "Scanwise 5", "S9", 0x14300000);
    description["vendorID"] = "0x1A2B";
    // Interface 0 is an ordinary printer interface; the scanner form has to pass it over for
    // interface 2, whose class is vendor-specific (255).
    description["interfaces"] = QJsonArray{
        printerInterface(QJsonArray{QJsonObject{{"class", 7}, {"endpoints", bulkPair}}}),
        QJsonObject{{"number", 2},
                    {"alternates",
                     QJsonArray{QJsonObject{
                         {"class", 255}, {"subclass", 255}, {"protocol", 255}, {"endpoints", bulkPair}}}}}};
    attach(description);
    // There is no separate open: the controller comes back ready. When nothing matches, one is
    // still returned but is not valid, so callers must test deviceIsValid instead of the pointer.
    auto controller = QNUSBController::initScannerWithVendorID(0x1A2B);
    EXPECT_TRUE(controller->deviceIsValid());
    EXPECT_EQ(controller->deviceName(), QString("Fabrikam Scanwise 5"));
    EXPECT_EQ(controller->bulkPipeIn(), 2);
    EXPECT_FALSE(QNUSBController::initScannerWithLocationID(0x14400000)->deviceIsValid());
}

struct DeviceIDCase
{
    const char *name;
    QByteArray reply;
    QVariantMap expected;
};

class DeviceIDForMatching : public ::testing::TestWithParam<DeviceIDCase>
{};

// The text ends at the length field or at the bytes received, whichever comes first. With length
// 11, two bytes are the field and nine are "MFG:Acme;", so MDL is lost. 0x0108 has the low byte 8,
// which alone would cut the make to Ac, yet both fields must be found.
TEST_P(DeviceIDForMatching, BoundsTheTextByTheBytesReceived)
{
    const DeviceIDCase &c = GetParam();
    const auto bytes = reinterpret_cast<const uint8_t *>(c.reply.constData());
    EXPECT_EQ(QNUSBController::parseDeviceIDForMatching({bytes, size_t(c.reply.size())}), c.expected)
        << c.name;
}

// The length is passed separately from the text so that the two can disagree. Its bytes are added
// one at a time because a zero high byte would end a C string.
QByteArray idReply(uint16_t length, const char *text)
{
    return QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) + QByteArray(text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, DeviceIDForMatching, ::testing::Values(
    DeviceIDCase{"plain", idReply(19, "MFG:Acme;MDL:X 1;"), {{"MFG", "Acme"}, {"MDL", "X 1"}}},
    DeviceIDCase{"spaces kept, value cut at a colon", idReply(20, " MFG:Acme;MDL:A:B;"), {{" MFG", "Acme"}, {"MDL", "A"}}},
    DeviceIDCase{"length below 2", idReply(1, "MFG:Acme;"), {}},
    DeviceIDCase{"length past the bytes received", idReply(0x7F, "MFG:Acme;"), {{"MFG", "Acme"}}},
    DeviceIDCase{"long ID, cut at byte 255", idReply(0x0190, "MFG:Acme;MDL:Z;"), {{"MFG", "Acme"}, {"MDL", "Z"}}},
    DeviceIDCase{"long ID whose low byte is small", idReply(0x0108, "MFG:Acme;MDL:Z;"), {{"MFG", "Acme"}, {"MDL", "Z"}}},
    DeviceIDCase{"length cuts the text", idReply(11, "MFG:Acme;MDL:Z;"), {{"MFG", "Acme"}}},
    DeviceIDCase{"one byte", QByteArray(1, '\0'), {}}));
// clang-format on

}   // namespace
