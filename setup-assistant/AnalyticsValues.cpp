/*
 * Splits a screen's values by key: two listed keys are gathered into one event that is sent and
 * uploaded immediately, and all others go one by one into the log controller's dictionary.
 */
#include "AnalyticsValues.h"

#include "QNLogController.h"

namespace AnalyticsValues {

Way wayOf(const QString &key)
{
    static const QStringList sentAtOnce{QStringLiteral("Installer.OndaraMac.AppStore"),
                                        QStringLiteral("Installer.kKFFirmUpdateButton.kKFSetupComplete")};
    return sentAtOnce.contains(key) ? Way::SentAtOnce : Way::Accumulated;
}

void record(QNLogController &controller, const QVariantMap &values)
{
    QVariantMap event;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (wayOf(it.key()) == Way::SentAtOnce)
            event.insert(it.key(), it.value());
        else
            controller.updateKFirstDictForKey(it.key(), it.value());
    }
    // With accumulated values alone, no empty event is sent and no upload forced.
    if (event.isEmpty())
        return;
    controller.sendKFirstEventWithDictionary(event);
    controller.forceUploadKFirst();
}

}   // namespace AnalyticsValues
