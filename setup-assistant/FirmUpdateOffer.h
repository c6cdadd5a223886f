#pragma once
#include "Clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The firmware update check of the chosen device, asked on a worker while the wizard goes on; the
// wizard reads the answer when the firmware update screen could follow.
class QNInfoFirmUpdate;

class FirmUpdateOffer
{
public:
    // One firmware part of the device: the version it runs and the version the server offers,
    // each empty when not known.
    struct FirmwarePart
    {
        QString id;
        QString installed;
        QString offered;
        bool operator==(const FirmwarePart &) const = default;
    };
    // What a check found: the update tool's address ("" when the server names none, nullopt
    // without an answer) and the device's firmware parts.
    struct CheckResult
    {
        CheckResult(std::optional<QString> url = std::nullopt, QList<FirmwarePart> parts = {})
            : url(std::move(url)), parts(std::move(parts))
        {}
        std::optional<QString> url;
        QList<FirmwarePart> parts;
    };
    // The check of one device record.
    using Check = std::function<CheckResult(const QVariantMap &device)>;

    // The check against the update server. Blocks for up to about 4 seconds: run it off the main
    // thread.
    static CheckResult shouldFirmUpdate(const QVariantMap &device);
    // The parts the device reported in the request, in its order, with the "DisplayVersion" the
    // answer gives for the same "Id"; parts only the answer names come last. At most 16.
    static QList<FirmwarePart> firmwareParts(const QNInfoFirmUpdate &request, const QNInfoFirmUpdate &answer);
    // The check is made only for a chosen device on a medium that carries the update tool.
    static bool applies(const std::optional<QVariantMap> &device, const QVariantMap &cdInfo);

    explicit FirmUpdateOffer(Check check = &FirmUpdateOffer::shouldFirmUpdate);

    // Starts the check on a worker. The answer of a check started before is dropped.
    void start(const QVariantMap &device);
    // "" until the check has answered (or while none was started), then the tool's address, or
    // nullopt when nothing is offered.
    std::optional<QString> firmUpdateURL() const;
    // True once the answer is no longer "".
    bool isAnswered() const;
    // The device's firmware parts as the answered check found them; empty before.
    QList<FirmwarePart> firmwareParts() const;
    // Calls `done` once the answer is in, looking a tick at a time and at most `ticks` times, on
    // the event loop of `context`'s thread, which stays free meanwhile. Nothing is called when
    // `context` goes first; the offer must outlive `context`'s wait.
    void waitForAnswer(int ticks, QObject *context, std::function<void()> done,
                       Clock::Duration tick = std::chrono::seconds(1)) const;

private:
    // Shared with the worker, which may end after the wizard is gone.
    struct Answer
    {
        mutable std::mutex lock;
        std::optional<QString> url = QString(QLatin1String(""));
        QList<FirmwarePart> parts;
    };

    Check check;
    std::shared_ptr<Answer> answer;
};
