#include "SystemVersionCheck.h"

#include "Dictionary.h"
#include "Localization.h"
#include "MediumFiles.h"
#include "QNDictionaryKeys.h"
#include "SystemVersion.h"

namespace {

struct Version
{
    int major = 0;
    int minor = 0;
    int bugFix = 0;
};

// Missing components count as 0; the bug-fix number only counts in a three-part version.
Version systemNumbers(const QStringList &version)
{
    // "10", "6" gives 10.6.0.
    Version v;
    if (!version.isEmpty())
        v.major = MediumFiles::leadingInteger(version.at(0));
    if (version.size() >= 2)
        v.minor = MediumFiles::leadingInteger(version.at(1));
    if (version.size() == 3)
        v.bugFix = MediumFiles::leadingInteger(version.at(2));
    return v;
}

Version limitNumbers(const QVariantMap &limit)
{
    return {MediumFiles::leadingInteger(limit.value(QNKey::kMajor)),
            MediumFiles::leadingInteger(limit.value(QNKey::kMinor)),
            MediumFiles::leadingInteger(limit.value(QNKey::kBugFix))};
}

// A limit's number as the medium writes it: "04" stays "04", as distributions number their
// releases (Ubuntu 24.04).
QString shownNumber(const QVariant &value, int number)
{
    const QString text = Dict::isString(value) ? value.toString().trimmed() : QString();
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9'))
        ++digits;
    return QString::number(number).rightJustified(digits, QLatin1Char('0'));
}

}   // namespace

QStringList getSystemVersion()
{
    return SystemVersion::components();
}

int supportedOSMinCheck(const QStringList &systemVersion, const QVariantMap &systemMin)
{
    const Version system = systemNumbers(systemVersion);
    const Version min = limitNumbers(systemMin);
    // The first component that differs decides. System 10.6.8 against minimum 10.7.0 gives 1,
    // since 6 is below 7 and the bug-fix number is not reached; an equal version gives 0.
    if (system.major != min.major)
        return system.major < min.major ? 1 : 0;
    if (system.minor != min.minor)
        return system.minor < min.minor ? 1 : 0;
    return system.bugFix < min.bugFix ? 1 : 0;
}

int supportedOSMaxCheck(const QStringList &systemVersion, const QVariantMap &systemMax)
{
    const Version system = systemNumbers(systemVersion);
    const Version max = limitNumbers(systemMax);
    if (system.major != max.major)
        return system.major > max.major ? 2 : 0;
    if (system.minor != max.minor)
        return system.minor > max.minor ? 2 : 0;
    // The raw value is needed because an "x" is lost in the numbers: with 10.6.x, each 10.6
    // release passes.
    const QVariant bugFix = systemMax.value(QNKey::kBugFix);
    if (Dict::isString(bugFix) && bugFix.toString().compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
        return 0;
    // The bug-fix limit itself is already too new: with a maximum of 10.6.8, 10.6.7 gives 0 and
    // 10.6.8 gives 2.
    return system.bugFix >= max.bugFix ? 2 : 0;
}

int installationCheck(const QStringList &systemVersion, const QVariantMap &systemMin,
                      const QVariantMap &systemMax)
{
    // A major number of 0 means that the limit is not set. The maximum goes first, so its result 2
    // wins if both limits would fail.
    if (MediumFiles::leadingInteger(systemMax.value(QNKey::kMajor)) != 0) {
        const int result = supportedOSMaxCheck(systemVersion, systemMax);
        if (result != 0)
            return result;
    }
    if (MediumFiles::leadingInteger(systemMin.value(QNKey::kMajor)) != 0)
        return supportedOSMinCheck(systemVersion, systemMin);
    return 0;
}

QString supportSystemMinString(const QVariantMap &systemMin)
{
    const Version min = limitNumbers(systemMin);
    QString text = QStringLiteral("%1.%2").arg(shownNumber(systemMin.value(QNKey::kMajor), min.major),
                                               shownNumber(systemMin.value(QNKey::kMinor), min.minor));
    if (min.bugFix != 0)
        text += QLatin1Char('.') + shownNumber(systemMin.value(QNKey::kBugFix), min.bugFix);
    return text;
}

QString systemNotSpecifiedInformativeText(int type, const QVariantMap &systemMin)
{
    // Types other than 2 get the minimum text. The version goes into it before the system name is
    // filled in below.
    QString text =
        type == 2
            ? Localization::text(
                  QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_OSMAX"),
                  "This software does not contain drivers for your computer operating system.\n"
                  "Please visit the Vantrell for the latest update information.")
            : insertSystemMinVersion(
                  Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_OSMIN"),
                                     "Please check the system requirements for your model and install on "
                                     "proper OS version.\nPlease retry it after updating your system to Mac "
                                     "OS X %@ or greater."),
                  supportSystemMinString(systemMin));
    // "%1" in the texts names the running system.
    return text.replace(QStringLiteral("%1"), SystemVersion::systemName());
}

QString insertSystemMinVersion(const QString &text, const QString &version)
{
    // One placeholder gives two pieces and two give three; the version goes into each gap. With no
    // placeholder, or more than two, the text is returned unchanged.
    const QStringList pieces = text.split(QStringLiteral("%@"));
    if (pieces.size() == 3)
        return pieces.at(0) + version + pieces.at(1) + version + pieces.at(2);
    if (pieces.size() == 2)
        return pieces.at(0) + version + pieces.at(1);
    return text;
}
