// The USB communicator on the virtual bus: which printer it picks, the interface steps, the
// drain of stale data and the reading of whole replies, on the manual clock.
#include "VirtualBusFixture.h"
#include "ZAVIUSBCommunicatorController.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Has to equal the MDL value that printerDescription puts into the device ID, as the controller
// finds the printer by it.
const QString kModel = QStringLiteral("Fabrikam WL-100");
const QString kOptionCommand = QStringLiteral("@PJL DINQUIRE WLANOPTION");
// The command between two Universal Exit Language sequences, the escape strings that begin and end
// a PJL job. The bare command above is the key under which the virtual printer finds its answer.
const QString kOptionRequest = QStringLiteral("\x1B%-12345X@PJL\r\n@PJL DINQUIRE WLANOPTION\r\n\x1B%-12345X");

class Communicator : public VirtualBusTest
{
protected:
    // A printer that answers the option query with the single line "1". Tests change the returned
    // description before they attach it.
    QJsonObject printer(const QString &name, const QString &serial, uint32_t location = 0x01100000)
    {
        QJsonObject description = printerDescription(name, kModel, serial, location);
        description["pjl"] = QJsonObject{{"responses", QJsonObject{{kOptionCommand, QJsonArray{"1"}}}}};
        return description;
    }

    // The position in the list is the number of the alternate setting: the first entry is setting
    // 0, the default.
    static QJsonObject printerInterface(const QJsonArray &alternates)
    {
        return QJsonObject{{"number", 0}, {"alternates", alternates}};
    }

    static QJsonObject setting(const QJsonArray &endpoints)
    {
        // In the USB printer class, 7 is the class, 1 the printer subclass and 2 the bidirectional
        // protocol.
        return QJsonObject{{"class", 7}, {"subclass", 1}, {"protocol", 2}, {"endpoints", endpoints}};
    }

    static QJsonArray bulkPipes()
    {
        // The top bit of an endpoint address gives the direction, so 0x01 is OUT endpoint 1 and
        // 0x82 is IN endpoint 2.
        return QJsonArray{QJsonObject{{"address", 0x01}, {"type", "bulk"}, {"maxPacketSize", 512}},
                          QJsonObject{{"address", 0x82}, {"type", "bulk"}, {"maxPacketSize", 512}}};
    }

    Clock::Duration elapsedSince(std::chrono::steady_clock::time_point start) const
    {
        // Time on the manual clock, not the time the test takes to run.
        return std::chrono::duration_cast<Clock::Duration>(clock.now() - start);
    }
};

TEST_F(Communicator, PicksTheFirstOfTwoIdenticalPrinters)
{
    attach(printer("first", "A1"));
    // Same model as the first, with another serial number and a higher location. The serial number
    // in the address below shows which one was picked.
    attach(printer("second", "B2", 0x01200000));
    ZAVIUSBCommunicatorController controller(kModel);
    EXPECT_EQ(controller.mDeviceURI(), QStringLiteral("usb://Fabrikam/Fabrikam WL-100?serial=A1"));
}

// One change to a description that would otherwise be found, so a failure points at a single
// property.
struct SkippedCase
{
    const char *name;
    std::function<void(QJsonObject &)> change;
};

class SkippedPrinter : public Communicator, public ::testing::WithParamInterface<SkippedCase>
{};

TEST_P(SkippedPrinter, IsNeverFound)
{
    QJsonObject description = printer("printer", "A1");
    GetParam().change(description);
    attach(description);
    // The printer is attached before the controller is built, so the constructor's own lookup is
    // tested as well as a direct one.
    ZAVIUSBCommunicatorController controller(kModel);
    EXPECT_TRUE(controller.mDeviceURI().isEmpty());
    EXPECT_FALSE(controller.deviceURIWithModelName(kModel));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Printers, SkippedPrinter, ::testing::Values(
    SkippedCase{"NoSerial", [](QJsonObject &d) { d["serial"] = ""; }},
    SkippedCase{"OddSerialDescriptor", [](QJsonObject &d) { d["rawStrings"] = QJsonObject{{"3", "0503410042"}}; }},
    SkippedCase{"ComputerMakersVendor", [](QJsonObject &d) { d["vendorID"] = 0x05AC; }},
    SkippedCase{"ModelOfOtherCase", [](QJsonObject &d) {
        // The same letters as kModel in lower case, which shows that the model name is compared
        // with regard to case.
        d["deviceID"] = "MFG:Fabrikam;MDL:fabrikam wl-100;"; }},
    SkippedCase{"NoModel", [](QJsonObject &d) { d["deviceID"] = "MFG:Fabrikam;CMD:PJL;"; }}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Communicator, WaitsFifteenLookupsForAnAbsentDevice)
{
    ZAVIUSBCommunicatorController controller(kModel);
    // The test does not move the clock itself, so the 15 s measured below come from the
    // controller's waiting.
    const auto start = clock.now();
    EXPECT_FALSE(controller.waitReadyAndSetDeviceURI());
    EXPECT_EQ(elapsedSince(start), 15s);
    // Without a device, sending reports an error code and the exchange returns no reply.
    EXPECT_EQ(controller.sendString(QStringLiteral("x")), kIOReturnError);
    EXPECT_FALSE(controller.sendAndReadString(QStringLiteral("x"), 5.0));
}

TEST_F(Communicator, FindsADeviceThatArrivesWhileWaiting)
{
    // Built while the bus is still empty, so the address can only come from the wait further down.
    ZAVIUSBCommunicatorController controller(kModel);
    attach(printer("late", "L1"));
    EXPECT_TRUE(controller.waitReadyAndSetDeviceURI());
    EXPECT_EQ(controller.mDeviceURI(), QStringLiteral("usb://Fabrikam/Fabrikam WL-100?serial=L1"));
}

TEST_F(Communicator, ExchangesARequestAndItsReply)
{
    const auto device = attach(printer("printer", "A1"));
    ZAVIUSBCommunicatorController controller(kModel);
    // The reply repeats the command, gives the value on its own line and ends with a form feed.
    EXPECT_EQ(controller.sendAndReadString(kOptionRequest, 5.0),
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"));
    // The bytes that reached the printer show that the request was sent unchanged and once.
    EXPECT_EQ(device->receivedOutput(), kOptionRequest.toUtf8());
}

TEST_F(Communicator, SwitchesAPrinterWithoutDefaultPipesToAlternateSettingOne)
{
    QJsonObject description = printer("printer", "A1");
    // Setting 0 has no endpoints and setting 1 has both pipes, so the exchange can work only after
    // a switch.
    description["interfaces"] = QJsonArray{printerInterface({setting({}), setting(bulkPipes())})};
    const auto device = attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    EXPECT_EQ(controller.sendAndReadString(kOptionRequest, 5.0),
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"));
    EXPECT_EQ(device->alternateSetting(0), 1);
}

class PrinterLeftInSettingOne : public Communicator, public ::testing::WithParamInterface<QStringList>
{};

TEST_P(PrinterLeftInSettingOne, IsMovedBackToTheDefault)
{
    QJsonObject description = printer("printer", "A1");
    // The reverse of the test above: the pipes are in setting 0, while the printer starts out in
    // the empty setting 1.
    description["interfaces"] = QJsonArray{printerInterface({setting(bulkPipes()), setting({})})};
    description["currentAlternate"] = 1;
    // The parameter lists the requests the printer stalls. With GET_INTERFACE among them the
    // controller cannot learn the current setting, yet it still has to end up in setting 0.
    description["stall"] = QJsonArray::fromStringList(GetParam());
    const auto device = attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    EXPECT_EQ(controller.sendAndReadString(kOptionRequest, 5.0),
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"));
    EXPECT_EQ(device->alternateSetting(0), 0);
}

// Saying which setting it is in, or stalling that question.
INSTANTIATE_TEST_SUITE_P(Answers, PrinterLeftInSettingOne,
                         ::testing::Values(QStringList(), QStringList{"GET_INTERFACE"}));

TEST_F(Communicator, GoesOnWhenTheSettingRequestsStall)
{
    QJsonObject description = printer("printer", "A1");
    // The description keeps its default interface, whose pipes are usable without a switch, so
    // neither refused request has to stop the exchange.
    description["stall"] = QJsonArray{"GET_INTERFACE", "SET_INTERFACE"};
    attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    EXPECT_EQ(controller.sendAndReadString(kOptionRequest, 5.0),
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"));
}

TEST_F(Communicator, DrainsStaleDataBeforeTheRequest)
{
    const auto device = attach(printer("printer", "A1"));
    ZAVIUSBCommunicatorController controller(kModel);
    // The stale text ends in a form feed like a whole reply, so without the drain it would be
    // returned in place of the real answer.
    device->queueInput("@PJL INFO OLD\r\nstale\r\n\f");
    EXPECT_EQ(controller.sendAndReadString(kOptionRequest, 5.0),
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f"));
}

TEST_F(Communicator, WritesAnywayAfterDrainingATalkativeDeviceForFiveSeconds)
{
    QJsonObject description = printer("printer", "A1");
    // With 64 bytes a transfer, the 5120 bytes queued below take 80 transfers. Fifty polls of 100
    // ms take up to 3200 of them, so data is left when the five seconds are over.
    description["bulkInChunk"] = 64;
    const auto device = attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    device->queueInput(QByteArray(64 * 80, 'z'));   // more than 5 s of 100 ms polls can take
    const auto start = clock.now();
    const auto reply = controller.sendAndReadString(kOptionRequest, 5.0);
    EXPECT_GE(elapsedSince(start), 5s);
    EXPECT_EQ(device->receivedOutput(), kOptionRequest.toUtf8());
    ASSERT_TRUE(reply);
    // The rest of the old data comes ahead of the answer, so only the end of the reply is
    // compared.
    EXPECT_TRUE(reply->endsWith(QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n1\r\n\f")));
}

TEST_F(Communicator, ReadsAReplyLongerThanOneBufferInSmallTransfers)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines += QStringLiteral("VAP,Network %1,6,3,4").arg(i);   // about 8 KiB
    QJsonObject description = printer("printer", "A1");
    // At 512 bytes a transfer the reply arrives in about 18 pieces, which the controller has to
    // join in order without losing the line breaks between them.
    description["bulkInChunk"] = 512;
    description["pjl"] =
        QJsonObject{{"responses", QJsonObject{{kOptionCommand, QJsonArray::fromStringList(lines)}}}};
    attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    const auto reply = controller.sendAndReadString(kOptionRequest, 5.0);
    ASSERT_TRUE(reply);
    EXPECT_GT(reply->size(), 3072);
    EXPECT_EQ(*reply,
              QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n") + lines.join("\r\n") + QStringLiteral("\r\n\f"));
}

TEST_F(Communicator, TakesAReplyWithoutItsEndAfterAQuietGap)
{
    QJsonObject silent = printer("printer", "A1");
    // A silent printer gives no answers of its own, so the queued bytes are all there is to read.
    silent["pjl"] = QJsonObject{{"silent", true}};
    const auto quiet = attach(silent);
    ZAVIUSBCommunicatorController controller(kModel);
    quiet->queueInput("partial reply");
    // The text has no form feed to mark its end, so it is the pause after it that completes the
    // reply.
    EXPECT_EQ(controller.readString(5.0), QStringLiteral("partial reply"));
    EXPECT_FALSE(controller.readString(1.0));   // nothing at all: the time-out
}

TEST_F(Communicator, RefusesAReplyPastItsBound)
{
    QJsonObject description = printer("printer", "A1");
    description["pjl"] = QJsonObject{{"silent", true}};
    const auto device = attach(description);
    ZAVIUSBCommunicatorController controller(kModel);
    // Ten bytes above the bound. The result is no data at all, not a reply cut off at the limit.
    device->queueInput(QByteArray(ZAVIUSBCommunicatorController::kReplyMaxSize + 10, 'x'));
    EXPECT_FALSE(controller.readData(5.0));
}

TEST_F(Communicator, ReportsAPrinterHeldByAnotherProgram)
{
    attach(printer("printer", "A1"));
    ZAVIUSBCommunicatorController controller(kModel);
    // The printer has to be found before it is held, so that the failure below comes from opening
    // it and not from the lookup.
    ASSERT_FALSE(controller.mDeviceURI().isEmpty());
    bus().setHeld(QStringLiteral("printer"), true);
    EXPECT_EQ(controller.sendString(QStringLiteral("@PJL\r\n")), ZAVIUSBCommunicator::kOpenFailed);
    EXPECT_FALSE(controller.sendAndReadString(kOptionRequest, 5.0));
}

TEST_F(Communicator, SendsOnlyAscii)
{
    const auto device = attach(printer("printer", "A1"));
    ZAVIUSBCommunicatorController controller(kModel);
    // The last letter is outside ASCII, so the whole text is refused and not sent in part. A null
    // string gets the same result, and the printer's empty output confirms both.
    EXPECT_EQ(controller.sendString(QStringLiteral("caf\u00e9")), 1);
    EXPECT_EQ(controller.sendString(QString()), 1);
    EXPECT_TRUE(device->receivedOutput().isEmpty());
}

TEST(ZAVIUSBCommunicator, SplitsItemsIntoKeysAndValues)
{
    // "MDL:B:C" keeps B, the part between the first two colons, and drops C. "CMD" has no value
    // and the items between the semicolons are empty, so they leave no entry.
    const QVariantMap map = ZAVIUSBCommunicator::dictionaryWithString(
        QStringLiteral("MFG:A;MDL:B:C;CMD;;"), QStringLiteral(";"), QStringLiteral(":"));
    EXPECT_EQ(map, (QVariantMap{{"MFG", "A"}, {"MDL", "B"}}));
    EXPECT_TRUE(ZAVIUSBCommunicator::dictionaryWithString(QString(), ";", ":").isEmpty());
}

TEST(ZAVIUSBCommunicator, NamesAnUnknownMakerAndModel)
{
    // An empty maker and an empty model are each replaced by "Unknown", so the address keeps its
    // two name parts.
    EXPECT_EQ(ZAVIUSBCommunicator::createDeviceURI("", "", "S1"),
              QStringLiteral("usb://Unknown/Unknown?serial=S1"));
}

}   // namespace
