/*
 * Drives deviceObserverOfWLANWizard with device records or real announcements and judges it by the
 * notifications it posts. Posted collects these with their clock times, while waitUntil keeps the
 * Qt event loop turning until the observer's background checks have ended. The timing tests
 * install a ManualClock as the current clock, so waits of many seconds cost no real time and the
 * clock's final reading is the time waited. The cancellation test stays on the default clock,
 * because there the real duration is the result. The search tests publish services or start a
 * virtual device, and skip themselves when the private daemon is not available.
 */
#include "deviceObserverOfWLANWizard.h"

#include "AvahiEnvironment.h"
#include "Clock.h"
#include "QNWirelessHTTPUtility.h"
#include "VirtualDeviceProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <ostream>

// The device observer of the set-up network: its waits on the manual clock, its cancellation on
// the real one, and the device search it runs against a private avahi-daemon.
namespace {

using std::chrono::seconds;

// Initialised before main runs the tests, so the environment is registered in time. Nothing reads
// the pointer afterwards.
[[maybe_unused]] ::testing::Environment *const avahiEnvironment = AvahiEnvironment::install();

// The order matters: a model's position sets the wait expected before its post, 5 s for the first
// entry, 10 s for the second and 15 s for the third. Each entry is make and model joined by a
// space.
const QStringList models{QStringLiteral("Norvale NV-110"), QStringLiteral("Norvale NV-2450DW"),
                         QStringLiteral("Norvale NV-3000")};

// Without an address the key is still present and holds an empty list, so such a record differs
// from one with no keys at all.
QVariantMap record(const char *make, const char *model, bool withAddress)
{
    return {{QNDeviceKey::usbMFG, QString::fromUtf8(make)},
            {QNDeviceKey::usbMDL, QString::fromUtf8(model)},
            {QNDeviceKey::ipAddressList,
             withAddress ? QVariantList{QStringLiteral("127.0.0.1")} : QVariantList()}};
}

// The notifications of one name, with the clock's time at each and the record posted.
class Posted
{
public:
    explicit Posted(const QString &name)
        : token(NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const Notification &n) {
              // Both vectors grow under the one lock, so index i in at() and in what() means the
              // same notification even when the post comes from another thread.
              const std::lock_guard guard(lock);
              // Whole seconds since the clock's epoch. A ManualClock starts at zero here, so the
              // value is the time waited until the post.
              times.push_back(std::chrono::duration_cast<seconds>(Clock::current().now().time_since_epoch()));
              records.push_back(n.userInfo);
          }))
    {}
    ~Posted() { NotificationCenter::defaultCenter().removeObserver(token); }

    // Returns a copy, so a test can index it without holding the lock while further posts arrive.
    std::vector<seconds> at() const
    {
        const std::lock_guard guard(lock);
        return times;
    }
    std::vector<QVariantMap> what() const
    {
        const std::lock_guard guard(lock);
        return records;
    }

private:
    mutable std::mutex lock;
    std::vector<seconds> times;
    std::vector<QVariantMap> records;
    // Declared last because members are initialised in this order: the lock and the vectors must
    // exist before the callback that uses them is registered.
    NotificationCenter::Token token;
};

// Waits in real time, whatever clock is installed, and processes events meanwhile. The condition
// is evaluated once more after the loop, so one that comes true during the last wait still counts;
// it must therefore be repeatable.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

// For a record that gets posted, postedAt and endedAt are equal, as the check ends with the post.
// Without a post only endedAt shows how far the check went.
struct TimingCase
{
    const char *name;
    QVariantMap device;
    std::optional<int> postedAt;   // seconds; nullopt: never posted
    int endedAt;                   // seconds the check took
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TimingCase.
// It makes failures show the case's name instead of raw bytes.
void PrintTo(const TimingCase &c, std::ostream *out)
{
    *out << c.name;
}

class ObserverTiming : public ::testing::TestWithParam<TimingCase>
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    // The clock is a member of the fixture and dies after this call, so it must stop being the
    // current clock first.
    void TearDown() override { Clock::setCurrent(nullptr); }
    ManualClock clock;
};

// Each list entry costs 5 s until one matches, and a match without an address costs three more
// waits of 3 s. NV-2450DW is second: 2 * 5 = 10, then 3 * 3 = 9, so its check ends at 19 s with no
// post. A record that matches nothing, also one differing only in case, runs through all three
// entries and ends at 15 s.
TEST_P(ObserverTiming, WaitsFiveSecondsPerEntryAndThreeTimesThreeForAnAddress)
{
    const TimingCase &c = GetParam();
    // Created before the observer, so it is registered before the first check and is destroyed
    // only after the observer has gone.
    Posted added(deviceObserverOfWLANWizard::addDBDeviceNotification);
    deviceObserverOfWLANWizard observer(models);
    observer.addQNDevice(c.device);
    ASSERT_TRUE(waitUntil([&] { return observer.runningChecks() == 0; }));

    EXPECT_EQ(clock.now().time_since_epoch(), seconds(c.endedAt));
    if (c.postedAt) {
        // The fatal check on the size guards the index accesses that follow.
        ASSERT_EQ(added.at().size(), 1u);
        EXPECT_EQ(added.at()[0], seconds(*c.postedAt));
        EXPECT_EQ(added.what()[0], c.device);
    } else {
        EXPECT_TRUE(added.at().empty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Announcements, ObserverTiming, ::testing::Values(
    TimingCase{"FirstEntry", record("Norvale", "NV-110", true), 5, 5},
    TimingCase{"ThirdEntry", record("Norvale", "NV-3000", true), 15, 15},
    TimingCase{"NoAddress", record("Norvale", "NV-2450DW", false), std::nullopt, 10 + 9},
    TimingCase{"NotInTheList", record("Norvale", "NV-9", true), std::nullopt, 15},
    TimingCase{"CaseDiffers", record("norvale", "nv-110", true), std::nullopt, 15},
    TimingCase{"NoIdentity", QVariantMap{}, std::nullopt, 15}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ObserverTiming, PostsARemovalAtOnceAndEveryAnnouncementOfAMatch)
{
    // Borrows only the clock of the fixture. There is no parameter in a TEST_F, so GetParam() must
    // not be called here.
    Posted added(deviceObserverOfWLANWizard::addDBDeviceNotification);
    Posted removed(deviceObserverOfWLANWizard::removeDBDeviceNotification);
    deviceObserverOfWLANWizard observer(models);
    const QVariantMap device = record("Norvale", "NV-110", true);

    observer.removeQNDevice(device);
    ASSERT_EQ(removed.at().size(), 1u);   // on the calling thread, before any wait
    EXPECT_EQ(removed.at()[0], seconds(0));
    EXPECT_EQ(removed.what()[0], device);

    observer.addQNDevice(device);
    observer.updateQNDevice(device);
    ASSERT_TRUE(waitUntil([&] { return observer.runningChecks() == 0; }));
    // An announcement and an update of the same device are not merged: each runs its own check and
    // posts once.
    EXPECT_EQ(added.at().size(), 2u);
}

TEST(ObserverCancel, EndsItsWaitsWhenDestroyedAndPostsNothingAfterwards)
{
    Posted added(deviceObserverOfWLANWizard::addDBDeviceNotification);
    QElapsedTimer destroying;
    {
        deviceObserverOfWLANWizard observer(models);
        observer.addQNDevice(record("Norvale", "NV-3000", true));   // would be posted after 15 s
        observer.addQNDevice(record("Norvale", "NV-110", false));
        // Gives the checks a moment to start, so that the destructor meets them while they wait.
        QTest::qWait(50);
        // The last statement of the block, so the timer covers little more than the observer's
        // destructor. Without cancellation the first record alone would hold it for about 15 s.
        destroying.start();
    }
    EXPECT_LT(destroying.elapsed(), 1000);
    EXPECT_TRUE(added.at().empty());
}

TEST(ObserverSearch, ReportsAnAnnouncedDeviceOfTheListWithItsAddress)
{
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    // Declared before the observer, so it outlives the checks that wait on it.
    ManualClock clock;
    Clock::setCurrent(&clock);
    Posted added(deviceObserverOfWLANWizard::addDBDeviceNotification);
    deviceObserverOfWLANWizard observer(models);
    observer.startBrowsing();
    // A make and model outside the list: the loop below fails if this service is ever posted.
    auto other = AvahiEnvironment::fixture().publish(
        QStringLiteral("Other"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Acme"), QStringLiteral("usb_MDL=X1")});
    auto device = AvahiEnvironment::fixture().publish(
        QStringLiteral("Norvale NV-2450DW"), QStringLiteral("_pdl-datastream._tcp"), 9100,
        {QStringLiteral("usb_MFG=Norvale"), QStringLiteral("usb_MDL=NV-2450DW")});
    ASSERT_TRUE(other && device);
    ASSERT_TRUE(waitUntil([&] { return !added.what().empty(); }));
    // Lets checks still under way finish, so that a wrong post from one of them is in the list
    // before the loop reads it.
    EXPECT_TRUE(waitUntil([&] { return observer.runningChecks() == 0; }));
    // Checks each post instead of a count, since one device may be announced more than once.
    for (const QVariantMap &posted : added.what()) {
        EXPECT_EQ(posted.value(QNDeviceKey::usbMDL).toString(), QStringLiteral("NV-2450DW"));
        EXPECT_EQ(posted.value(QNDeviceKey::ipAddressList).toList().value(0).toString(),
                  QStringLiteral("127.0.0.1"));
    }
    observer.stopBrowsing();
    Clock::setCurrent(nullptr);
}

TEST(ObserverSearch, ReportsADeviceInSetUpModeOnceItHasJoinedTheNetwork)
{
    if (!AvahiEnvironment::failure().isEmpty())
        GTEST_SKIP() << "no private avahi-daemon: " << AvahiEnvironment::failure().toStdString();
    ManualClock clock;
    Clock::setCurrent(&clock);
    VirtualDeviceProcess device;
    ASSERT_EQ(
        device.start(R"({"devices": [{"name": "nv", "make": "Norvale", "model": "NV-3000", "serial": "J1",
        "setup": {"address": "127.0.0.1", "port": 0},
        "network": {"address": "127.0.117.61", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]})",
                     "nv: setup https://", 1),
        QString());
    // The device was given port 0 and so picks a free port; the actual number stands in its
    // start-up output. Without a match the captured text is empty and the port becomes 0.
    const quint16 port = quint16(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)/"))
                                     .match(QString::fromUtf8(device.output))
                                     .captured(1)
                                     .toUInt());
    Posted added(deviceObserverOfWLANWizard::addDBDeviceNotification);
    deviceObserverOfWLANWizard observer(models);
    observer.startBrowsing();
    // Returns a copy of the first post for this model, or nothing. It can be called repeatedly
    // while posts still arrive.
    const auto joined = [&] {
        for (const QVariantMap &posted : added.what())
            if (posted.value(QNDeviceKey::usbMDL) == QStringLiteral("NV-3000"))
                return std::optional(posted);
        return std::optional<QVariantMap>();
    };
    // An absence can only be checked after some real time for browsing; the manual clock does not
    // shorten this.
    QTest::qWait(500);
    EXPECT_FALSE(joined());   // not announced while in set-up mode

    QNWirelessHTTPUtility utility(QStringLiteral("127.0.0.1"), port);
    ASSERT_EQ(utility.setWiFiSetting(QStringLiteral("Home"), QStringLiteral("secret12")), 2);
    ASSERT_EQ(utility.resultWiFiSetting(), 6);
    // The device joins and announces itself in real time, so this allows twice the default
    // time-out.
    ASSERT_TRUE(waitUntil([&] { return joined().has_value(); }, 20000)) << device.output.constData();
    EXPECT_EQ(joined()->value(QNDeviceKey::ipAddressList).toList().value(0).toString(),
              QStringLiteral("127.0.117.61"));
    observer.stopBrowsing();
    Clock::setCurrent(nullptr);
}

}   // namespace
