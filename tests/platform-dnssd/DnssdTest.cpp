#include "AvahiEnvironment.h"
#include "DnssdBrowser.h"
#include "DnssdClient.h"
#include "DnssdHostAddresses.h"
#include "DnssdService.h"

#include <QElapsedTimer>
#include <QTest>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <gtest/gtest.h>

namespace {

[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

class Dnssd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!AvahiEnvironment::failure().isEmpty())
            GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    }
    void TearDown() override { DnssdService::setRetryPolicy({}); }
};

// Collects what a browser reports.
struct Seen
{
    QList<std::pair<DnssdBrowser::Event, DnssdServicePtr>> events;
    DnssdBrowser::Handler handler()
    {
        return [this](DnssdBrowser::Event event, const DnssdServicePtr &service) {
            events.append({event, service});
        };
    }
    DnssdServicePtr find(DnssdBrowser::Event event, const QString &name) const
    {
        for (const auto &[e, service] : events)
            if (e == event && service->name() == name)
                return service;
        return nullptr;
    }
};

DnssdServicePtr waitForAdd(Seen &seen, const QString &name)
{
    if (!QTest::qWaitFor([&] { return seen.find(DnssdBrowser::Event::Added, name) != nullptr; }, 10000))
        return nullptr;
    return seen.find(DnssdBrowser::Event::Added, name);
}

bool resolve(DnssdService &service)
{
    bool done = false;
    service.startResolve([&](DnssdService &) { done = true; });
    return QTest::qWaitFor([&] { return done; }, 10000);
}

// `count` resolutions of one _ipp._tcp service started at once; each report counts in `reports`.
std::vector<std::unique_ptr<DnssdService>> startResolutions(const QString &name, int count, int &reports)
{
    std::vector<std::unique_ptr<DnssdService>> services;
    for (int i = 0; i < count; ++i) {
        services.push_back(
            std::make_unique<DnssdService>(name, QStringLiteral("_ipp._tcp."), QStringLiteral("local.")));
        services.back()->startResolve([&reports](DnssdService &) { ++reports; });
    }
    return services;
}

TEST_F(Dnssd, BrowsesResolvesAndSeesWithdrawal)
{
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_pdl-datastream._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    auto publisher = AvahiEnvironment::fixture().publish(
        QStringLiteral("Lab Printer"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=X1 200"), QStringLiteral("note=Lab"),
         QStringLiteral("flag")});
    ASSERT_TRUE(publisher);
    const DnssdServicePtr service = waitForAdd(seen, QStringLiteral("Lab Printer"));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->type(), QStringLiteral("_pdl-datastream._tcp."));
    EXPECT_EQ(service->domain(), QStringLiteral("local."));

    ASSERT_TRUE(resolve(*service));
    EXPECT_EQ(service->port(), 9100);
    EXPECT_EQ(service->addresses(), QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_EQ(service->txtRecord().value("usb_MDL"), QByteArray("X1 200"));
    EXPECT_EQ(service->txtRecord().value("note"), QByteArray("Lab"));
    EXPECT_TRUE(service->txtRecord().contains("flag"));
    EXPECT_FALSE(service->txtRecord().value("flag"));

    AvahiFixture::withdraw(publisher);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.find(DnssdBrowser::Event::Removed, QStringLiteral("Lab Printer")) != nullptr; },
        10000));
}

// An entry group of this process: a service on a host of its own with several addresses.
class HostPublisher
{
public:
    ~HostPublisher()
    {
        if (group)
            avahi_entry_group_free(group);
    }

    // Empty once the daemon has established every record, else why not.
    QString publish(const QString &service, const QByteArray &host, const QStringList &addresses)
    {
        group = avahi_entry_group_new(
            DnssdClient::instance().client(),
            [](AvahiEntryGroup *, AvahiEntryGroupState state, void *self) {
                static_cast<HostPublisher *>(self)->state = state;
            },
            this);
        if (!group)
            return QStringLiteral("no entry group");
        for (const QString &text : addresses) {
            AvahiAddress address{};
            avahi_address_parse(text.toLatin1().constData(), AVAHI_PROTO_INET, &address);
            if (const int result =
                    avahi_entry_group_add_address(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                  AvahiPublishFlags(0), host.constData(), &address))
                return QString::fromUtf8(avahi_strerror(result));
        }
        if (const int result = avahi_entry_group_add_service(
                group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags(0), service.toUtf8().constData(),
                "_ipp._tcp", nullptr, host.constData(), 631, nullptr))
            return QString::fromUtf8(avahi_strerror(result));
        avahi_entry_group_commit(group);
        if (!QTest::qWaitFor([&] { return state == AVAHI_ENTRY_GROUP_ESTABLISHED; }, 10000))
            return QStringLiteral("not established, state %1").arg(state);
        return QString();
    }

private:
    AvahiEntryGroup *group = nullptr;
    AvahiEntryGroupState state = AVAHI_ENTRY_GROUP_UNCOMMITED;
};

// The service is reported as soon as the resolver has given its first address, while the host's
// other addresses are still being collected; they follow in one more report.
TEST_F(Dnssd, ReportsTheFirstAddressAtOnceAndTheHostsOthersOnceLater)
{
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_ipp._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    HostPublisher publisher;
    // avahi hands out the records of a name last added first: the resolver reports .51.
    ASSERT_EQ(publisher.publish(QStringLiteral("Twin"), "twin-host.local", {"127.0.0.52", "127.0.0.51"}),
              QString());
    const DnssdServicePtr service = waitForAdd(seen, QStringLiteral("Twin"));
    ASSERT_TRUE(service);
    QList<QStringList> reports;
    bool collectingAtFirstReport = false;
    QElapsedTimer clock;
    clock.start();
    service->startResolve([&](DnssdService &resolved) {
        if (reports.isEmpty())
            collectingAtFirstReport = resolved.isCollectingAddresses();
        reports.append(resolved.addresses());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10000));
    // Done once the cache is read to its end, well before the wait's bound of 250 ms.
    EXPECT_LT(clock.elapsed(), 250);
    EXPECT_TRUE(collectingAtFirstReport);
    EXPECT_EQ(reports, (QList<QStringList>{{"127.0.0.51"}, {"127.0.0.51", "127.0.0.52"}}));
    EXPECT_EQ(service->hostName(), QStringLiteral("twin-host.local"));
    QTest::qWait(300);
    EXPECT_EQ(reports.size(), 2);

    // Cancelled or destroyed while the addresses are collected: nothing more is reported.
    int later = 0;
    service->startResolve([&](DnssdService &) { ++later; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->isCollectingAddresses(); }, 5000));
    service->cancelResolve();
    EXPECT_FALSE(service->isResolving());
    EXPECT_FALSE(service->isCollectingAddresses());
    auto other = std::make_unique<DnssdService>(service->name(), service->type(), service->domain());
    other->startResolve([&](DnssdService &) { ++later; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->isCollectingAddresses(); }, 5000));
    other.reset();
    QTest::qWait(300);
    EXPECT_EQ(later, 2);   // the first address of each, before the cancellation
    EXPECT_EQ(service->addresses(), QStringList{"127.0.0.51"});   // the last report stays
}

// Hundreds of resolutions at once, as a crowded network gives: the address lookups wait below the
// bus's limit of pending replies and all complete, and letting go of the services never waits for
// the daemon.
TEST_F(Dnssd, HundredsOfResolutionsAtOnceCompleteAndAreDroppedWithoutWaiting)
{
    HostPublisher publisher;
    ASSERT_EQ(publisher.publish(QStringLiteral("Crowd"), "crowd-host.local", {"127.0.0.72", "127.0.0.71"}),
              QString());
    std::vector<std::unique_ptr<DnssdService>> services;
    int complete = 0;
    for (int i = 0; i < 300; ++i) {
        services.push_back(std::make_unique<DnssdService>(
            QStringLiteral("Crowd"), QStringLiteral("_ipp._tcp."), QStringLiteral("local.")));
        services.back()->startResolve(
            [&](DnssdService &service) { complete += service.addresses().size() == 2; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return complete == 300; }, 30000)) << complete;
    QElapsedTimer clock;
    clock.start();
    services.clear();
    EXPECT_LT(clock.elapsed(), 50);
    QTest::qWait(1000);   // the frees run in the event loop meanwhile
}

// The daemon's answers come through the event loop: a collection ended before its browsers were
// made gets their answers late, and must neither report nor be touched by them.
TEST_F(Dnssd, AHostAddressCollectionEndedEarlyIsLeftAlone)
{
    HostPublisher publisher;
    ASSERT_EQ(publisher.publish(QStringLiteral("Pair"), "pair-host.local", {"127.0.0.62", "127.0.0.61"}),
              QString());
    const QString host = QStringLiteral("pair-host.local");
    bool lateReport = false;
    auto cancelled = std::make_unique<DnssdHostAddresses>(host, QString(), true);
    cancelled->start([&](const QStringList &) { lateReport = true; });
    EXPECT_TRUE(cancelled->isCollecting());
    cancelled.reset();

    // Destroyed from inside its report, as a service resolved anew from its callback is.
    QStringList addresses;
    auto collector = std::make_unique<DnssdHostAddresses>(host, QStringLiteral("127.0.0.62"), true);
    collector->start([&](const QStringList &found) {
        addresses = found;
        collector.reset();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !collector; }, 5000));
    EXPECT_EQ(addresses, (QStringList{"127.0.0.62", "127.0.0.61"}));
    QTest::qWait(300);
    EXPECT_FALSE(lateReport);
}

TEST_F(Dnssd, KeepsUTF8NamesAndLabelsAtTheLimitIntact)
{
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_ipp._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    const QString utf8 = QStringLiteral("Büro (2) Ω");
    // 63 bytes: 30 two-byte letters and three spaces.
    const QString longest = QString(10, QChar(0x00E9)) + QLatin1Char(' ') + QString(10, QChar(0x00FC)) +
                            QLatin1Char(' ') + QString(10, QChar(0x00F8)) + QLatin1Char(' ');
    ASSERT_EQ(longest.toUtf8().size(), 63);
    auto first = AvahiEnvironment::fixture().publish(utf8, QStringLiteral("_ipp._tcp"), 631);
    auto second = AvahiEnvironment::fixture().publish(longest, QStringLiteral("_ipp._tcp"), 631);
    ASSERT_TRUE(first && second);
    for (const QString &name : {utf8, longest}) {
        const DnssdServicePtr service = waitForAdd(seen, name);
        ASSERT_TRUE(service) << name.toStdString();
        EXPECT_TRUE(resolve(*service)) << name.toStdString();
    }
    // One byte more is refused by the publisher.
    EXPECT_FALSE(
        AvahiEnvironment::fixture().publish(longest + QLatin1Char('x'), QStringLiteral("_ipp._tcp"), 631));
}

TEST_F(Dnssd, OversizedTxtRecordsDoNotBreakResolution)
{
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_scanner._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    QStringList txt{QStringLiteral("mfg=Acme"), QStringLiteral("mdl=S5")};
    for (int i = 0; i < 20; ++i)
        txt.append(QStringLiteral("k%1=").arg(i) + QString(240, QLatin1Char('v')));
    auto publisher = AvahiEnvironment::fixture().publish(QStringLiteral("Big Scanner"),
                                                         QStringLiteral("_scanner._tcp"), 80, txt);
    ASSERT_TRUE(publisher);
    const DnssdServicePtr service = waitForAdd(seen, QStringLiteral("Big Scanner"));
    ASSERT_TRUE(service);
    ASSERT_TRUE(resolve(*service));
    EXPECT_EQ(service->txtRecord().value("mfg"), QByteArray("Acme"));
    EXPECT_EQ(service->txtRecord().value("k19"), QByteArray(240, 'v'));
}

TEST_F(Dnssd, TheFirstEntryOfARepeatedTxtKeyWinsInAnyCase)
{
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_scanner._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    auto publisher = AvahiEnvironment::fixture().publish(
        QStringLiteral("Twice Keyed"), QStringLiteral("_scanner._tcp"), 80,
        {QStringLiteral("mdl=first"), QStringLiteral("note=x"), QStringLiteral("MDL=second"),
         QStringLiteral("mdl=third")});
    ASSERT_TRUE(publisher);
    const DnssdServicePtr service = waitForAdd(seen, QStringLiteral("Twice Keyed"));
    ASSERT_TRUE(service);
    ASSERT_TRUE(resolve(*service));
    EXPECT_EQ(service->txtRecord().value("mdl"), QByteArray("first"));
    EXPECT_EQ(service->txtRecord().value("Mdl"), QByteArray("first"));
    EXPECT_EQ(service->txtRecord().entries().size(), 2);
}

TEST_F(Dnssd, AFailingResolutionIsRetriedWithGrowingDelaysUpToACap)
{
    DnssdService::setRetryPolicy({3, std::chrono::milliseconds(40), std::chrono::milliseconds(80)});
    // avahi refuses the malformed type at once, so every attempt fails immediately.
    DnssdService service(QStringLiteral("x"), QStringLiteral("not a type"), QStringLiteral("local."));
    bool resolved = false;
    QElapsedTimer clock;
    clock.start();
    service.startResolve([&](DnssdService &) { resolved = true; });
    EXPECT_EQ(service.resolveAttempts(), 0);   // the resolver is made on a later turn
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isResolving(); }, 5000));
    // Delays 40, 80, 80 ms: not an immediate restart loop, and it ends.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_EQ(service.resolveAttempts(), 4);
    EXPECT_FALSE(resolved);
    QTest::qWait(200);
    EXPECT_EQ(service.resolveAttempts(), 4);

    // Cancelling stops a pending retry, and a first attempt not made yet.
    service.startResolve([&](DnssdService &) { resolved = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.resolveAttempts() == 1; }, 1000));
    service.cancelResolve();
    QTest::qWait(100);
    EXPECT_EQ(service.resolveAttempts(), 1);
    service.startResolve([&](DnssdService &) { resolved = true; });
    service.cancelResolve();
    QTest::qWait(100);
    EXPECT_EQ(service.resolveAttempts(), 0);
}

TEST_F(Dnssd, AServiceThatNeverResolvesIsTriedAgainButNeverReported)
{
    DnssdService::setRetryPolicy({2, std::chrono::milliseconds(10), std::chrono::milliseconds(10)});
    Seen seen;
    DnssdBrowser browser(QStringLiteral("_printer._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    // Its SRV record names a host that has no address.
    auto publisher =
        AvahiEnvironment::fixture().publish(QStringLiteral("Ghost"), QStringLiteral("_printer._tcp"), 515, {},
                                            {QStringLiteral("-H"), QStringLiteral("ghost-host.local")});
    ASSERT_TRUE(publisher);
    const DnssdServicePtr service = waitForAdd(seen, QStringLiteral("Ghost"));
    ASSERT_TRUE(service);
    bool resolved = false;
    service->startResolve([&](DnssdService &) { resolved = true; });
    // avahi gives up on the first resolver after a few seconds; the retry follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->resolveAttempts() == 2; }, 20000));
    EXPECT_TRUE(service->isResolving());
    EXPECT_FALSE(resolved);
    service->cancelResolve();
}

// Services let go of while their resolution is under way, some before the daemon has made their
// resolver and some after: none is reported, and every resolver is freed (the daemon gives a client
// 1,024 objects, fewer than these rounds make), so later resolutions still work.
TEST_F(Dnssd, ResolutionsDroppedWhilePendingReportNothingAndFreeTheirResolvers)
{
    int reports = 0;
    for (int round = 0; round < 3; ++round) {
        // Never announced: the resolvers wait for an answer until they are freed.
        auto services = startResolutions(QStringLiteral("Absent"), 400, reports);
        QTest::qWait(round == 0 ? 0 : 500);
        for (size_t i = 0; i < services.size(); ++i) {
            if (i % 2)
                services[i]->cancelResolve();
            else
                services[i].reset();
        }
    }
    auto publisher =
        AvahiEnvironment::fixture().publish(QStringLiteral("After Drops"), QStringLiteral("_ipp._tcp"), 631);
    ASSERT_TRUE(publisher);
    int resolved = 0;
    const auto later = startResolutions(QStringLiteral("After Drops"), 300, resolved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return resolved >= 300; }, 30000)) << resolved;
    EXPECT_EQ(reports, 0);
}

// The two tests below replace the program's daemon, so they run last.

// Resolutions under way when the daemon goes are tried again, and resolve once the new daemon
// has the service; a browser started on the new daemon sees it.
TEST_F(Dnssd, ResolutionsPendingWhenTheDaemonGoesResolveOnTheNewOne)
{
    DnssdService::setRetryPolicy({30, std::chrono::milliseconds(50), std::chrono::milliseconds(300)});
    int resolved = 0;
    const auto services = startResolutions(QStringLiteral("Comes Back"), 200, resolved);
    QTest::qWait(300);
    ASSERT_EQ(AvahiEnvironment::fixture().restartDaemon(), QString());

    Seen seen;
    DnssdBrowser browser(QStringLiteral("_ipp._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    auto publisher =
        AvahiEnvironment::fixture().publish(QStringLiteral("Comes Back"), QStringLiteral("_ipp._tcp"), 631);
    ASSERT_TRUE(publisher);
    EXPECT_TRUE(waitForAdd(seen, QStringLiteral("Comes Back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return resolved == 200; }, 20000)) << resolved;
    for (const auto &service : services)
        EXPECT_EQ(service->addresses(), QStringList{QStringLiteral("127.0.0.1")});
}

TEST_F(Dnssd, ANewDaemonIsUsedOnceTheOldConnectionFailed)
{
    ASSERT_TRUE(DnssdClient::instance().client());
    ASSERT_EQ(AvahiEnvironment::fixture().restartDaemon(), QString());
    ASSERT_TRUE(QTest::qWaitFor([] { return DnssdClient::instance().hasFailed(); }, 10000));
    // The connection publishers use is replaced on their next request.
    ASSERT_TRUE(DnssdClient::instance().client());
    EXPECT_FALSE(DnssdClient::instance().hasFailed());

    Seen seen;
    DnssdBrowser browser(QStringLiteral("_ipp._tcp."), QString(), seen.handler());
    ASSERT_TRUE(browser.start());
    auto publisher = AvahiEnvironment::fixture().publish(QStringLiteral("After Restart"),
                                                         QStringLiteral("_ipp._tcp"), 631);
    ASSERT_TRUE(publisher);
    EXPECT_TRUE(waitForAdd(seen, QStringLiteral("After Restart")));
}

}   // namespace
