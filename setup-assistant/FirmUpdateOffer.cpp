#include "FirmUpdateOffer.h"

#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNFirmUpdateCheckController.h"
#include "QNInfoFirmUpdate.h"

#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace {

const QString kId = QStringLiteral("Id");
const QString kVersion = QStringLiteral("Version");
const QString kDisplayVersion = QStringLiteral("DisplayVersion");
constexpr qsizetype kMaxParts = 16;

}   // namespace

FirmUpdateOffer::CheckResult FirmUpdateOffer::shouldFirmUpdate(const QVariantMap &device)
{
    QNFirmUpdateCheckController controller;
    const std::optional<QString> url = controller.getNewFirmUpdateToolPath(device);
    if (!controller.answerInfo())
        return {url};
    return {url, firmwareParts(controller.requestInfo(), *controller.answerInfo())};
}

QList<FirmUpdateOffer::FirmwarePart> FirmUpdateOffer::firmwareParts(const QNInfoFirmUpdate &request,
                                                                    const QNInfoFirmUpdate &answer)
{
    QList<FirmwarePart> parts;
    for (const QVariant &entry : request.expandedInfo()) {
        const QString id = Dict::stringOr(entry.toMap(), kId);
        if (!id.isEmpty() && parts.size() < kMaxParts)
            parts.append({id, Dict::stringOr(entry.toMap(), kVersion), {}});
    }
    for (const QVariant &entry : answer.expandedInfo()) {
        const QString id = Dict::stringOr(entry.toMap(), kId);
        const QString offered = Dict::stringOr(entry.toMap(), kDisplayVersion);
        if (id.isEmpty() || offered.isEmpty())
            continue;
        const auto part = std::ranges::find(parts, id, &FirmwarePart::id);
        if (part != parts.end())
            part->offered = offered;
        else if (parts.size() < kMaxParts)
            parts.append({id, {}, offered});
    }
    return parts;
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
        CheckResult result = run(device);
        const std::lock_guard guard(shared->lock);
        shared->url = std::move(result.url);
        shared->parts = std::move(result.parts);
    });
}

std::optional<QString> FirmUpdateOffer::firmUpdateURL() const
{
    const std::lock_guard guard(answer->lock);
    return answer->url;
}

QList<FirmUpdateOffer::FirmwarePart> FirmUpdateOffer::firmwareParts() const
{
    const std::lock_guard guard(answer->lock);
    return answer->parts;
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
