#pragma once
#include <QString>

// The steps of the firmware update screen that need no window: where the downloaded tool is
// stored, and opening it: the image is unpacked into a private folder, its first visible entry is
// the package, which is handed to the installer only when its detached signature
// ("<package>.sig" beside it) is by the key in the "FirmUpdateSigningKeyring" setting.
class FirmUpdateInstaller
{
public:
    enum class Result
    {
        Installed,      // the installer ran and ended with status 0
        NotInstalled,   // the installer failed, was stopped or could not be started
        NoVolume,       // the image could not be opened
        NoPackage,      // the image holds no visible entry
        NotSigned,      // no valid signature by the maker's key
    };

    // The user's Downloads folder joined with the address's last path component reduced to a
    // plain name; empty when nothing usable is left.
    static QString downloadPath(const QString &urlString);
    // Copies the downloaded file there atomically, replacing an older file of that name.
    static bool storeDownload(const QString &downloadedFile, const QString &path);
    // The folder joined with its first entry, by name, whose name does not start with ".";
    // empty when there is none.
    static QString filePath(const QString &folder);
    static bool isSignedByMaker(const QString &packagePath);
    // Opens the image, checks and installs the package and removes the unpacked image again.
    static Result openPackage(const QString &imagePath);
};
