#pragma once
#include <QString>
#include <QVariantMap>

class QNLogController;

// How the screens' analytics values leave the program: most are collected and sent as one event
// when the program ends, a few are sent at once as an event of their own.
namespace AnalyticsValues {

enum class Way
{
    Accumulated,
    SentAtOnce,
};
Way wayOf(const QString &key);

// Records each value its own way: the accumulated ones into the controller's dictionary, the
// others as one event, whose upload is then forced.
void record(QNLogController &controller, const QVariantMap &values);

}   // namespace AnalyticsValues
