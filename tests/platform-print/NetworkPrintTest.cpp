/*
 * Adds queues for a simulated network printer to a private cupsd, prints test pages through them
 * and checks both the service's result and what the device process wrote. The suite starts the
 * server before the device and takes them down in the opposite order; its tests share both. Two
 * tests reach the device, one over its raw port and one over IPP. The other two address an
 * instance that is not announced: with a PPD the queue is added and the page waits, with
 * "everywhere" adding the queue already fails. Tests are skipped without the private avahi, but
 * fail when the server or the device does not start.
 */
#include "AvahiEnvironment.h"
#include "CupsPrintService.h"
#include "CupsdFixture.h"
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <gtest/gtest.h>
#include <memory>

// A network printer found through the private avahi: the server's dnssd backend resolves the
// device URI the search made, and the test page's bytes arrive at the virtual device.
namespace {

// The two services are the two ways the tests reach the device: the raw port with a PPD, and IPP
// without one. The instance name here must match the percent-encoded one below, or the device URIs
// lead nowhere.
const QByteArray deviceConfig = R"json({
    "devices": [{
        "name": "printer",
        "make": "Norvale",
        "model": "NV-2450DW",
        "serial": "P7N240031",
        "network": {
            "address": "127.0.77.31",
            "instanceName": "Norvale NV-2450DW (print test)",
            "services": [
                {"type": "_pdl-datastream._tcp", "port": 19131, "txt": {"note": "Print room"}},
                {"type": "_ipp._tcp", "port": 18631, "txt": ["rp=ipp/print", "ty=Norvale NV-2450DW", "pdl=application/pdf"]}
            ]
        }
    }]
})json";

// The instance name as a URI needs it: %20 is a space, %28 and %29 are the parentheses.
// QString::arg would read these as place markers too, so this text must be put in by the last
// arg() of a chain.
const QString instance = QStringLiteral("Norvale%20NV-2450DW%20%28print%20test%29");
const QString driver = QStringLiteral("norvale/Norvale-NV-2450DW.ppd");

// The server's log lines about jobs, for a failure's message.
QByteArray jobLog(const QByteArray &log)
{
    // Keeps the lines about jobs but leaves out the environment listing of the started programs,
    // except entries that mention DBUS. Lines are cut at 300 bytes.
    QByteArray lines;
    for (const QByteArray &line : log.split('\n'))
        if (line.contains("[Job ") && (!line.contains("envp[") || line.contains("DBUS")))
            lines += line.left(300) + '\n';
    // Keeps the end of the log, where the latest job is; the first line may be cut.
    return lines.right(6000);
}

}   // namespace

class NetworkPrint : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Leaves server and device null. SetUp makes the same check and skips, so no test body
        // reaches them.
        if (!AvahiEnvironment::failure().isEmpty())
            return;
        server = std::make_unique<CupsdFixture>();
        failure = server->start();
        const QString models =
            TestSupport::sourcePath(QStringLiteral("media/sample/driver-package/usr/share/cups/model"));
        if (failure.isEmpty() && !server->addModel(driver, models + u'/' + driver))
            failure = QStringLiteral("cannot lay out the sample PPD");
        // Created even after an earlier failure but started only without one, so the first failure
        // is the text that gets reported.
        device = std::make_unique<VirtualDeviceProcess>();
        if (failure.isEmpty())
            failure = device->start(deviceConfig, "dnssd \"", 1);
    }
    static void TearDownTestSuite()
    {
        // The device goes first, while the server it was started after is still there.
        device.reset();
        server.reset();
    }
    void SetUp() override
    {
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi: " << AvahiEnvironment::failure().toStdString();
        // An assertion and not a skip: once avahi works, a server or device that does not start
        // counts as a failure. It also keeps the test body from running.
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    static inline std::unique_ptr<CupsdFixture> server;
    static inline std::unique_ptr<VirtualDeviceProcess> device;
    static inline QString failure;
};

TEST_F(NetworkPrint, TheMediumsDriverPrintsTheTestPageOnTheRawPortOfTheResolvedDevice)
{
    const QueueResult added = CupsPrintService::addQueue(
        {QStringLiteral("Norvale NV-2450DW"),
         QStringLiteral("dnssd://%1._pdl-datastream._tcp.local./?bidi").arg(instance),
         QStringLiteral("Norvale NV-2450DW (print test)"), QStringLiteral("Print room"), driver});
    ASSERT_EQ(added.outcome, QueueResult::Outcome::Added) << added.detail.toStdString();

    const TestPageResult page = CupsPrintService::printTestPage(added.queueName, std::chrono::seconds(60));
    EXPECT_EQ(page.outcome, TestPageResult::Outcome::Printed) << page.detail.toStdString() << "\n"
                                                              << jobLog(server->errorLog()).toStdString();
    // The device is a process of its own, so its line may arrive later than the service's result
    // and has to be waited for.
    EXPECT_TRUE(device->waitForOutput("printer: print job received (raw, ", 1))
        << device->output.toStdString();
    // The raw port carries the job's bytes as they are, so these first bytes show that the driver
    // handed on PDF.
    EXPECT_TRUE(device->output.contains("begins \"%PDF-")) << device->output.toStdString();
}

TEST_F(NetworkPrint, DriverlessQueueTalksToTheDevicesIppPrinter)
{
    // "everywhere" is CUPS's driverless model: the queue is set up from what the printer itself
    // answers over IPP, so no PPD is laid out and the device must be reachable already when the
    // queue is added.
    const QueueResult added = CupsPrintService::addQueue(
        {QStringLiteral("Norvale NV-2450DW"), QStringLiteral("dnssd://%1._ipp._tcp.local./").arg(instance),
         QStringLiteral("Norvale NV-2450DW (print test)"), QStringLiteral("Print room"),
         QStringLiteral("everywhere")});
    ASSERT_EQ(added.outcome, QueueResult::Outcome::Added) << added.detail.toStdString();

    const TestPageResult page = CupsPrintService::printTestPage(added.queueName, std::chrono::seconds(60));
    EXPECT_EQ(page.outcome, TestPageResult::Outcome::Printed) << page.detail.toStdString() << "\n"
                                                              << jobLog(server->errorLog()).toStdString();
    EXPECT_TRUE(device->waitForOutput("printer: print job received (ipp, ", 1))
        << device->output.toStdString() << jobLog(server->errorLog()).toStdString();
}

TEST_F(NetworkPrint, ATestPageForADeviceThatIsNotFoundWaitsWithTheServersReason)
{
    const QueueResult added =
        CupsPrintService::addQueue({QStringLiteral("Norvale NV-2450DW"),
                                    QStringLiteral("dnssd://Nobody%20Here._pdl-datastream._tcp.local./?bidi"),
                                    QStringLiteral("Nobody Here"), QString(), driver});
    // With a PPD on the server, adding the queue does not need the device; its absence shows only
    // once a job is sent.
    ASSERT_EQ(added.outcome, QueueResult::Outcome::Added) << added.detail.toStdString();

    // The job is still waiting for the device when the eight seconds are over, so the result is
    // StillPrinting and not Failed.
    const TestPageResult page = CupsPrintService::printTestPage(added.queueName, std::chrono::seconds(8));
    EXPECT_EQ(page.outcome, TestPageResult::Outcome::StillPrinting);
    EXPECT_TRUE(page.detail.contains(QStringLiteral("locate"))) << page.detail.toStdString();
}

TEST_F(NetworkPrint, ADriverlessQueueWithoutAPrinterBehindItFailsAndIsRemovedAgain)
{
    const QString uri = QStringLiteral("dnssd://Nobody%20Here._ipp._tcp.local./");
    const QueueResult added =
        CupsPrintService::addQueue({QStringLiteral("Norvale NV-2450DW"), uri, QStringLiteral("Nobody Here"),
                                    QString(), QStringLiteral("everywhere")});
    EXPECT_EQ(added.outcome, QueueResult::Outcome::Failed);
    EXPECT_FALSE(added.detail.isEmpty());
    // The search goes by device URI, since that identifies a leftover queue whatever name it was
    // given.
    for (const QueueEntry &entry : CupsPrintService::queues().value_or(QList<QueueEntry>()))
        EXPECT_NE(entry.deviceURI, uri) << "a raw queue stayed behind as " << entry.name.toStdString();
}
