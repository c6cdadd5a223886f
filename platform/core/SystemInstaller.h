#pragma once
#include <QString>

// Hands a package to the desktop's installer and waits until it has finished. The command is the
// "InstallerCommand" setting (program and fixed arguments separated by spaces, the package path
// appended as one more argument); by default PackageKit's `pkcon install-local`, falling back to
// `pkexec apt-get install --yes` for a .deb when pkcon is missing.
namespace SystemInstaller {

// The installer's exit status; -1 when it could not be started.
int installPackage(const QString &packagePath);

}   // namespace SystemInstaller
