#pragma once
#include <QString>

// Runs the system tools around the driver package and the downloaded firmware update. Each call
// waits until the tool has finished; results are not examined (callers look for the effect).
class CommandUtil
{
public:
    // Hands the package to the desktop's installer and returns when the installer has quit.
    // The installer's exit status; -1 when it could not be started.
    static int launchPKG(const QString &packagePath);
    // Unpacks the disk image read-only into a new subfolder of mountDir.
    static void mountDMG(const QString &imagePath, const QString &mountDir);
    // Removes a folder made by mountDMG.
    static void unmountDMG(const QString &volumePath);
    // Creates one folder level; an existing folder is left unchanged.
    static void makeDir(const QString &path);
};
