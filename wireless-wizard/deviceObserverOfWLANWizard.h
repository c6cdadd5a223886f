#pragma once
#include "NotificationCenter.h"
#include "QNBonjourSearch.h"

#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Watches the device search of the set-up network for the devices of the medium's model list
// ("MAKE MODEL" entries). Every announcement is checked on a thread of its own, which waits 5 s
// before each list entry it compares and, on a match, gives the device up to three checks 3 s
// apart to have an address; then it posts "AddDBDeviceNotification" (the observer as object, the
// record as user information) from that thread. A removed device is posted as
// "RemoveDBDeviceNotification" at once. The search runs on the main thread; the checks' waits go
// through the clock and are cancelled and finished before the observer is destroyed.
class deviceObserverOfWLANWizard : public QNDeviceObserver
{
public:
    static inline const QString addDBDeviceNotification = QStringLiteral("AddDBDeviceNotification");
    static inline const QString removeDBDeviceNotification = QStringLiteral("RemoveDBDeviceNotification");

    explicit deviceObserverOfWLANWizard(const QStringList &modelList);
    ~deviceObserverOfWLANWizard() override;
    deviceObserverOfWLANWizard(const deviceObserverOfWLANWizard &) = delete;
    deviceObserverOfWLANWizard &operator=(const deviceObserverOfWLANWizard &) = delete;

    // Main thread.
    void startBrowsing();
    void stopBrowsing();
    void refreshBrowsing();

    void addQNDevice(const QVariantMap &device) override;
    void updateQNDevice(const QVariantMap &device) override;
    void removeQNDevice(const QVariantMap &device) override;
    void addQNDeviceNotification(const Notification &notification);
    void removeQNDeviceNotification(const Notification &notification);

    // The check of one announcement, on the calling thread; always false (a match is posted).
    bool doesMatchedModel(const QVariantMap &device);

    // The checks started and not yet ended.
    int runningChecks() const { return running.load(); }

private:
    struct Check
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    void startCheck(const QVariantMap &device);
    // Waits unless the observer is being destroyed; false when it is.
    bool pause(std::chrono::milliseconds duration);

    const QStringList modelList;
    std::unique_ptr<QNBonjourSearch> search;
    std::atomic<bool> cancelled{false};
    std::atomic<int> running{0};
    std::mutex checksLock;
    std::vector<Check> checks;
};
