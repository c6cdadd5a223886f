#include "FirmUpdateOffer.h"

#include "Clock.h"
#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNFirmUpdateCheckController.h"

#include <QThreadPool>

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
    answer = std::make_shared<Answer>();
    QThreadPool::globalInstance()->start([shared = answer, run = check, device] {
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

void FirmUpdateOffer::waitForAnswer(int seconds) const
{
    for (int i = 0; i < seconds; ++i) {
        const std::optional<QString> url = firmUpdateURL();
        if (!url || !url->isEmpty())
            return;
        Clock::current().sleepFor(std::chrono::seconds(1));
    }
}
