#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A copy of the sample medium's description and its Tamsin bundle in a private folder, whose USB
// wireless tool is a stand-in that records its arguments and ends with the status it is given.
class TamsinMedium
{
public:
    TamsinMedium();

    bool isValid() const { return folder.isValid(); }
    QString path(const QString &relative) const { return folder.filePath(relative); }
    QString bundlePath() const { return path(QStringLiteral("Tools/Tamsin.app")); }
    QString tool() const { return bundlePath() + QStringLiteral("/Resources/Zavi.app/Zavi"); }

    // The stand-in tool's exit status, and the arguments it was last started with.
    void setToolResult(int status);
    QStringList toolArguments() const;
    bool toolRan() const;
    // The medium's "Type"."WirelessBox".
    bool setWirelessBox(bool on);

private:
    QTemporaryDir folder;
};
