#pragma once
#include "KfLogger.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

// The program's single point of contact with the analytics client: the configuration, the values
// collected while the wizard runs, and whether they may be sent. Main thread only.
class QNLogController
{
public:
    static QNLogController &sharedController();

    // Stores both and replaces the logger by a new one made from KFirstSetting(), with the
    // permission isTrackingAllowed().
    void setupWithAppNameKey(const QString &appNameKey, QObject *fromController);
    // A copy of the collected dictionary with "rotateLines" 50, "remainHours" 72 and
    // "qnanalytics.baseUrl" (the deploy or the development address setting) added where missing.
    QVariantMap KFirstSetting() const;

    void sendKFirstEventForKey(const QString &key, const QVariant &value);
    void sendKFirstEventWithDictionary(const std::optional<QVariantMap> &dictionary);
    // Stores the value while a dictionary exists (only on the own brand's media).
    void updateKFirstDictForKey(const QString &key, const QVariant &value);
    void forceUploadKFirst();

    bool isTrackingAllowed() const { return _isTrackingAllowed; }
    void setIsTrackingAllowed(bool allowed) { _isTrackingAllowed = allowed; }
    bool isKFirstBaseURLDeployment() const { return _isKFirstBaseURLDeployment; }
    void setIsKFirstBaseURLDeployment(bool deployment) { _isKFirstBaseURLDeployment = deployment; }
    double trackingInterval() const { return _trackingInterval == 0.0 ? 120.0 : _trackingInterval; }
    void setTrackingInterval(double interval) { _trackingInterval = interval; }
    const std::optional<QVariantMap> &KFirstSettingDictionary() const { return _KFirstSettingDictionary; }
    void setKFirstSettingDictionary(const std::optional<QVariantMap> &dictionary)
    {
        _KFirstSettingDictionary = dictionary;
    }
    QObject *qnView() const { return _qnView; }
    QString appNameKey() const { return _appNameKey; }
    KfLogger *kfLogger() const { return _kfLogger; }

    // Puts the controller back to its state at start (no logger, no dictionary); for tests.
    void reset();

private:
    QNLogController() = default;

    bool _isTrackingAllowed = false;
    bool _isKFirstBaseURLDeployment = false;
    double _trackingInterval = 0.0;
    std::optional<QVariantMap> _KFirstSettingDictionary;
    QPointer<QObject> _qnView;
    QString _appNameKey;
    QPointer<KfLogger> _kfLogger;
};
