#pragma once
#include "Bundle.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>

// What the wireless wizard knows about its surroundings for the whole run: its command-line
// switches, the paths of its helper tools and files (the "pathInfo" resource of its bundle), the
// medium's models that can use a wireless LAN and the interfaces of the first of them, and the
// language folder of its help pages.
//
// The application's localizations are the languages of its translation tables,
// "<bundle name>_<language>.qm" in the bundle's resource folder; the user's preference is the
// current locale's list of UI languages.
class QNWirelessWizInfo
{
public:
    // Reads everything from the program's arguments and its bundle; nullptr (logged) when a file,
    // key, model or language is missing.
    static std::unique_ptr<QNWirelessWizInfo> create(const QStringList &arguments,
                                                     const Bundle &bundle = Bundle::main());

    // True when one of the arguments is exactly `argument`.
    bool checkAppArgument(const QString &argument) const;
    // The rest of the first argument that starts with `prefix`.
    std::optional<QString> getAppArgumentParameter(const QString &prefix) const;

    // A model's entry in the medium's model information.
    std::optional<QVariantMap> getModelInfo(const QString &modelName) const;
    // The interfaces and type of a model: 0, or 1 when the model or a required value is missing.
    int setModelInfo(const std::optional<QString> &modelName);
    // The wireless models of the medium and the interfaces of the first one: 0, or 1.
    int setTargetModel();
    // The paths of the "pathInfo" resource and the help language folder: 0, or 1.
    int setPathInfo();
    // The debug switches, and "-debugUSBModel=" in place of the medium's models.
    void setDebugInfo();
    // The help language folder the map gives for the user's most preferred localization that it
    // has; nullopt when none has one, the application has no localizations or the USB tool's path
    // is not known yet.
    std::optional<QString> decideLanguage(const QVariantMap &map) const;
    // The languages of the translation tables in the resource folder, sorted.
    QStringList localizations() const;

    // The Wi-Fi information file's temporary name: "<name>.tmp" in the same folder.
    QString tmpWiFiInfoPath() const;

    bool haveWirelessBox() const { return mHaveWirelessBox; }
    bool haveWiredLAN() const { return mHaveWiredLAN; }
    bool haveWirelessLAN() const { return mHaveWirelessLAN; }
    bool haveUSB() const { return mHaveUSB; }
    const QStringList &modelNames() const { return mModelNames; }
    // A missing list is ignored.
    void setModelNames(const std::optional<QStringList> &names);
    const QString &modelType() const { return mModelType; }
    const QString &usbToolPath() const { return mUSBToolPath; }
    void setUSBToolPath(const QString &path) { mUSBToolPath = path; }
    const QString &apCheckerPath() const { return mAPCheckerPath; }
    const QString &wifiInfoPath() const { return mWiFiInfoPath; }
    void setWiFiInfoPath(const QString &path) { mWiFiInfoPath = path; }
    const QString &modelInfoPath() const { return mModelInfoPath; }
    const QString &cdInfoPath() const { return mCDInfoPath; }
    void setCDInfoPath(const QString &path) { mCDInfoPath = path; }
    const QString &resourceLangFolderName() const { return mResourceLangFolderName; }
    bool startFromInstaller() const { return mStartFromInstaller; }
    bool debugNetworkPassword() const { return mDebugNetworkPassword; }
    bool debugNoLanuchZAVI() const { return mDebugNoLanuchZAVI; }
    bool debugWindowMessage() const { return mDebugWindowMessage; }

    // The two values any thread may read and write: the help folder and the control-panel kind
    // ("Cusor", "TP", "Single" or "LED").
    QString mHelpFolderPath() const;
    void setMHelpFolderPath(const QString &path);
    QString mWiFiButtonType() const;
    void setMWiFiButtonType(const QString &type);

private:
    QNWirelessWizInfo(QStringList arguments, Bundle bundle);
    bool init();

    const QStringList arguments;
    const Bundle bundle;

    bool mHaveWirelessBox = false;
    bool mHaveWiredLAN = false;
    bool mHaveWirelessLAN = false;
    bool mHaveUSB = false;
    QStringList mModelNames;
    QString mModelType;
    QString mUSBToolPath;
    QString mAPCheckerPath;
    QString mWiFiInfoPath;
    QString mModelInfoPath;
    QString mCDInfoPath;
    QString mResourceLangFolderName;
    bool mStartFromInstaller = false;
    bool mDebugNetworkPassword = false;
    bool mDebugNoLanuchZAVI = false;
    bool mDebugWindowMessage = false;

    mutable std::mutex sharedLock;   // guards the two values below
    QString helpFolderPath;
    QString wiFiButtonType;
};
