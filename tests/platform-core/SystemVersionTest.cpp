/*
 * Checks where the system's version, ID and display name come from, how a bundle finds its name
 * and executable, and that private temporary folders are distinct and closed to others. The
 * version test points QN_SYSTEM_ROOT at a tree of its own and also sets overrides that are shared
 * by the whole process, so it has to clear them before it goes on. The name test passes os-release
 * text in directly and does not depend on the host.
 */
#include "SystemVersion.h"
#include "Bundle.h"
#include "PropertyList.h"
#include "StandardFolders.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SystemVersion, ReadsTheFixtureRootThenFallsBackToOsRelease)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("System/Library/CoreServices")));
    ASSERT_TRUE(PropertyList::writeFile(
        root.filePath(QStringLiteral("System/Library/CoreServices/SystemVersion.plist")),
        QVariantMap{{QStringLiteral("ProductVersion"), QStringLiteral("10.13.6")}},
        PropertyList::Format::Binary));
    {
        TestSupport::ScopedEnv env("QN_SYSTEM_ROOT", root.path());
        EXPECT_EQ(SystemVersion::components(), (QStringList{"10", "13", "6"}));
        // A version from the plist or an override is no distribution's: no os-release ID with it.
        EXPECT_EQ(SystemVersion::systemId(), QString());
        // The override wins over the 10.13.6 still present in the fixture's plist.
        SystemVersion::setOverride(QStringLiteral("11.2"));
        EXPECT_EQ(SystemVersion::productVersion(), QStringLiteral("11.2"));
        EXPECT_EQ(SystemVersion::systemId(), QString());
        // An ID set explicitly is reported even while the version is overridden too.
        SystemVersion::setIdOverride(QStringLiteral("fedora"));
        EXPECT_EQ(SystemVersion::systemId(), QStringLiteral("fedora"));
        // The overrides do not end with this block. Left in place, 11.2 would also answer the
        // check below and os-release would never be consulted.
        SystemVersion::setIdOverride(QString());
        SystemVersion::setOverride(QString());
    }
    // This folder is never created, so no plist can be found under it.
    TestSupport::ScopedEnv env("QN_SYSTEM_ROOT", root.filePath(QStringLiteral("empty")));
    // The host's own file is read here, so the test can only ask for some version, and only where
    // the file exists.
    if (QFileInfo::exists(QStringLiteral("/etc/os-release"))) {
        EXPECT_FALSE(SystemVersion::productVersion().isEmpty());
    }
}

// PRETTY_NAME is preferred, then NAME, then the word Linux. An empty PRETTY_NAME counts as
// missing, the whole key must match, so XNAME is ignored, and spaces or a carriage return around a
// line do no harm.
TEST(SystemVersion, NamesTheSystemFromOsRelease)
{
    const struct
    {
        const char *osRelease;
        const char *name;
    } cases[] = {
        // clang-format off
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION_ID=40\n",                                        "Fedora"},
        {"PRETTY_NAME=''\nNAME='openSUSE Tumbleweed'\n",                          "openSUSE Tumbleweed"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n",                            "Say \"hi\" \\ $HOME"},
        {"  PRETTY_NAME=\"Ubuntu 24.04 LTS\"  \r\nNAME=Ubuntu",                     "Ubuntu 24.04 LTS"},
        {"PRETTY_NAMES=Wrong\nXNAME=Wrong\n",                                     "Linux"},
        {"",                                                                      "Linux"},
        // clang-format on
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemVersion::systemName(QByteArray(c.osRelease)), QString::fromUtf8(c.name))
            << c.osRelease;
}

// One Bundle object is kept while the files beneath it change, so its answers must follow the disk
// and not what it found when it was constructed.
TEST(Bundle, ReadsItsInfoDictionaryAndFindsOnlyARealExecutable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tool.app"));
    QDir().mkpath(path + QStringLiteral("/Resources"));
    Bundle bundle(path);
    // With no info dictionary yet, the name is that of the folder without its .app suffix.
    EXPECT_EQ(bundle.bundleName(), QStringLiteral("Tool"));
    EXPECT_TRUE(bundle.executablePath().isEmpty());

    PropertyList::writeFile(bundle.infoPlistPath(),
                            QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Helper")},
                                        {QStringLiteral("CFBundleExecutable"), QStringLiteral("tool")}});
    EXPECT_EQ(bundle.bundleName(), QStringLiteral("Helper"));
    EXPECT_TRUE(bundle.executablePath().isEmpty());   // named but missing
    const QString exe = TestSupport::writeFile(path + QStringLiteral("/tool"), "#!/bin/sh\n");
    EXPECT_TRUE(bundle.executablePath().isEmpty());   // present but not executable
    // Execute permission for the owner is enough for the file to be accepted.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(bundle.executablePath(), exe);

    PropertyList::writeFile(bundle.infoPlistPath(),
                            QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("../tool")}});
    EXPECT_TRUE(bundle.executablePath().isEmpty());   // must lie in the bundle
}

// The same prefix is used twice, so the differing paths show that an existing folder is not handed
// out again.
TEST(StandardFolders, PrivateTemporaryFoldersAreNewAndOwnerOnly)
{
    const QString a = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-test"));
    const QString b = StandardFolders::makePrivateTemporaryFolder(QStringLiteral("qn-test"));
    // QDir takes an empty path as the current directory, which the clean-up below would then
    // delete, so the test has to stop here.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    QDir(a).removeRecursively();
    QDir(b).removeRecursively();
}

}   // namespace
