#pragma once
#include "Archive.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Firmware update images made at test time: a zip or ISO 9660 image holding a package and, as wanted, its
// detached signature by the maker's throw-away key or by another key. The maker's public keyring is what the
// "FirmUpdateSigningKeyring" setting names; the installer is a script that records the package it was given.
class FirmwareImages
{
public:
    enum class Signature
    {
        Maker,
        Other,
        None
    };

    FirmwareImages();
    ~FirmwareImages();
    bool ready() const { return ok; }

    QString makerKeyring() const { return folder.filePath("maker.gpg"); }
    // The image's bytes.
    QByteArray image(Signature signature, const QByteArray &package = "package contents",
                     ArchiveFormat format = ArchiveFormat::Zip) const;
    // A recording installer command for the "InstallerCommand" setting, and what it recorded:
    // the contents of every package it was handed, one per line.
    QString installerCommand() const;
    QByteArray installed() const;

private:
    bool gpg(const QString &home, const QStringList &arguments, const QByteArray &input = {}) const;
    QByteArray sign(const QString &home, const QByteArray &data) const;

    QTemporaryDir folder;
    bool ok = false;
};
