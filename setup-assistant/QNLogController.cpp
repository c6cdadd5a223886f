/*
 * Holds the analytics settings and passes events to the logger. Values are collected in the
 * dictionary first; setupWithAppNameKey() then builds a logger from them, and events sent before
 * that are dropped. The logger gets its settings and permission at setup, so later changes to
 * either here take effect with the next setup.
 */
#include "QNLogController.h"

#include "QNDictionaryKeys.h"
#include "Settings.h"

#include <QCoreApplication>

namespace {

const QString kRotateLines = QStringLiteral("rotateLines");
const QString kRemainHours = QStringLiteral("remainHours");

}   // namespace

QNLogController &QNLogController::sharedController()
{
    static QNLogController controller;
    return controller;
}

void QNLogController::setupWithAppNameKey(const QString &appNameKey, QObject *fromController)
{
    _appNameKey = appNameKey;
    _qnView = fromController;
    // The old logger is told to retire rather than deleted. The pointer is then reused, so the old
    // one can no longer be reached from here.
    if (_kfLogger)
        _kfLogger->retireWhenIdle();
    // Owned through the application object, so it goes with the event loop it needs.
    _kfLogger = new KfLogger(KFirstSetting(), QCoreApplication::instance());
    _kfLogger->setPermission(_isTrackingAllowed);
}

QVariantMap QNLogController::KFirstSetting() const
{
    // Defaults go into a copy, so the collected dictionary stays as it is and its own values win.
    QVariantMap setting = _KFirstSettingDictionary.value_or(QVariantMap());
    if (!setting.contains(kRotateLines))
        setting.insert(kRotateLines, 50);
    if (!setting.contains(kRemainHours))
        setting.insert(kRemainHours, 72);
    if (!setting.contains(KfLogger::kBaseUrl))
        setting.insert(KfLogger::kBaseUrl,
                       Settings::instance().string(_isKFirstBaseURLDeployment
                                                       ? QNKey::kKFBaseURLDeployPath
                                                       : QNKey::kKFBaseURLDevelopmentPath));
    return setting;
}

void QNLogController::sendKFirstEventForKey(const QString &key, const QVariant &value)
{
    if (key.isEmpty() || !value.isValid())
        return;
    sendKFirstEventWithDictionary(QVariantMap{{key, value}});
}

void QNLogController::sendKFirstEventWithDictionary(const std::optional<QVariantMap> &dictionary)
{
    if (dictionary && _kfLogger)
        _kfLogger->writeLog(*dictionary);
}

void QNLogController::updateKFirstDictForKey(const QString &key, const QVariant &value)
{
    // Without a dictionary the value is dropped, not kept for later; setKFirstSettingDictionary()
    // has to come first.
    if (_KFirstSettingDictionary && !key.isEmpty() && value.isValid())
        _KFirstSettingDictionary->insert(key, value);
}

void QNLogController::forceUploadKFirst()
{
    if (_kfLogger)
        _kfLogger->forceUpload();
}

void QNLogController::reset()
{
    // Deleted before the assignment, which would otherwise just clear the pointer and leave the
    // logger alive under the application object.
    delete _kfLogger;
    *this = QNLogController();
}
