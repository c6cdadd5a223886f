/*
 * Drives the assistant up to its completion screen, or the queue setup object alone, and checks
 * the outcome in the widgets, in the queue read back from a private CUPS server and in the virtual
 * device's output. The wizard tests share one fixture that owns an optional server; whether it is
 * absent, running or refusing when the wizard launches decides which state the completion screen
 * must show. After the launch, a helper walks to the completion screen and waits until the queue
 * setup leaves its adding phase, so widgets are read only after that wait. The driverless tests
 * use no wizard: they start their own server and device, hand a device description to the queue
 * setup and poll its phase.
 */
#include "WizardFixture.h"

#include "AssistantState.h"
#include "AvahiEnvironment.h"
#include "ChooseDeviceView.h"
#include "Clock.h"
#include "ConnectionTypeView.h"
#include "CupsdFixture.h"
#include "KOCLogSettingView.h"
#include "PrinterQueueSetup.h"
#include "QNDevice.h"
#include "SetupCompleteView.h"
#include "VirtualDeviceProcess.h"
#include "ui_SetupCompleteView.h"

#include <QDeadlineTimer>
#include <QTest>
#include <memory>

// Runs of the assistant that end with the printer added to a private print service: the queue's
// texts and buttons on the completion screen, Retry after a failure, and the test page arriving at
// the virtual device.
namespace {

// Initialising this pointer is what calls install(); nothing reads it afterwards, hence
// maybe_unused. The tests ask AvahiEnvironment::failure() whether the daemon is there.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// One relative name with three uses: the model name given to the server, the tail of the PPD's
// path in the sample package, and the CUPSModel value looked for in the medium's plist. They have
// to stay the same string.
const QString sampleDriver = QStringLiteral("norvale/Norvale-NV-2450DW.ppd");

// None means that no CupsdFixture is created at all; Refusing starts one that answers but rejects
// administration requests.
enum class Server
{
    None,
    Running,
    Refusing,
};

struct QueueCase
{
    // Names the screenshot as it stands, and the test after its hyphens are replaced.
    const char *name;
    Server server;
    bool withDriver;           // the medium's model names the sample PPD
    const char *textHolds;     // in the printer text of the completion screen
    const char *detailHolds;   // in the server's message below it ("" when none is shown)
    // Whether the Retry button must be visible; like printTestPage below, it is checked in both
    // directions, so false means that the button has to be hidden.
    bool retry;
    bool printTestPage;
    friend void PrintTo(const QueueCase &c, std::ostream *os) { *os << c.name; }
};

class PrintQueueRun : public WizardTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so the wizard fixture is not set up and the test
        // body does not run.
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
    }
    void TearDown() override
    {
        // The wizard fixture goes first, while the print service is still up. googletest calls
        // TearDown after a skipped SetUp too; server is null then, and also in tests that started
        // none, and resetting a null pointer does nothing.
        WizardTest::TearDown();
        server.reset();
    }

    // The ASSERT macros return from this function only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void startServer(bool refusing)
    {
        server = std::make_unique<CupsdFixture>();
        // start() reports a failure as text, so an empty string means success.
        ASSERT_EQ(server->start({.refuseAdministration = refusing}), QString());
        // The model is added for a refusing server too, so a missing PPD cannot be what makes the
        // "refused" case fail.
        ASSERT_TRUE(server->addModel(
            sampleDriver,
            TestSupport::sourcePath(QStringLiteral("media/sample/driver-package/usr/share/cups/model/") +
                                    sampleDriver)));
    }

    // The medium's model entry without its print queue model.
    void dropDriverFromMedium()
    {
        const QString path = medium() + QStringLiteral("/Setup/ModelInfo.plist");
        QByteArray info = TestSupport::readFile(path);
        // Key and value are matched together with the line break and three tabs between them, so
        // removing the entry leaves no key without a value. If the plist's layout changes, the
        // ASSERT below fails instead of the driver staying on the medium unnoticed.
        const QByteArray entry = "<key>CUPSModel</key>\n\t\t\t<string>" + sampleDriver.toUtf8() + "</string>";
        ASSERT_TRUE(info.contains(entry));
        TestSupport::writeFile(path, info.replace(entry, ""));
    }

    // Goes on from the screens after the installation to the completion screen, and waits there
    // until the printer is no longer being added.
    SetupCompleteView *toCompletionWithQueue()
    {
        // Returns null if the completion screen does not appear in time or has no queue setup. A
        // timeout while the printer is still being added is not reported here; the callers notice
        // it by the state of the widgets.
        SetupCompleteView *complete = nullptr;
        waitFor(
            [&] {
                // The condition also acts: on each poll it presses Next if the log setting screen
                // is up and its button is enabled. Runs that never show that screen simply wait
                // for the completion screen.
                if (screen<KOCLogSettingView>() && delegate->rightMostButton()->isEnabled())
                    clickNext();
                complete = screen<SetupCompleteView>();
                return complete != nullptr;
            },
            20000);
        if (!complete)
            return nullptr;
        const PrinterQueueSetup *queue = complete->printerQueueSetup();
        if (!queue)
            return nullptr;
        // Any phase other than Adding ends the wait, failures included, since several cases expect
        // one.
        waitFor([&] { return queue->phase() != PrinterQueueSetup::Phase::Adding; }, 60000);
        // Gives pending events a turn, so that texts and buttons have caught up with the new phase
        // before the caller reads them.
        QCoreApplication::processEvents();
        return complete;
    }

    // Null until startServer() is called; a null server is how a test runs without a print
    // service.
    std::unique_ptr<CupsdFixture> server;
};

class QueueStates : public PrintQueueRun, public ::testing::WithParamInterface<QueueCase>
{};

TEST_P(QueueStates, TheCompletionScreenSaysWhatBecameOfThePrinter)
{
    const QueueCase &c = GetParam();
    // Server and medium get their final state before launch(), so the first attempt to add the
    // printer already meets the conditions of the case.
    if (c.server != Server::None) {
        ASSERT_NO_FATAL_FAILURE(startServer(c.server == Server::Refusing));
    }
    if (!c.withDriver) {
        ASSERT_NO_FATAL_FAILURE(dropDriverFromMedium());
    }
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(toPackageInstallOverUsb());
    SetupCompleteView *complete = toCompletionWithQueue();
    ASSERT_TRUE(complete);
    saveScreen(QStringLiteral("SetupCompleteView-%1").arg(QLatin1String(c.name)));

    Ui::SetupCompleteView &ui = complete->controls();
    EXPECT_TRUE(ui.printerQueueBlock->isVisible());
    EXPECT_TRUE(ui.printerQueueText->text().contains(QLatin1String(c.textHolds)))
        << ui.printerQueueText->text().toStdString();
    EXPECT_TRUE(ui.printerQueueText->text().contains(QStringLiteral("Norvale NV-2450DW")));
    // Looks at the first character only: "Forbidden" requires a visible detail line, "" a hidden
    // one. For "" the contains() check below holds for any text, so visibility is the real check
    // there.
    EXPECT_EQ(ui.printerQueueDetail->isVisible(), *c.detailHolds != 0);
    EXPECT_TRUE(ui.printerQueueDetail->text().contains(QLatin1String(c.detailHolds)))
        << ui.printerQueueDetail->text().toStdString();
    EXPECT_EQ(ui.retryPrinterQueueButton->isVisible(), c.retry);
    EXPECT_EQ(ui.printTestPageButton->isVisible(), c.printTestPage);
    EXPECT_FALSE(ui.printerQueueBusy->isVisible());
    // Only the "added" case passes this condition; the others have no queue to read back. The
    // queue name is the model name with its space turned into an underscore.
    if (server && c.server == Server::Running && c.withDriver) {
        const QMap<QString, QString> queue = server->queueOptions(QStringLiteral("Norvale_NV-2450DW"));
        EXPECT_TRUE(
            queue.value(QStringLiteral("device-uri")).startsWith(QStringLiteral("usb://Norvale/NV-2450DW")))
            << queue.value(QStringLiteral("device-uri")).toStdString();
        EXPECT_EQ(queue.value(QStringLiteral("printer-make-and-model")),
                  QStringLiteral("Norvale NV-2450DW, 1.0"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, QueueStates,
    ::testing::Values(
        QueueCase{"added", Server::Running, true, "is ready", "", false, true},
        QueueCase{"no-driver", Server::Running, false, "was not added", "", false, false},
        QueueCase{"no-print-service", Server::None, true, "does not answer", "cannot connect", true, false},
        QueueCase{"refused", Server::Refusing, true, "may not manage printers", "Forbidden", true, false}),
    [](const auto &info) {
        // googletest allows only letters, digits and underscores in parameter names, so
        // "no-print-service" becomes "no_print_service".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(PrintQueueRun, RetryAddsThePrinterOnceThePrintServiceRuns)
{
    // No server is started before the launch, so the first attempt fails and leaves the Retry
    // button on the screen.
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(toPackageInstallOverUsb());
    SetupCompleteView *complete = toCompletionWithQueue();
    ASSERT_TRUE(complete);
    Ui::SetupCompleteView &ui = complete->controls();
    ASSERT_TRUE(ui.retryPrinterQueueButton->isVisible());

    ASSERT_NO_FATAL_FAILURE(startServer(false));
    QTest::mouseClick(ui.retryPrinterQueueButton, Qt::LeftButton);
    const PrinterQueueSetup *queue = complete->printerQueueSetup();
    // Waits for the queue itself and not for the end of the Adding phase: the failed first attempt
    // has already left that phase, so such a wait could end before the retry has begun.
    ASSERT_TRUE(waitFor([&] { return queue->hasQueue(); }, 30000))
        << ui.printerQueueText->text().toStdString();
    QCoreApplication::processEvents();
    saveScreen(QStringLiteral("SetupCompleteView-after-retry"));
    EXPECT_TRUE(ui.printerQueueText->text().contains(QStringLiteral("is ready")))
        << ui.printerQueueText->text().toStdString();
    EXPECT_FALSE(ui.retryPrinterQueueButton->isVisible());
    EXPECT_TRUE(ui.printTestPageButton->isVisible());
}

// The whole run over the network: the queue prints to the device the search found, through the
// dnssd URI the print service resolves, and the test page's bytes arrive there.
TEST_F(PrintQueueRun, ANetworkRunEndsWithAQueueThatPrintedItsTestPage)
{
    ASSERT_NO_FATAL_FAILURE(startServer(false));
    VirtualDeviceProcess device;
    const QString started = device.start(R"json({"snmpPort": 16891, "devices": [{
        "name": "nv-print", "make": "Norvale", "model": "NV-2450DW", "serial": "E7N880041",
        "network": {"address": "127.0.88.41", "activeIF": "wireless", "instanceName": "Norvale NV-2450DW Print Room",
                    "services": [{"type": "_pdl-datastream._tcp", "port": 19141, "txt": {"note": "Second floor"}}],
                    "settings": {"productResearch": 1, "operationHistory": 0, "cloudService": 0}}}]})json",
                                         "dnssd \"", 1);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    // Set before the wizard starts, so the search asks the device's agent on the port it reported,
    // and held in a local so that it lasts for the whole run.
    const TestSupport::ScopedEnv snmpPort("QN_SNMP_PORT", device.snmpPort());

    ASSERT_NO_FATAL_FAILURE(toConnectionType(true));
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    // Makes no assumption about the order of the rows: each is selected in turn until the view
    // reports wireless LAN.
    for (int row = 0; row < connection->IFTypeRadioButtonMatrix().buttons().size(); ++row) {
        connection->setChooseButton(row, 0);
        if (connection->chooseDeviceType() == ConnectionWirelessLAN)
            break;
    }
    clickNext();
    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // The device has to be listed before the search wait is run through, or the wait could end
    // with an empty list.
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() > 0; }, 10000));
    runSearchWait(1);
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());
    SetupCompleteView *complete = toCompletionWithQueue();
    ASSERT_TRUE(complete);
    Ui::SetupCompleteView &ui = complete->controls();
    ASSERT_TRUE(ui.printTestPageButton->isVisible())
        << ui.printerQueueText->text().toStdString() << ui.printerQueueDetail->text().toStdString();
    const QMap<QString, QString> queue = server->queueOptions(QStringLiteral("Norvale_NV-2450DW"));
    // The URI names the announced service and not an address. The spaces of the instance name are
    // percent-encoded, so "Print Room" appears as "Print%20Room".
    EXPECT_EQ(queue.value(QStringLiteral("device-uri")),
              QStringLiteral("dnssd://Norvale%20NV-2450DW%20Print%20Room._pdl-datastream._tcp.local./?bidi"));
    // The queue's description comes from the announced instance name, its location from the "note"
    // entry of the service's TXT record.
    EXPECT_EQ(queue.value(QStringLiteral("printer-info")), QStringLiteral("Norvale NV-2450DW Print Room"));
    EXPECT_EQ(queue.value(QStringLiteral("printer-location")), QStringLiteral("Second floor"));

    // The job is followed in real time.
    Clock::setCurrent(nullptr);
    QTest::mouseClick(ui.printTestPageButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Checked right after the click, while the job is under way: the progress text is shown and
    // the button is disabled, so a second job cannot be started.
    EXPECT_TRUE(ui.testPageText->isVisible());
    EXPECT_FALSE(ui.printTestPageButton->isEnabled());
    saveScreen(QStringLiteral("SetupCompleteView-printing"));
    const PrinterQueueSetup *setup = complete->printerQueueSetup();
    // The result stays empty until the job's fate is known; this ASSERT also guards the
    // dereferences below.
    ASSERT_TRUE(waitFor([&] { return setup->testPageResult().has_value(); }, 100000));
    QCoreApplication::processEvents();
    saveScreen(QStringLiteral("SetupCompleteView-test-page"));
    EXPECT_EQ(setup->testPageResult()->outcome, TestPageResult::Outcome::Printed)
        << setup->testPageResult()->detail.toStdString();
    EXPECT_TRUE(ui.testPageText->text().contains(QStringLiteral("has been printed")))
        << ui.testPageText->text().toStdString();
    EXPECT_TRUE(ui.printTestPageButton->isEnabled());
    // The queue's own verdict is not enough: the device's output shows that the job arrived, and
    // the next check that its data begins as a PDF.
    EXPECT_TRUE(device.waitForOutput("nv-print: print job received (raw, ", 1))
        << device.output.toStdString();
    EXPECT_TRUE(device.output.contains("begins \"%PDF-")) << device.output.toStdString();
}

// Without a driver on the medium the device's own IPP service decides: found by the device's
// instance name, it makes a driverless queue; a device without one gets none.
struct DriverlessCase
{
    const char *name;
    const char *room;   // in the instance name: each case its own device, so the other case's
                        // announcements, still in the daemon's cache, are not taken for it
    bool announcesIpp;
    PrinterQueueSetup::Phase expected;
    friend void PrintTo(const DriverlessCase &c, std::ostream *os) { *os << c.name; }
};

// Does not derive from the wizard fixture, so the daemon check is repeated in the test body.
class DriverlessQueue : public ::testing::TestWithParam<DriverlessCase>
{};

TEST_P(DriverlessQueue, FollowsTheDevicesIppService)
{
    const DriverlessCase &c = GetParam();
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    CupsdFixture server;
    ASSERT_EQ(server.start(), QString());
    // The fragment starts with a comma because it is appended after the first service in the JSON
    // array; when empty, the array stays valid with one entry.
    const QByteArray ipp =
        c.announcesIpp ? R"(, {"type": "_ipp._tcp", "port": 18651, "txt": ["rp=ipp/print"]})" : "";
    const QString instance = QStringLiteral("Norvale NV-2450DW ") + QLatin1String(c.room);
    // replace() changes the string in place, so it works on a copy. For the room "Hall" the result
    // is "Norvale%20NV-2450DW%20Hall".
    const QString escaped = QString(instance).replace(QLatin1Char(' '), QStringLiteral("%20"));
    VirtualDeviceProcess device;
    const QString started =
        device.start(R"({"devices": [{"name": "nv-ipp", "make": "Norvale", "model": "NV-2450DW",
        "serial": "E7N880051", "network": {"address": "127.0.88.51", "instanceName": ")" +
                         instance.toUtf8() + R"(",
        "services": [{"type": "_pdl-datastream._tcp", "port": 19151})" +
                         ipp + "]}}]}",
                     "dnssd \"", 1);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();

    PrinterQueueSetup::setWaits(std::chrono::milliseconds(3000), std::chrono::seconds(60));
    // Declared after the server and the device, so it is destroyed before either of them.
    PrinterQueueSetup setup;
    // The URI handed over is that of the raw printing service, which both cases announce; only the
    // IPP service differs between them.
    setup.start({{QNDeviceKey::modelName, QStringLiteral("Norvale NV-2450DW")},
                 {QNDeviceKey::displayName, instance},
                 {QNDeviceKey::location, QString()},
                 {QNDeviceKey::deviceURI,
                  QStringLiteral("dnssd://%1._pdl-datastream._tcp.local./?bidi").arg(escaped)}},
                {});
    QDeadlineTimer deadline(60000);
    // qWait() runs the event loop, which a plain sleep would block. If the deadline passes, the
    // phase is still Adding and the comparison below fails, as neither case expects it.
    while (setup.phase() == PrinterQueueSetup::Phase::Adding && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_EQ(setup.phase(), c.expected) << setup.queueResult().detail.toStdString();
    if (c.expected == PrinterQueueSetup::Phase::Finished) {
        EXPECT_EQ(setup.queueResult().outcome, QueueResult::Outcome::Added)
            << setup.queueResult().detail.toStdString();
        const QMap<QString, QString> queue = server.queueOptions(setup.queueResult().queueName);
        // Same instance name as in the URI given to start(), but with the service type changed
        // from _pdl-datastream._tcp to _ipp._tcp: the queue was built on the IPP service that was
        // found.
        EXPECT_EQ(queue.value(QStringLiteral("device-uri")),
                  QStringLiteral("dnssd://%1._ipp._tcp.local./").arg(escaped));
        EXPECT_TRUE(
            queue.value(QStringLiteral("printer-make-and-model")).contains(QStringLiteral("IPP Everywhere")))
            << queue.value(QStringLiteral("printer-make-and-model")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DriverlessQueue,
    ::testing::Values(DriverlessCase{"WithIpp", "Hall", true, PrinterQueueSetup::Phase::Finished},
                      DriverlessCase{"WithoutIpp", "Porch", false, PrinterQueueSetup::Phase::NoDriver}),
    [](const auto &info) { return std::string(info.param.name); });

}   // namespace
