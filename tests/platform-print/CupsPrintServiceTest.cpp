#include "CupsPrintService.h"
#include "AvahiEnvironment.h"
#include "CupsdFixture.h"
#include "PkHelperStandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Initialised before main, so install() has run before the first test starts. The pointer is not
// read afterwards, hence maybe_unused.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// Serves both as the path below the model folder and as the driver named in a request, so the file
// that startServer lays out is the one addQueue asks for.
const QString usbDriver = QStringLiteral("norvale/Norvale-NV-110.ppd");

// Two requests differ only in the serial, which goes into the device URI and the description. "B1"
// and "B2" therefore share a model, and with it the base of the queue name, but count as two
// devices.
QueueRequest usbRequest(const QString &serial)
{
    return {QStringLiteral("Norvale NV-110"), QStringLiteral("usb://Norvale/NV-110?serial=") + serial,
            QStringLiteral("Norvale NV-110 (%1)").arg(serial), QStringLiteral("Lab 2, by the window"),
            usbDriver};
}

// Starts a private cupsd that knows the sample driver package's models.
std::unique_ptr<CupsdFixture> startServer(const CupsdFixture::Options &options, QString &failure)
{
    // The server is returned even when it did not start, so callers have to look at failure before
    // using it.
    auto server = std::make_unique<CupsdFixture>();
    failure = server->start(options);
    const QString models =
        TestSupport::sourcePath(QStringLiteral("media/sample/driver-package/usr/share/cups/model"));
    // The PPD is laid out only on a server that started, and both steps report into the same
    // string: empty means that both worked.
    if (failure.isEmpty() && !server->addModel(usbDriver, models + u'/' + usbDriver))
        failure = QStringLiteral("cannot lay out the sample PPD");
    return server;
}

// A server that gives no list and one that has no queues both come out as an empty list here.
QStringList queueNames()
{
    QStringList names;
    for (const QueueEntry &entry : CupsPrintService::queues().value_or(QList<QueueEntry>()))
        names.append(entry.name);
    return names;
}

}   // namespace

class CupsQueues : public ::testing::Test
{
protected:
    // Runs once for the suite, before a fixture object exists, which is why the server and the
    // failure text are static.
    static void SetUpTestSuite() { server = startServer({}, failure); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        if (!failure.isEmpty())
            GTEST_SKIP() << "no private cupsd: " << failure.toStdString();
    }

    static inline std::unique_ptr<CupsdFixture> server;
    static inline QString failure;
};

TEST_F(CupsQueues, AddsAnEnabledQueueWithTheDevicesUriNameLocationAndDriver)
{
    const QueueResult result = CupsPrintService::addQueue(usbRequest(QStringLiteral("A1")));
    ASSERT_EQ(result.outcome, QueueResult::Outcome::Added) << result.detail.toStdString();
    // The space turns into an underscore while the hyphen stays. The name has no number only as
    // long as no other queue holds it.
    EXPECT_EQ(result.queueName, QStringLiteral("Norvale_NV-110"));
    const QMap<QString, QString> options = server->queueOptions(result.queueName);
    EXPECT_EQ(options.value(QStringLiteral("device-uri")), QStringLiteral("usb://Norvale/NV-110?serial=A1"));
    EXPECT_EQ(options.value(QStringLiteral("printer-info")), QStringLiteral("Norvale NV-110 (A1)"));
    EXPECT_EQ(options.value(QStringLiteral("printer-location")), QStringLiteral("Lab 2, by the window"));
    // The request has no ", 1.0" in it, so this value shows that the driver was applied and not
    // just the model name copied.
    EXPECT_EQ(options.value(QStringLiteral("printer-make-and-model")), QStringLiteral("Norvale NV-110, 1.0"));
    EXPECT_EQ(options.value(QStringLiteral("printer-is-accepting-jobs")), QStringLiteral("true"));
    // In IPP a printer-state of 3 is idle, so the queue is ready and not stopped (5).
    EXPECT_EQ(options.value(QStringLiteral("printer-state")), QStringLiteral("3"));
}

TEST_F(CupsQueues, ReusesTheQueueOfTheSameDeviceAndNamesAnotherDeviceApart)
{
    const QueueResult first = CupsPrintService::addQueue(usbRequest(QStringLiteral("B1")));
    ASSERT_EQ(first.outcome, QueueResult::Outcome::Added) << first.detail.toStdString();
    // Taken after the first add, so it holds the first queue too; the repeated request must leave
    // exactly this list.
    const QStringList before = queueNames();

    const QueueResult again = CupsPrintService::addQueue(usbRequest(QStringLiteral("B1")));
    EXPECT_EQ(again.outcome, QueueResult::Outcome::Reused);
    EXPECT_EQ(again.queueName, first.queueName);
    EXPECT_EQ(queueNames(), before);

    const QueueResult other = CupsPrintService::addQueue(usbRequest(QStringLiteral("B2")));
    ASSERT_EQ(other.outcome, QueueResult::Outcome::Added) << other.detail.toStdString();
    // CUPS treats queue names that differ only in case as the same queue, so the comparison
    // ignores case as well.
    EXPECT_FALSE(before.contains(other.queueName, Qt::CaseInsensitive)) << other.queueName.toStdString();
    // Which number follows the hyphen depends on the queues that earlier tests left behind, so
    // only the prefix is fixed.
    EXPECT_TRUE(other.queueName.startsWith(QStringLiteral("Norvale_NV-110-")))
        << other.queueName.toStdString();
}

TEST_F(CupsQueues, ADriverTheServerDoesNotKnowIsAFailureWithTheServersReason)
{
    QueueRequest request = usbRequest(QStringLiteral("C1"));
    // startServer lays out one model only, and this is not it.
    request.driver = QStringLiteral("norvale/no-such-model.ppd");
    const QueueResult result = CupsPrintService::addQueue(request);
    EXPECT_EQ(result.outcome, QueueResult::Outcome::Failed);
    EXPECT_FALSE(result.detail.isEmpty());
}

TEST_F(CupsQueues, NoServerIsUnreachableAndNoTestPageIsSent)
{
    // libcups takes a CUPS_SERVER that begins with a slash as a domain socket, and nothing listens
    // on this one. The object has a name so that it lives until the test page call below has been
    // made too.
    const TestSupport::ScopedEnv absent("CUPS_SERVER", server->folder() + QStringLiteral("/no-such.sock"));
    const QueueResult added = CupsPrintService::addQueue(usbRequest(QStringLiteral("D1")));
    EXPECT_EQ(added.outcome, QueueResult::Outcome::Unreachable);
    EXPECT_FALSE(added.detail.isEmpty());
    const TestPageResult page =
        CupsPrintService::printTestPage(QStringLiteral("Norvale_NV-110"), std::chrono::seconds(1));
    EXPECT_EQ(page.outcome, TestPageResult::Outcome::Failed);
}

// A server that refuses the user: the helper on the system bus is asked, as the desktop does.
struct RefusalCase
{
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char *label;
    std::optional<QString> helper;   // nullopt: no helper on the bus; "": it accepts; else its refusal
    QueueResult::Outcome expected;
    const char *detailHolds;
};

class CupsRefusal : public ::testing::TestWithParam<RefusalCase>
{
protected:
    static void SetUpTestSuite() { server = startServer({.refuseAdministration = true}, failure); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        if (!failure.isEmpty())
            GTEST_SKIP() << "no private cupsd: " << failure.toStdString();
        // The helper is reached over the bus that AvahiEnvironment provides, so this suite needs
        // that as well as the server.
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private bus: " << AvahiEnvironment::failure().toStdString();
    }

    static inline std::unique_ptr<CupsdFixture> server;
    static inline QString failure;
};

TEST_P(CupsRefusal, AsksTheHelperAndReportsWhatItSaid)
{
    const RefusalCase &c = GetParam();
    // Constructed in each case but started only when the case has a helper. It must outlive
    // addQueue, because its recorded calls are read afterwards.
    PkHelperStandIn helper;
    if (c.helper) {
        ASSERT_EQ(helper.start(*c.helper), QString());
    }

    const QueueResult result = CupsPrintService::addQueue(usbRequest(QStringLiteral("R1")));
    EXPECT_EQ(result.outcome, c.expected) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.contains(QString::fromUtf8(c.detailHolds))) << result.detail.toStdString();
    EXPECT_TRUE(queueNames().isEmpty()) << "the refusing server itself must hold no queue";

    if (c.helper) {
        const QStringList calls = helper.calls();
        ASSERT_FALSE(calls.isEmpty());
        const QString add = calls.first();
        // The quotes are part of what is searched for, so a whole argument has to match: a queue
        // called Norvale_NV-110-2 would not pass for "Norvale_NV-110".
        for (const char *part :
             {"PrinterAdd", "\"Norvale_NV-110\"", "\"usb://Norvale/NV-110?serial=R1\"",
              "\"norvale/Norvale-NV-110.ppd\"", "\"Norvale NV-110 (R1)\"", "\"Lab 2, by the window\""})
            EXPECT_TRUE(add.contains(QString::fromUtf8(part))) << part << " in " << add.toStdString();
        // Only an accepted queue is enabled and opened for jobs.
        EXPECT_EQ(calls.size(), c.helper->isEmpty() ? 3 : 1) << calls.join(u'\n').toStdString();
    }
}

// The lambda puts the label in place of the running index in each test's name, such as
// Helpers/CupsRefusal.AsksTheHelperAndReportsWhatItSaid/NoHelper.
INSTANTIATE_TEST_SUITE_P(
    Helpers, CupsRefusal,
    ::testing::Values(RefusalCase{"NoHelper", std::nullopt, QueueResult::Outcome::NotPermitted, "Forbidden"},
                      RefusalCase{"HelperAdds", QString(), QueueResult::Outcome::Added, ""},
                      RefusalCase{"HelperRefuses", QStringLiteral("Not authorized to add printers"),
                                  QueueResult::Outcome::NotPermitted, "Not authorized to add printers"}),
    [](const auto &info) { return std::string(info.param.label); });
