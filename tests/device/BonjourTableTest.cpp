#include "DeviceRecorder.h"
#include "QNBonjour.h"
#include "QNBonjourSearch.h"

#include <QTest>
#include <gtest/gtest.h>

// The service table and the relaying of browser events, driven by posting the browser's internal
// notifications directly. No daemon: the test's environment points the system bus at nothing.
namespace {

const QString pdl = QStringLiteral("_pdl-datastream._tcp.");
const QString scanner = QStringLiteral("_scanner._tcp.");

// Each call makes a new object: two calls with the same name and type give two services under one
// key.
DnssdServicePtr service(const QString &name, const QString &type)
{
    return std::make_shared<DnssdService>(name, type, QStringLiteral("local."));
}

// A null service leaves the key out of the dictionary instead of storing a null pointer.
void post(const QString &notification, const DnssdServicePtr &s)
{
    QVariantMap info;
    if (s)
        info.insert(QNBonjourNotification::serviceKey, QVariant::fromValue(s));
    NotificationCenter::defaultCenter().post(notification, nullptr, info);
}

// The data is set before the notification goes out, because observers may read the service while
// they are told.
void resolveNow(const DnssdServicePtr &s)
{
    s->setResolved(QStringLiteral("h.local"), 1, {}, {QStringLiteral("127.0.0.1")});
    post(QNBonjourNotification::resolve, s);
}

struct Recorder : QNBonjourObserver
{
    // log and services grow together, so entry i of one belongs to entry i of the other.
    QStringList log;
    QList<DnssdServicePtr> services;
    void addBonjourService(const DnssdServicePtr &s) override { record("add", s); }
    void removeBonjourService(const DnssdServicePtr &s) override { record("remove", s); }
    void resolvedBonjourService(const DnssdServicePtr &s) override { record("resolved", s); }
    void record(const char *what, const DnssdServicePtr &s)
    {
        log.append(QString::fromLatin1(what) + QLatin1Char(' ') + (s ? s->name() : QStringLiteral("null")));
        services.append(s);
    }
};

class BonjourTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The policy is static and outlives the test, so TearDown puts the default one back.
        DnssdService::setRetryPolicy({0, std::chrono::milliseconds(1), std::chrono::milliseconds(1)});
    }
    void TearDown() override { DnssdService::setRetryPolicy({}); }
};

TEST_F(BonjourTable, CountsAnnouncementsAndForgetsAfterTheLastRemoval)
{
    QNBonjour bonjour(pdl);
    Recorder recorder;
    bonjour.addQNBonjourObserver(&recorder);
    bonjour.startBrowsing();
    const QString key = QNBonjour::keyForService(QStringLiteral("P"), pdl, QStringLiteral("local."));
    EXPECT_EQ(key, QStringLiteral("P._pdl-datastream._tcp.local."));

    const DnssdServicePtr onLo = service(QStringLiteral("P"), pdl);
    const DnssdServicePtr onEth = service(QStringLiteral("P"), pdl);
    post(QNBonjourNotification::add, onLo);
    post(QNBonjourNotification::add, onEth);
    ASSERT_TRUE(bonjour.entryForKey(key));
    EXPECT_EQ(bonjour.entryForKey(key)->referenceCount, 2);
    EXPECT_EQ(bonjour.serviceWithName(key), onEth);   // the second add replaced the entry
    EXPECT_FALSE(onLo->isResolving());                // and cancelled the first resolution
    resolveNow(onEth);
    EXPECT_TRUE(bonjour.didServiceResolved(QStringLiteral("P"), pdl, QStringLiteral("local.")));
    EXPECT_EQ(bonjour.entryForKey(key)->referenceCount, 2);

    // The first removal keeps the entry with one announcement left and resolves it again.
    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    ASSERT_TRUE(bonjour.entryForKey(key));
    EXPECT_EQ(bonjour.entryForKey(key)->referenceCount, 1);
    EXPECT_FALSE(bonjour.entryForKey(key)->isValid);
    EXPECT_TRUE(onEth->isResolving());
    // The resolver itself is made on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onEth->resolveAttempts() == 1; }, 1000));
    EXPECT_EQ(recorder.services.last(), onEth);

    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    EXPECT_FALSE(bonjour.isServiceContained(QStringLiteral("P"), pdl, QStringLiteral("local.")));
    EXPECT_EQ(recorder.log, (QStringList{"add P", "add P", "resolved P", "remove P", "remove P"}));

    // A removal nobody knows is relayed as null.
    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    EXPECT_EQ(recorder.log.last(), QStringLiteral("remove null"));
}

TEST_F(BonjourTable, RelaysForeignEventsButKeepsOnlyItsOwnType)
{
    QNBonjour pdlBrowser(pdl);
    QNBonjour scannerBrowser(scanner);
    Recorder pdlSeen, scannerSeen;
    pdlBrowser.addQNBonjourObserver(&pdlSeen);
    scannerBrowser.addQNBonjourObserver(&scannerSeen);
    pdlBrowser.startBrowsing();
    scannerBrowser.startBrowsing();

    const DnssdServicePtr printer = service(QStringLiteral("P"), pdl);
    post(QNBonjourNotification::add, printer);
    resolveNow(printer);
    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    EXPECT_EQ(pdlSeen.log, (QStringList{"add P", "resolved P", "remove P"}));
    // The scanner browser relays the add and the resolution, but it stored nothing for them, so it
    // has no entry to hand on at the removal and tells null.
    EXPECT_EQ(scannerSeen.log, (QStringList{"add P", "resolved P", "remove null"}));
    EXPECT_FALSE(scannerBrowser.entryForKey(
        QNBonjour::keyForService(QStringLiteral("P"), pdl, QStringLiteral("local."))));

    // A notification without a service and a service without a type are told on, not stored.
    post(QNBonjourNotification::add, nullptr);
    post(QNBonjourNotification::add,
         std::make_shared<DnssdService>(QStringLiteral("X"), QString(), QStringLiteral("local.")));
    // The first three entries are the ones checked above.
    EXPECT_EQ(pdlSeen.log.mid(3), (QStringList{"add null", "add X"}));
}

TEST_F(BonjourTable, StoppedOrNeverStartedBrowsersHearNothing)
{
    // Resolutions fail here (no daemon); a long retry delay keeps them pending.
    DnssdService::setRetryPolicy({1, std::chrono::milliseconds(10000), std::chrono::milliseconds(10000)});
    QNBonjour idle(pdl);
    idle.stopBrowsing();   // never started: only unsubscribes
    Recorder recorder;
    QNBonjour bonjour(pdl);
    bonjour.addQNBonjourObserver(&recorder);
    idle.addQNBonjourObserver(&recorder);
    bonjour.startBrowsing();
    const DnssdServicePtr printer = service(QStringLiteral("P"), pdl);
    // The add starts a resolution, which is what stopBrowsing() has to cancel.
    post(QNBonjourNotification::add, printer);
    EXPECT_TRUE(printer->isResolving());
    bonjour.stopBrowsing();
    EXPECT_FALSE(printer->isResolving());   // stopping cancels unresolved entries
    EXPECT_FALSE(bonjour.isBrowsing());
    post(QNBonjourNotification::add, service(QStringLiteral("Q"), pdl));
    // Both browsers share one recorder: had idle heard the add, the log would hold it twice, and Q
    // comes after the stop.
    EXPECT_EQ(recorder.log, QStringList{"add P"});
}

TEST_F(BonjourTable, SearchTellsUpdateWhileAnotherAnnouncementRemains)
{
    QNBonjourSearch search({pdl});
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    const DnssdServicePtr first = service(QStringLiteral("P"), pdl);
    post(QNBonjourNotification::add, first);
    post(QNBonjourNotification::add, service(QStringLiteral("P"), pdl));
    EXPECT_TRUE(devices.log().isEmpty());   // adds alone make no device
    // The second add replaced the stored service, so the one to resolve is fetched from the table
    // and not taken from first.
    resolveNow(search.browsers().first()->serviceWithName(QStringLiteral("P._pdl-datastream._tcp.local.")));
    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    post(QNBonjourNotification::remove, service(QStringLiteral("P"), pdl));
    // The resolution gives the first update. The first removal takes the count from 2 to 1 and
    // gives the second; the next takes it to 0 and gives the remove.
    EXPECT_EQ(devices.log(), (QStringList{"update P", "update P", "remove P"}));
    EXPECT_EQ(devices.events[1].record.value(QNDeviceKey::deviceURI).toString(),
              QStringLiteral("dnssd://P._pdl-datastream._tcp.local./?bidi"));
    // The last removal: no browser holds it, so the record lists no type.
    EXPECT_TRUE(devices.events[2].record.value(QNDeviceKey::bonjourServiceType).toList().isEmpty());
}

TEST_F(BonjourTable, SearchListsEveryTypeThatHoldsTheName)
{
    QNBonjourSearch search(QNBonjourSearch::tamsinServiceTypes(), QNDevice::Form::Tamsin);
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    const DnssdServicePtr scan = service(QStringLiteral("Both"), scanner);
    const DnssdServicePtr print = service(QStringLiteral("Both"), pdl);
    // Added in the reverse of browser order, so the type list checked below can't be mere arrival
    // order.
    post(QNBonjourNotification::add, scan);
    post(QNBonjourNotification::add, print);
    resolveNow(scan);
    // Told through both browsers: first by the pdl browser, before the scanner browser marked it.
    EXPECT_EQ(devices.log(), (QStringList{"add Both", "update Both"}));
    QVariantList types;
    types << pdl << scanner;
    EXPECT_EQ(devices.events.last().record.value(QNDeviceKey::bonjourServiceType).toList(), types);
    // The Tamsin form has no model name.
    EXPECT_FALSE(devices.events.last().record.contains(QNDeviceKey::modelName));

    // Relayed null removals tell nothing; a restart appends new browsers after the stopped ones.
    post(QNBonjourNotification::remove, nullptr);
    EXPECT_EQ(devices.log().size(), 2);
    search.startBrowsing();
    // Two stopped browsers and two new ones; the first in the list is a stopped one.
    EXPECT_EQ(search.browsers().size(), 4);
    EXPECT_FALSE(search.browsers().first()->isBrowsing());
}

TEST_F(BonjourTable, SearchWithoutATypeStartsOneBrowserForTheEmptyType)
{
    // The empty type is passed on to a browser and is not filtered out of the list.
    QNBonjourSearch search({QString()});
    search.startBrowsing();
    ASSERT_EQ(search.browsers().size(), 1);
    EXPECT_EQ(search.browsers().first()->type(), QString());
}

}   // namespace
