/*
 * Checks the comparison of the system version with the limits a medium sets, and the texts made
 * from the minimum. The answers are numbers: 0 for supported, 1 for too old and 2 for too new. The
 * maximum and minimum checks are tested alone, then joined in installationCheck, whose answer
 * systemNotSpecifiedInformativeText turns into a message. Limits are dictionaries of strings,
 * while system versions are lists of their dotted parts.
 */
#include "SystemVersionCheck.h"

#include <gtest/gtest.h>

namespace {

// Takes QVariants and not strings, so that a row can also pass a number where the checks expect a
// string.
QVariantMap limit(const QVariant &major, const QVariant &minor, const QVariant &bugFix)
{
    return {{"Major", major}, {"Minor", minor}, {"BugFix", bugFix}};
}

// Splits "10.13.6" into its three parts. Empty text needs its own branch, because split() would
// turn it into a list with one empty part instead of an empty list.
QStringList version(const char *text)
{
    const QString v = QString::fromLatin1(text);
    return v.isEmpty() ? QStringList() : v.split(QLatin1Char('.'));
}

struct VersionCase
{
    const char *system;
    QVariantMap limit;
    int expected;
    friend void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.system; }
};

class SupportedOSMaxCheck : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(SupportedOSMaxCheck, AnswersTooNewFromTheLimitOn)
{
    const auto &c = GetParam();
    EXPECT_EQ(supportedOSMaxCheck(version(c.system), c.limit), c.expected) << c.system;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, SupportedOSMaxCheck, ::testing::Values(
    VersionCase{"10.13.5", limit("10", "13", "6"), 0},
    VersionCase{"10.13.6", limit("10", "13", "6"), 2},   // the limit itself is refused
    VersionCase{"10.13.7", limit("10", "13", "6"), 2},
    VersionCase{"10.13.9", limit("10", "13", "x"), 0},   // any bug-fix release
    VersionCase{"10.13.9", limit("10", "13", "X"), 0},
    VersionCase{"10.14", limit("10", "13", "x"), 2},
    VersionCase{"11.0", limit("10", "15", "x"), 2},
    VersionCase{"10.12.9", limit("10", "13", "0"), 0},
    VersionCase{"9.20", limit("10", "13", "0"), 0},
    VersionCase{"10.13", limit("10", "13", "0"), 2},   // two parts: bug-fix 0
    VersionCase{"10.13.6.1", limit("10", "13", "6"), 0}));   // four parts: bug-fix 0
// clang-format on

class SupportedOSMinCheck : public ::testing::TestWithParam<VersionCase>
{};

// The minimum is inclusive, unlike the maximum. Parts are compared as numbers from the major down:
// 9.9 is older than 10.9 although "9" sorts after "10" as text, and 11.0 passes a minimum of
// 10.13.6 without its minor being weighed.
TEST_P(SupportedOSMinCheck, AnswersTooOldBelowTheLimit)
{
    const auto &c = GetParam();
    EXPECT_EQ(supportedOSMinCheck(version(c.system), c.limit), c.expected) << c.system;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, SupportedOSMinCheck, ::testing::Values(
    VersionCase{"10.13.6", limit("10", "13", "6"), 0},   // the minimum itself runs
    VersionCase{"10.13.5", limit("10", "13", "6"), 1},
    VersionCase{"10.12.9", limit("10", "13", "0"), 1},
    VersionCase{"9.9", limit("10", "9", "0"), 1},
    VersionCase{"11.0", limit("10", "13", "6"), 0},
    VersionCase{"10.14.0", limit("10", "13", "6"), 0},
    VersionCase{"10.13", limit("10", "13", "1"), 1}));
// clang-format on

struct InstallationCase
{
    // Empty for a system whose version isn't known.
    const char *system;
    QVariantMap min;
    QVariantMap max;
    int expected;
    friend void PrintTo(const InstallationCase &c, std::ostream *os)
    {
        *os << (*c.system ? c.system : "unknown");
    }
};

class InstallationCheck : public ::testing::TestWithParam<InstallationCase>
{};

// Joins both checks in one answer. With a minimum of 10.13.0 and a maximum of 10.15.x, 10.12 gives
// 1, 10.14 gives 0 and 10.16 gives 2.
TEST_P(InstallationCheck, AsksTheMaximumFirst)
{
    const auto &c = GetParam();
    EXPECT_EQ(installationCheck(version(c.system), c.min, c.max), c.expected) << c.system;
}

// Serves as minimum or maximum alike, since a major of 0 turns either check off whatever the other
// parts say.
const QVariantMap off = limit("0", "0", "0");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, InstallationCheck, ::testing::Values(
    InstallationCase{"10.14", limit("10", "13", "0"), limit("10", "15", "x"), 0},
    InstallationCase{"10.16", limit("10", "13", "0"), limit("10", "15", "x"), 2},
    InstallationCase{"10.12", limit("10", "13", "0"), limit("10", "15", "x"), 1},
    InstallationCase{"10.16", off, limit("0", "13", "6"), 0},   // a "Major" of 0 turns the maximum off
    InstallationCase{"10.12", limit("0", "13", "0"), off, 0},
    InstallationCase{"10.12", limit("10", "13", "0"), off, 1},
    InstallationCase{"99.0", off, off, 0},
    // Numbers where strings belong count as missing, which switches the check off.
    InstallationCase{"10.16", off, limit(qint64(10), qint64(15), "x"), 0},
    // An unknown system version counts as 0.0.0.
    InstallationCase{"", limit("10", "13", "0"), limit("10", "15", "x"), 1}));
// clang-format on

TEST(SupportSystemMinString, DropsAZeroBugFixAndKeepsTheMediumsDigits)
{
    // clang-format off
    const struct
    {
        // The parts keep the medium's spelling, so "04" stays and gives "24.04", not "24.4". The
        // bug-fix is left out when its value is zero, also as "00", or when it is "x". Missing
        // keys read as 0, which makes the empty map "0.0".
        QVariantMap min;
        const char *text;
    } cases[] = {
        {limit("10", "9", "0"), "10.9"},
        {limit("10", "10", "3"), "10.10.3"},
        {limit("11", "0", "0"), "11.0"},
        {limit("12", "4", "x"), "12.4"},
        {limit("24", "04", "0"), "24.04"},
        {limit("10", "13", "00"), "10.13"},
        {QVariantMap(), "0.0"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(supportSystemMinString(c.min), QString::fromLatin1(c.text));
}

// One or two "%@" are all replaced by the same version. With three the text comes back whole, so
// not even the first two are filled.
TEST(InsertSystemMinVersion, FillsOneOrTwoPlaceholdersOnly)
{
    const struct
    {
        const char *text;
        const char *filled;
    } cases[] = {
        // clang-format off
        {"update to %@ or greater", "update to 10.9 or greater"},
        {"%@ needs %@", "10.9 needs 10.9"},
        {"%@", "10.9"},
        {"no version", "no version"},
        {"%@ %@ %@", "%@ %@ %@"},   // three are left alone
        {"", ""},
        // clang-format on
    };
    for (const auto &c : cases)
        EXPECT_EQ(insertSystemMinVersion(QString::fromLatin1(c.text), QStringLiteral("10.9")),
                  QString::fromLatin1(c.filled))
            << c.text;
}

// Both calls pass the same minimum, so the difference between the texts comes from the answer code
// alone: 1 names the version to update to, 2 must not mention it.
TEST(SystemNotSpecifiedInformativeText, NamesTheMinimumOnlyWhenTheSystemIsTooOld)
{
    const QString tooOld = systemNotSpecifiedInformativeText(1, limit("10", "9", "0"));
    EXPECT_TRUE(tooOld.endsWith(QStringLiteral("to Mac OS X 10.9 or greater."))) << tooOld.toStdString();
    // A left-over placeholder would mean that the minimum was never put into the text.
    EXPECT_FALSE(tooOld.contains(QStringLiteral("%@")));
    const QString tooNew = systemNotSpecifiedInformativeText(2, limit("10", "9", "0"));
    EXPECT_TRUE(tooNew.startsWith(QStringLiteral("This software does not contain drivers")));
    EXPECT_FALSE(tooNew.contains(QStringLiteral("10.9")));
}

}   // namespace
