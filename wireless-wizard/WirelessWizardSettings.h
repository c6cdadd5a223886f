#pragma once
#include <QString>

// Tamsin's fixed set-up values, each a setting with its built-in default.
namespace WirelessWizardSettings {

// The set-up network name pattern of a set-up assistant version (1: panel mode, else computer only).
QString setupNetworkPattern(int wlanAssistantVersion);
// The computer-only set-up network's passphrase.
QString setupNetworkKey();
// The network name whose association request wakes a device in computer-only mode.
QString wakeUpNetworkName();

}   // namespace WirelessWizardSettings
