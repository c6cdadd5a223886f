#pragma once
#include <QString>
#include <QStringList>

// Tamsin's fixed set-up values, each a setting with its built-in default.
namespace WirelessWizardSettings {

// The set-up network name pattern of a set-up assistant version (1: panel mode, else computer only).
QString setupNetworkPattern(int wlanAssistantVersion);
// The computer-only set-up network's passphrase.
QString setupNetworkKey();
// The network name whose association request wakes a device in computer-only mode.
QString wakeUpNetworkName();
// The folders in which removable volumes are mounted, searched in order for a device's
// mass-storage volume: "massStorageVolumeFolders", folders separated by ':'; by default the
// user's removable-media folders /media/$USER and /run/media/$USER.
QStringList massStorageVolumeFolders();

}   // namespace WirelessWizardSettings
