#pragma once
#include <QString>
#include <QVariantMap>

// The model description of one model name, read from the medium's model info. Nothing is cached.
class QNODOSXModel
{
public:
    static QVariantMap initWithName(const QString &name);
    static QVariantMap initWithName(const QString &name, const QVariantMap &modelInfoPlist);

    static QString convertRelativePathToFullPath(const QString &relativePath);
};
