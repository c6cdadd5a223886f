/*
 * Runs the firmware update check on a pool thread and lets the wizard poll for the answer. Each
 * start makes a new Answer block that the offer and that worker share under its mutex;
 * firmUpdateURL reads it and waitForAnswer polls it with a timer. The mutex guards the address,
 * not the pointer to the block, so start and the readers belong on one thread.
 */
#include "FirmUpdateOffer.h"

#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNFirmUpdateCheckController.h"

#include <QThreadPool>
#include <QTimer>

std::optional<QString> FirmUpdateOffer::shouldFirmUpdate(const QVariantMap &device)
{
    QNFirmUpdateCheckController controller;
    return controller.getNewFirmUpdateToolPath(device);
}

bool FirmUpdateOffer::applies(const std::optional<QVariantMap> &device, const QVariantMap &cdInfo)
{
    return device && Dict::boolOr(cdInfo, QNKey::kSupportFirmUpdateTool);
}

FirmUpdateOffer::FirmUpdateOffer(Check check_) : check(std::move(check_)), answer(std::make_shared<Answer>())
{}

void FirmUpdateOffer::start(const QVariantMap &device)
{
    // An earlier worker keeps writing to the block it captured, which the offer no longer reads.
    answer = std::make_shared<Answer>();
    QThreadPool::globalInstance()->start([shared = answer, run = check, device] {
        // The check runs before the lock is taken, so a slow check does not hold up firmUpdateURL.
        const std::optional<QString> url = run(device);
        const std::lock_guard guard(shared->lock);
        shared->url = url;
    });
}

std::optional<QString> FirmUpdateOffer::firmUpdateURL() const
{
    const std::lock_guard guard(answer->lock);
    return answer->url;
}

bool FirmUpdateOffer::isAnswered() const
{
    const std::optional<QString> url = firmUpdateURL();
    return !url || !url->isEmpty();
}

void FirmUpdateOffer::waitForAnswer(int ticks, QObject *context, std::function<void()> done,
                                    Clock::Duration tick) const
{
    if (ticks <= 0 || isAnswered()) {
        done();
        return;
    }
    auto *timer = new QTimer(context);
    timer->setInterval(tick);
    QObject::connect(timer, &QTimer::timeout, context,
                     [this, timer, left = ticks, done = std::move(done)]() mutable {
                         // With 3 ticks and no answer, left goes 2, 1, 0 and done is called at the
                         // third time-out.
                         if (--left > 0 && !isAnswered())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         done();
                     });
    timer->start();
}
