/*
 * Publishes one service on a daemon with two interfaces, takes one link down and then withdraws
 * the service, checking the announcement count after each step: 2, then 1, then no entry. The
 * device may be reported as removed only after the last step. The changes come through the daemon,
 * so each is awaited with a limit of ten seconds.
 */
#include "AvahiFixture.h"
#include "DeviceRecorder.h"
#include "QNBonjourSearch.h"

#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

// A service announced on two interfaces (loopback and a veth link to a second namespace): the
// browser counts both announcements, and losing one keeps the device.
namespace {

const QString ipp = QStringLiteral("_ipp._tcp.");

TEST(BonjourTwoInterfaces, CountsBothAnnouncementsAndKeepsTheDeviceWhileOneRemains)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for the veth pair";
    AvahiFixture avahi;
    const QString failure = avahi.start({true});
    if (!failure.isEmpty())
        GTEST_SKIP() << "no private avahi-daemon with two interfaces: " << failure.toStdString();

    QNBonjourSearch search({ipp});
    DeviceRecorder devices;
    search.addQNDeviceObserver(&devices);
    search.startBrowsing();
    auto publisher = avahi.publish(QStringLiteral("Twice"), QStringLiteral("_ipp._tcp"), 631,
                                   {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=T2")});
    ASSERT_TRUE(publisher);
    const QString key = QNBonjour::keyForService(QStringLiteral("Twice"), ipp, QStringLiteral("local."));
    // The search was given one type, so its first browser is the one for it.
    QNBonjour &browser = *search.browsers().first();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Both conditions are needed: a second add replaces the entry, so a resolution seen
            // earlier may not be the current one.
            const auto entry = browser.entryForKey(key);
            return entry && entry->referenceCount == 2 && entry->didResolved;
        },
        10000));

    // The veth end goes down: one announcement is withdrawn, the device stays and is resolved again.
    ASSERT_TRUE(avahi.runInNamespace({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                                      QStringLiteral("vA"), QStringLiteral("down")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto entry = browser.entryForKey(key);
            return entry && entry->referenceCount == 1;
        },
        10000));
    EXPECT_FALSE(devices.log().contains(QStringLiteral("remove Twice")));
    // The removal made the entry unresolved, so this waits for the new resolution to finish.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.didServiceResolved(QStringLiteral("Twice"), ipp, QStringLiteral("local.")); },
        10000));

    AvahiFixture::withdraw(publisher);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return devices.log().contains(QStringLiteral("remove Twice")); }, 10000));
    EXPECT_FALSE(browser.entryForKey(key));
    EXPECT_EQ(devices.log().last(), QStringLiteral("remove Twice"));
}

}   // namespace
