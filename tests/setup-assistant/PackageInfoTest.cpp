/*
 * Checks which packages a medium offers, where their info file is kept and how it is written, the
 * test-mode marker and the package commands. The offer is read from a medium written to disk and
 * narrowed by the current locale. The info file tests share a fixture that redirects the system
 * cache folder to a temporary one, and installPKGInfoURL both names the file and prepares its
 * folder. The remaining tests run real commands and file operations inside temporary folders and
 * look at what is left on disk.
 */
#include "Archive.h"
#include "Bundle.h"
#include "CommandUtil.h"
#include "CurrentLocale.h"
#include "MediumFixture.h"
#include "PropertyList.h"
#include "QNODOSXPkgInfo.h"
#include "QNTestControllerClient.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What the medium declares for its two packages, and whether the font is still offered once the
// locale is taken into account. The utility has no expected field, since its flag must pass
// through unchanged.
struct PkgInfoCase
{
    const char *locale;
    bool montageFont;
    bool kvUtility;
    bool expectedMontageFont;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row as words, not
    // as raw bytes.
    friend void PrintTo(const PkgInfoCase &c, std::ostream *os)
    {
        *os << c.locale << (c.montageFont ? " font" : "") << (c.kvUtility ? " utility" : "");
    }
};

class PackageInfo : public ::testing::TestWithParam<PkgInfoCase>
{};

TEST_P(PackageInfo, OffersTheFontOnlyToEastAsianLocales)
{
    const auto &c = GetParam();
    ScopedMediumState state;
    MediumFixture medium;
    medium.writeCommon();
    medium.writeCD(
        {{"InstallPKG", QVariantMap{{"PKG_MontageFont", c.montageFont}, {"PKG_KVUtility", c.kvUtility}}}});
    Bundle::setMainBundlePath(medium.bundlePath());
    CurrentLocale::set(QLocale(QString::fromLatin1(c.locale)));

    // Built after the bundle path and the locale are set, so it sees this row's values whether it
    // reads them now or on a later call.
    QNODOSXPkgInfo pkgInfo;
    const QVariantMap expected{{"PKG_MontageFont", c.expectedMontageFont}, {"PKG_KVUtility", c.kvUtility}};
    EXPECT_EQ(pkgInfo.getPakageInfo(), expected) << c.locale;
    // The locale filter must not touch the medium's own dictionary: for fr_FR the offered font is
    // false while this value stays true.
    EXPECT_EQ(pkgInfo.cdInfo().value("support KvE MontageFont"), c.montageFont);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, PackageInfo, ::testing::Values(
    PkgInfoCase{"ja_JP", true, false, true},
    PkgInfoCase{"fr_FR", true, true, false},
    PkgInfoCase{"ko_KR", true, false, true},
    PkgInfoCase{"zh_TW", true, true, true},
    PkgInfoCase{"ja_JP", false, true, false}));
// clang-format on

class PackageInfoFile : public ::testing::Test
{
protected:
    // Must be declared before cacheFolder, whose initialiser uses its path; members are
    // initialised in the order of declaration.
    QTemporaryDir caches;
    TestSupport::ScopedEnv cacheFolder{"QN_SYSTEM_CACHE_FOLDER", caches.path()};
};

// Slashes, the line break and leading dots vanish from the vendor, while inner dots stay:
// "Acme/../Corp" becomes "Acme..Corp". The file name uses the same text in lower case. A vendor of
// ".." reduces to nothing, so its file lies directly in the caches folder.
TEST_F(PackageInfoFile, NamesAFolderAndFileAfterTheReducedVendor)
{
    // clang-format off
    const struct
    {
        const char *vendor;
        const char *file;   // below the caches folder
    } cases[] = {
        {"AcmeCorp", "AcmeCorp/com.acmecorp.installpkginfo.plist"},
        {"../../etc", "etc/com.etc.installpkginfo.plist"},
        {"Acme/../Corp", "Acme..Corp/com.acme..corp.installpkginfo.plist"},
        {"Norvale\n", "Norvale/com.norvale.installpkginfo.plist"},
        {"..", "com..installpkginfo.plist"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const QUrl url = QNODOSXPkgInfo::installPKGInfoURL(QString::fromUtf8(c.vendor));
        EXPECT_EQ(url.toLocalFile(), caches.filePath(QString::fromUtf8(c.file))) << c.vendor;
        // Asking for the URL creates the folder as a side effect; nothing else in this test makes
        // it.
        EXPECT_TRUE(QFileInfo(QFileInfo(url.toLocalFile()).absolutePath()).isDir()) << c.vendor;
    }
    // The neighbour of the caches folder, which the "../../etc" row must not have created.
    EXPECT_FALSE(QFileInfo::exists(QDir(caches.path()).absoluteFilePath("../etc")));
}

TEST_F(PackageInfoFile, OpensTheFolderToEveryoneOnlyWithTheStickyBit)
{
    const QString folder = caches.filePath("Norvale");
    const QByteArray path = QFile::encodeName(folder);
    // Returns the permission bits with set-id and sticky bits, leaving out the file type. The
    // check inside is an EXPECT, because an ASSERT returns without a value and wouldn't compile in
    // a lambda that returns one.
    const auto mode = [&] {
        struct stat status;
        EXPECT_EQ(::stat(path.constData(), &status), 0);
        return status.st_mode & 07777;
    };
    QNODOSXPkgInfo::installPKGInfoURL("Norvale");
    EXPECT_EQ(mode(), 01777u) << "others could swap the file another account wrote";

    // A folder an older start opened to everyone gets the sticky bit; a closed one stays closed.
    const struct
    {
        // The write bit for others decides: 0773 gains the sticky bit although others can't read
        // the folder, while 0755 and 0750 keep their mode.
        mode_t before;
        mode_t after;
    } cases[] = {{0777, 01777}, {0773, 01773}, {0750, 0750}, {0755, 0755}};
    for (const auto &c : cases) {
        ASSERT_EQ(::chmod(path.constData(), c.before), 0);
        QNODOSXPkgInfo::installPKGInfoURL("Norvale");
        EXPECT_EQ(mode(), c.after) << std::oct << c.before;
    }
}

TEST_F(PackageInfoFile, IsWrittenInPlaceOfALinkNeverThroughIt)
{
    const QString path = QNODOSXPkgInfo::installPKGInfoURL("Norvale").toLocalFile();
    const QVariantMap info{{"KVUtility", true}};
    ASSERT_TRUE(PropertyList::writeFileNoFollow(path, info));
    EXPECT_EQ(PropertyList::readDictionary(path), info);
    // Qt's flags hold owner, user, group and others in one hex digit apiece, so 0x6644 is mode
    // 0644 with the current user's read and write rights repeated in the second digit.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::Permissions(0x6644));

    // Another account replaces the file by a link to a file of the user's.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    TestSupport::writeFile(victim, "keep");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(victim, path));
    // The write has to fail as a whole: the link's target keeps its text, and the link itself
    // isn't replaced by a regular file.
    EXPECT_FALSE(PropertyList::writeFileNoFollow(path, info));
    EXPECT_EQ(TestSupport::readFile(victim), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // The regular file was removed above and links are left out, so the count must be 0. Hidden
    // entries are included because temporary files often start with a dot.
    EXPECT_EQ(
        QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks).size(),
        0)
        << "no temporary file stays behind";
}

// Takes the marker through three states: missing, a plain file, and a folder. The path itself is
// answered even while nothing exists there.
TEST(TestMode, NeedsTheMarkerToBeAFolder)
{
    QTemporaryDir configuration;
    TestSupport::ScopedEnv home("XDG_CONFIG_HOME", configuration.path());
    const QString marker = configuration.filePath("Preferences/NorvaleTest");
    EXPECT_EQ(QNTestControllerClient::testResourceDirectoryPath(), marker);
    EXPECT_FALSE(QNTestControllerClient::isTesting());

    TestSupport::writeFile(marker, "not a folder");
    EXPECT_FALSE(QNTestControllerClient::isTesting());

    QFile::remove(marker);
    QDir().mkpath(marker);
    EXPECT_TRUE(QNTestControllerClient::isTesting());
    EXPECT_TRUE(QNTestControllerClient::isExistPreferencesDirectory());
}

// The package name holds spaces and a semicolon, so splitting it into words or passing it through
// a shell would change what the command receives.
TEST(CommandUtil, HandsThePackageToTheInstallerCommandAsOneArgument)
{
    QTemporaryDir dir;
    // Writes its arguments one per line into a file beside itself, so a split package name would
    // show as several lines.
    const QString script = TestSupport::writeFile(
        dir.filePath("record.sh"), "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    // The configured command is two words, the shell and the script, and has to be split, unlike
    // the package appended to it.
    TestSupport::ScopedEnv command("QN_INSTALLER_COMMAND", QStringLiteral("/bin/sh ") + script);
    const QString package = dir.filePath("Norvale driver; rm -rf x.deb");
    // The arguments file is read right after this returns, so the call has to wait for the command
    // to end.
    CommandUtil::launchPKG(package);
    QFile arguments(dir.filePath("arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), package.toUtf8() + '\n');
}

TEST(CommandUtil, MountsAnImageBelowTheFolderAndUnmountsIt)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("update.tar");
    ASSERT_TRUE(writeArchive(image, ArchiveFormat::Tar, {{"Updater/run.sh", "echo update\n"}}));
    const QString mountRoot = dir.filePath("mount");
    CommandUtil::mountDMG(image, mountRoot);
    const QStringList volumes = QDir(mountRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The name of the volume folder isn't fixed, so the test takes the single one found; first()
    // below needs a list that isn't empty.
    ASSERT_EQ(volumes.size(), 1);
    const QString volume = QDir(mountRoot).filePath(volumes.first());
    EXPECT_TRUE(QFileInfo::exists(volume + "/Updater/run.sh"));
    CommandUtil::unmountDMG(volume);
    EXPECT_FALSE(QFileInfo::exists(volume));
}

TEST(CommandUtil, MakesOneFolderLevel)
{
    QTemporaryDir dir;
    CommandUtil::makeDir(dir.filePath("a"));
    EXPECT_TRUE(QFileInfo(dir.filePath("a")).isDir());
    TestSupport::writeFile(dir.filePath("a/kept"), "x");
    // A second call on an existing folder must leave its content alone.
    CommandUtil::makeDir(dir.filePath("a"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a/kept")));
    // The parent "b" is missing, and it must not be created along the way.
    CommandUtil::makeDir(dir.filePath("b/c"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b")));
}

}   // namespace
