#include "WirelessWizardSettings.h"

#include "Settings.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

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

QStringList massStorageVolumeFolders()
{
    const QString configured = Settings::instance().string(QStringLiteral("massStorageVolumeFolders"));
    if (!configured.isEmpty())
        return configured.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The account's own name, not $USER, which a caller may set to anything.
    passwd entry{};
    passwd *account = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &account) != 0 || !account ||
        !account->pw_name || !*account->pw_name)
        return {};
    const QString user = QString::fromLocal8Bit(account->pw_name);
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

}   // namespace WirelessWizardSettings
