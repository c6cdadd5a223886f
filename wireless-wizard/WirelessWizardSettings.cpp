/*
 * Looks up each value under a fixed setting name and falls back to the literal beside it, so a
 * stored setting overrides the built-in one. Nothing is cached here: every call asks Settings
 * again.
 */
#include "WirelessWizardSettings.h"

#include "Settings.h"

namespace WirelessWizardSettings {

QString setupNetworkPattern(int wlanAssistantVersion)
{
    // Every version other than 1 takes the second pattern.
    return wlanAssistantVersion == 1
               ? Settings::instance().string(QStringLiteral("setupNetworkPatternVersion1"),
                                             QStringLiteral("SETUP-.*_..WA...."))
               : Settings::instance().string(QStringLiteral("setupNetworkPatternVersion2"),
                                             QStringLiteral("WQPBD-..PHSDDXOU"));
}

QString setupNetworkKey()
{
    return Settings::instance().string(QStringLiteral("setupNetworkKey"), QStringLiteral("Tp9wQe4L"));
}

QString wakeUpNetworkName()
{
    return Settings::instance().string(QStringLiteral("wakeUpNetworkName"), QStringLiteral("LZWMQ-VHAKJLAW"));
}

}   // namespace WirelessWizardSettings
