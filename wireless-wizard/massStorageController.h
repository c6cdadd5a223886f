#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Switches a device that first appears as a USB mass-storage volume out of that mode: the
// release command is written into the control file on its volume, "<volume folder>/<model without
// the vendor word>/VAVUZO.DER". The volume folders are a setting
// (WirelessWizardSettings::massStorageVolumeFolders). Only a control file that is already there
// is written, never through a link.
class massStorageController
{
public:
    static inline const QString vendorWord = QStringLiteral("Norvale");
    static inline const QString controlFileName = QStringLiteral("VAVUZO.DER");
    static constexpr int releaseCommandSize = 512;

    // The name without any "Norvale " (the vendor word and a space).
    static QString deleteVendorModelName(const QString &name);
    // The model's control file in the first volume folder that has it, else where the first
    // folder would have it; empty when no folder is known or the name cannot be a volume's name.
    static QString massStorageControlFilePath(const QString &name);
    // 512 bytes, zero but for bytes 502 to 509: 1B 69 61 01 1B 69 55 66.
    static QByteArray getReleaseCommand();
    // Replaces the contents of an existing regular file, opened without following a link at the
    // file or its folder; true only when every byte reached the volume.
    static bool overRideFile(const QString &path, const QByteArray &data);
    // The model's control file exists.
    static bool isDetectMassStorageDevice(const QString &name);
    // Writes the release command when the control file exists; true also when it does not.
    static bool releaseMassStorageMode(const QString &name);
    // Each model in order; false at the first failure.
    static bool releaseMassStorageModes(const QStringList &names);
};
