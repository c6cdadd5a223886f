/*
 * Pins down how a setting's key becomes the name of an environment variable, how that variable
 * takes precedence over the loaded property list, and how arbitrary text is reduced to one path
 * component. The override test sets variables under the very names the first table expects, so a
 * change to the naming rule shows up in both.
 */
#include "Settings.h"
#include "PropertyList.h"
#include "SafeName.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A new word starts where a small letter meets a capital, and the last capital of a run belongs to
// the word after it: SNMPCommunityOem splits into SNMP, Community and Oem. Different spellings can
// meet in one variable, as SnmpPort, snmpPort and snmp.port do.
TEST(SettingsEnvironmentName, SplitsWordsAndAcronyms)
{
    // clang-format off
    const struct
    {
        const char *key;
        const char *name;
    } cases[] = {
        {"SnmpPort", "QN_SNMP_PORT"},
        {"snmpPort", "QN_SNMP_PORT"},
        {"FAQ_URL", "QN_FAQ_URL"},
        {"SNMPCommunityOem", "QN_SNMP_COMMUNITY_OEM"},
        {"SNMPCommunityQNAsIs", "QN_SNMP_COMMUNITY_QN_AS_IS"},
        {"QNBrandCompany", "QN_QN_BRAND_COMPANY"},
        {"printaroBundleID", "QN_PRINTARO_BUNDLE_ID"},
        {"SystemCacheFolder", "QN_SYSTEM_CACHE_FOLDER"},
        {"kKFBaseURLDeployPath", "QN_K_KF_BASE_URL_DEPLOY_PATH"},
        {"snmp.port", "QN_SNMP_PORT"},
        {"Debug", "QN_DEBUG"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(Settings::environmentName(QString::fromLatin1(c.key)), QString::fromLatin1(c.name))
            << c.key;
}

TEST(Settings, EnvironmentOverridesTheResource)
{
    QTemporaryDir dir;
    const QString plist = dir.filePath("URLSetting.plist");
    PropertyList::writeFile(plist, QVariantMap{{"SnmpPort", qint64(161)}, {"SNMPCommunityOem", "cobalty"}});
    Settings settings;
    settings.load(plist);
    // Built before any variable is set, yet expected to follow the later changes, so a key must
    // not fix its value when it is made.
    const Settings::Key portKey(QStringLiteral("SnmpPort"));
    EXPECT_EQ(settings.integer("SnmpPort", 0), 161);
    EXPECT_EQ(settings.integer(portKey, 0), 161);
    EXPECT_EQ(settings.string("SNMPCommunityOem"), QStringLiteral("cobalty"));
    EXPECT_EQ(settings.string("SnmpPort", "fallback"),
              QStringLiteral("fallback"));   // a number, not a string
    // Absent from the resource; further down the variable alone makes the key count as present.
    EXPECT_FALSE(settings.contains("SystemCacheFolder"));

    TestSupport::ScopedEnv port("QN_SNMP_PORT", "16161");
    TestSupport::ScopedEnv community("QN_SNMP_COMMUNITY_OEM", "loopback");
    TestSupport::ScopedEnv cache("QN_SYSTEM_CACHE_FOLDER", dir.path());
    EXPECT_EQ(settings.integer("SnmpPort", 0), 16161);
    EXPECT_EQ(settings.integer(portKey, 0), 16161);
    EXPECT_EQ(settings.string("SNMPCommunityOem"), QStringLiteral("loopback"));
    EXPECT_TRUE(settings.contains("SystemCacheFolder"));
    EXPECT_EQ(settings.values().value("SnmpPort"), qint64(161));   // the resource itself is unchanged

    // Text that is not wholly a number gives the caller's default of 7, neither the leading 16 nor
    // the resource's 161. This object is destroyed before the earlier one for the same variable.
    TestSupport::ScopedEnv notANumber("QN_SNMP_PORT", "16x");
    EXPECT_EQ(settings.integer("SnmpPort", 7), 7);
    EXPECT_EQ(settings.integer(portKey, 7), 7);
}

// Separators and control characters vanish, and dots are dropped only at the front: ../../etc
// without slashes is ....etc, which leaves etc, while a..b stays whole. The result can be empty,
// as for "..", so callers must be ready for no name at all.
TEST(SafePathComponent, LeavesOneHarmlessName)
{
    // clang-format off
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Norvale", "Norvale"},
        {"../../etc", "etc"},
        {"a/b", "ab"},
        {"..", ""},
        {".", ""},
        {".hidden", "hidden"},
        {"a\\b", "ab"},
        {"x\ny\t", "xy"},
        {" spaced ", "spaced"},
        {"", ""},
        {"a..b", "a..b"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(safePathComponent(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

}   // namespace
