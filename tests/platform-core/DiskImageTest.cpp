/*
 * Writes small archives, attaches them and checks the unpacked volume: its contents, its missing
 * write permissions, and that nothing stays behind after a refusal or a detach. Each fixture owns
 * a temporary directory that holds both the image file and the mount root. The parameterised
 * fixture runs its tests for zip and tar alike, while the other writes tar only and so can set
 * entry types, modes and a compression filter. An empty string from attach means failure
 * throughout, and a volume that did attach is handed back through detach.
 */
#include "DiskImage.h"
#include "Archive.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using TestSupport::ScopedEnv;

class DiskImageFormat : public ::testing::TestWithParam<ArchiveFormat>
{
protected:
    QString image(const QList<std::pair<QString, QByteArray>> &files)
    {
        // The path is the same at each call within a test, so an image has to be attached before
        // the next one is written.
        const QString path = dir.filePath(GetParam() == ArchiveFormat::Zip ? "update.zip" : "update.tar");
        // ASSERT_TRUE needs a function returning void, so a failed write is only recorded here and
        // the path is returned all the same.
        EXPECT_TRUE(writeArchive(path, GetParam(), files));
        return path;
    }
    QString mountRoot() const { return dir.filePath("mount"); }

    QTemporaryDir dir;
};

TEST_P(DiskImageFormat, AttachesReadOnlyAndDetaches)
{
    const QString volume =
        DiskImage::attach(image({{"Tool/run.sh", "echo 1\n"}, {"ReadMe.txt", "hello"}}), mountRoot());
    ASSERT_FALSE(volume.isEmpty());
    // The volume is a direct child of the mount root. canonicalFilePath is empty for a path that
    // does not exist, so this also shows that attach created the root.
    EXPECT_EQ(QFileInfo(volume).absolutePath(), QFileInfo(mountRoot()).canonicalFilePath());
    QFile readMe(volume + "/ReadMe.txt");
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_EQ(readMe.readAll(), "hello");
    const QFileDevice::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The mask leaves just the write bits, so a single one left to owner, group or others fails
    // the check.
    EXPECT_FALSE(QFileInfo(volume + "/Tool/run.sh").permissions() & writable);
    EXPECT_FALSE(QFileInfo(volume + "/Tool").permissions() & writable);

    EXPECT_TRUE(DiskImage::detach(volume));
    EXPECT_FALSE(QFileInfo::exists(volume));
}

// One bad entry refuses the whole image, even when a good one such as ok.txt comes before it. The
// second name goes down one folder and up two, so it ends one level above the volume although it
// does not start with dots.
TEST_P(DiskImageFormat, RefusesEntriesOutsideTheVolume)
{
    // clang-format off
    const QList<std::pair<QString, QByteArray>> hostile[] = {
        {{"ok.txt", "fine"}, {"../escaped.txt", "bad"}},
        {{"sub/../../escaped.txt", "bad"}},
        {{dir.filePath("absolute.txt"), "bad"}},
    };
    // clang-format on
    for (const auto &files : hostile) {
        // The bad entry is the last in each list, so its name identifies the failing case.
        EXPECT_TRUE(DiskImage::attach(image(files), mountRoot()).isEmpty())
            << files.last().first.toStdString();
        // Seen from a volume directly below the mount root, ../escaped.txt would land in the root
        // itself, where this check finds it.
        EXPECT_TRUE(QDir(mountRoot()).isEmpty());   // the half-unpacked volume is gone too
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("absolute.txt")));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, DiskImageFormat, ::testing::Values(
    ArchiveFormat::Zip,
    ArchiveFormat::Tar),
    [](const auto &info) { return info.param == ArchiveFormat::Zip ? "Zip" : "Tar"; });
// clang-format on

class DiskImageTar : public ::testing::Test
{
protected:
    QString tar(const QList<ArchiveEntry> &entries, const char *filter = "")
    {
        // A compressed image gets the same name as a plain one, so its suffix cannot be what gets
        // it refused.
        const QString path = dir.filePath("update.tar");
        EXPECT_TRUE(writeArchiveEntries(path, ArchiveFormat::Tar, entries, filter));
        return path;
    }
    QString attach(const QString &image) { return DiskImage::attach(image, dir.filePath("mount")); }

    QTemporaryDir dir;
};

// The fifo and device images begin with an ordinary file, so the refusal has to come at a later
// entry and undo what was unpacked. The compressed images hold that ordinary file alone, which
// leaves the compression as the reason.
TEST_F(DiskImageTar, RefusesDevicesAndFifosAndCompressedImages)
{
    struct Case
    {
        const char *name;
        QList<ArchiveEntry> entries;
        const char *filter;
    };
    const ArchiveEntry file{"ReadMe.txt", "hello", AE_IFREG, 0644};
    // clang-format off
    const Case cases[] = {
        {"fifo", {file, {"pipe", {}, AE_IFIFO, 0666}}, ""},
        {"character device", {file, {"null", {}, AE_IFCHR, 0666}}, ""},
        {"block device", {file, {"disk", {}, AE_IFBLK, 0666}}, ""},
        {"gzip", {file}, "gzip"},
        {"bzip2", {file}, "bzip2"},
        {"xz", {file}, "xz"},
    };
    // clang-format on
    for (const Case &c : cases) {
        EXPECT_TRUE(attach(tar(c.entries, c.filter)).isEmpty()) << c.name;
        EXPECT_TRUE(QDir(dir.filePath("mount")).isEmpty()) << c.name;
    }
}

TEST_F(DiskImageTar, NoModeOfTheImageLeavesAnythingWritable)
{
    // The "." entry stands for the volume folder itself, so the image asks for a writable root as
    // well as a writable subfolder. Mode 04777 adds the set-user-ID bit to the script.
    const QString volume = attach(tar({{".", {}, AE_IFDIR, 0777},
                                       {"Tool", {}, AE_IFDIR, 0777},
                                       {"Tool/run.sh", "echo 1\n", AE_IFREG, 04777}}));
    ASSERT_FALSE(volume.isEmpty());
    const QFileDevice::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    for (const QString &path : {volume, volume + "/Tool", volume + "/Tool/run.sh"})
        EXPECT_FALSE(QFileInfo(path).permissions() & writable) << path.toStdString();
    struct stat info
    {};
    // QFile's permission flags do not include the set-user-ID and set-group-ID bits, so the raw
    // mode is read through stat.
    ASSERT_EQ(stat(QFile::encodeName(volume + "/Tool/run.sh").constData(), &info), 0);
    EXPECT_FALSE(info.st_mode & (S_ISUID | S_ISGID));
    EXPECT_TRUE(DiskImage::detach(volume));
}

// An image unpacks up to the size and entry limits, and not past them.
TEST_F(DiskImageTar, StopsAtTheSizeAndEntryLimits)
{
    const QByteArray zeros(1 << 20, '\0');
    const QList<ArchiveEntry> twoFiles{{"a.bin", zeros, AE_IFREG, 0644}, {"b.bin", zeros, AE_IFREG, 0644}};
    struct Case
    {
        const char *bytes;
        const char *entries;
        bool unpacks;
    };
    // Two files of 1,048,576 bytes make 2,097,152: exactly the limit passes, a limit one byte
    // lower fails, and a limit of one entry fails although the bytes fit.
    for (const Case &c :
         {Case{"2097152", "2", true}, Case{"2097151", "2", false}, Case{"2097152", "1", false}}) {
        // The limits change between rounds of one process, so attach must read them at each call
        // and not keep the first values.
        ScopedEnv bytes("QN_DISK_IMAGE_MAX_BYTES", c.bytes);
        ScopedEnv entries("QN_DISK_IMAGE_MAX_ENTRIES", c.entries);
        const QString volume = attach(tar(twoFiles));
        EXPECT_EQ(!volume.isEmpty(), c.unpacks) << c.bytes << " " << c.entries;
        // An attached volume lies in the mount root, so it must be detached before the root can be
        // expected empty.
        if (!volume.isEmpty()) {
            EXPECT_TRUE(DiskImage::detach(volume));
        }
        EXPECT_TRUE(QDir(dir.filePath("mount")).isEmpty()) << c.bytes << " " << c.entries;
    }
}

TEST(DiskImage, FailsOnAMissingOrBrokenImage)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.zip");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts like a zip entry but goes on as plain text, so the failure comes from reading the
    // content and not from a missing file.
    file.write("PK\x03\x04 not really a zip");
    file.close();
    EXPECT_TRUE(DiskImage::attach(dir.filePath("missing.zip"), dir.filePath("mount")).isEmpty());
    EXPECT_TRUE(DiskImage::attach(broken, dir.filePath("mount")).isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("mount")).isEmpty());
    // Detaching a path where no volume lies reports false.
    EXPECT_FALSE(DiskImage::detach(dir.filePath("mount/nothing")));
}

}   // namespace
