/*
 * Turns search results into notifications. Additions and updates both go to startCheck, which runs
 * doesMatchedModel on a new thread so that its long pauses do not hold up the search; removals are
 * posted directly. The threads use this object, so they are kept in a list and joined before it
 * goes away. All their waiting goes through pause, which is what lets the destructor end them
 * quickly.
 */
#include "deviceObserverOfWLANWizard.h"

#include "Clock.h"

#include <algorithm>

namespace {

constexpr std::chrono::seconds kBeforeEachEntry{5};
constexpr std::chrono::seconds kBetweenAddressChecks{3};
constexpr int kAddressChecks = 3;
// Waits are taken in slices this long, so a cancelled one ends within a slice.
constexpr std::chrono::milliseconds kSlice{100};

}   // namespace

deviceObserverOfWLANWizard::deviceObserverOfWLANWizard(const QStringList &modelList) : modelList(modelList) {}

deviceObserverOfWLANWizard::~deviceObserverOfWLANWizard()
{
    stopBrowsing();
    // Set before the joins, which would otherwise last until every check had finished its waits.
    // Joining under the lock cannot deadlock, as the check threads never take it.
    cancelled = true;
    const std::lock_guard guard(checksLock);
    for (Check &check : checks)
        check.thread.join();
}

void deviceObserverOfWLANWizard::startBrowsing()
{
    search = std::make_unique<QNBonjourSearch>(QNBonjourSearch::tamsinServiceTypes(), QNDevice::Form::Tamsin);
    // Registered before browsing starts, so the first devices found are not missed.
    search->addQNDeviceObserver(this);
    search->startBrowsing();
}

void deviceObserverOfWLANWizard::stopBrowsing()
{
    // With no search there is nothing to stop, so the destructor can call this again after an
    // explicit stop.
    if (!search)
        return;
    search->stopBrowsing();
    search->removeQNDeviceObserver(this);
    search.reset();
}

void deviceObserverOfWLANWizard::refreshBrowsing()
{
    // Checks already running are not cancelled and may still post.
    stopBrowsing();
    startBrowsing();
}

void deviceObserverOfWLANWizard::addQNDevice(const QVariantMap &device)
{
    startCheck(device);
}

void deviceObserverOfWLANWizard::updateQNDevice(const QVariantMap &device)
{
    startCheck(device);
}

void deviceObserverOfWLANWizard::removeQNDevice(const QVariantMap &device)
{
    NotificationCenter::defaultCenter().post(removeDBDeviceNotification, this, device);
}

void deviceObserverOfWLANWizard::addQNDeviceNotification(const Notification &notification)
{
    addQNDevice(notification.userInfo);
}

void deviceObserverOfWLANWizard::removeQNDeviceNotification(const Notification &notification)
{
    removeQNDevice(notification.userInfo);
}

void deviceObserverOfWLANWizard::startCheck(const QVariantMap &device)
{
    const std::lock_guard guard(checksLock);
    // Checks that have ended are joined here, so their threads do not pile up.
    const auto ended =
        std::partition(checks.begin(), checks.end(), [](const Check &check) { return !*check.ended; });
    // A std::thread must be joined before it is destroyed, or the program terminates; hence the
    // join before the erase.
    for (auto it = ended; it != checks.end(); ++it)
        it->thread.join();
    checks.erase(ended, checks.end());

    // Shared by the thread and its entry, because entries move when the vector is partitioned or
    // grows and a reference into one would dangle.
    auto endedFlag = std::make_shared<std::atomic<bool>>(false);
    ++running;
    checks.push_back({std::thread([this, device, endedFlag] {
                          doesMatchedModel(device);
                          --running;
                          *endedFlag = true;
                      }),
                      endedFlag});
}

bool deviceObserverOfWLANWizard::doesMatchedModel(const QVariantMap &device)
{
    // Make and model joined by one space, then compared exactly, case included.
    const QString name = QStringLiteral("%1 %2").arg(device.value(QNDeviceKey::usbMFG).toString(),
                                                     device.value(QNDeviceKey::usbMDL).toString());
    bool matched = false;
    for (const QString &entry : modelList) {
        // The pause precedes the comparison, so a match on the third entry comes after 15 s.
        if (!pause(kBeforeEachEntry))
            return false;
        if (name == entry) {
            matched = true;
            break;
        }
    }
    if (!matched)
        return false;
    for (int check = 0; check < kAddressChecks; ++check) {
        if (!device.value(QNDeviceKey::ipAddressList).toList().isEmpty()) {
            NotificationCenter::defaultCenter().post(addDBDeviceNotification, this, device);
            return false;
        }
        if (!pause(kBetweenAddressChecks))
            return false;
    }
    return false;
}

bool deviceObserverOfWLANWizard::pause(std::chrono::milliseconds duration)
{
    Clock &clock = Clock::current();
    for (std::chrono::milliseconds left = duration; left.count() > 0; left -= kSlice) {
        if (cancelled)
            return false;
        clock.sleepFor(std::min(left, kSlice));
    }
    // Read once more, so a cancellation during the last slice counts too. A wait of 5 s is 50
    // slices.
    return !cancelled;
}
