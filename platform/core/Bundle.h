#pragma once
#include <QString>
#include <QVariantMap>

// An application bundle: a folder "<Name>.app" holding Info.plist, Resources/ and the executable.
class Bundle
{
public:
    explicit Bundle(QString path);

    // The running program's bundle: the one set with setMainBundlePath, or the folder of the
    // executable.
    static Bundle main();
    static void setMainBundlePath(const QString &path);

    QString bundlePath() const { return path; }
    bool exists() const;
    QString infoPlistPath() const;
    QVariantMap infoDictionary() const;   // empty when missing, unreadable or larger than a medium file
    QString resourcePath() const;
    QString resource(const QString &name, const QString &type) const;   // path, empty when absent
    QString executablePath() const;   // empty when Info names none or it is missing
    QString bundleName() const;       // "CFBundleName", else the folder name without ".app"

private:
    QString path;
};
