/*
 * Attaches archives as volumes and checks what ends up on disk, with the same tests run for Zip
 * and for Tar. The fixture writes an archive into a temporary folder, and attach() unpacks it into
 * a new folder below the mount root and returns that folder's path, or an empty string on failure.
 * Detaching removes the folder again.
 */
#include "DiskImage.h"
#include "Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DiskImageFormat : public ::testing::TestWithParam<ArchiveFormat>
{
protected:
    QString image(const QList<std::pair<QString, QByteArray>> &files)
    {
        // The path is the same for each call within a test, so a test works with one image at a
        // time.
        const QString path = dir.filePath(GetParam() == ArchiveFormat::Zip ? "update.zip" : "update.tar");
        EXPECT_TRUE(writeArchive(path, GetParam(), files));
        return path;
    }
    QString mountRoot() const { return dir.filePath("mount"); }

    // GoogleTest builds a new fixture for each test, so the image and mount root start out absent
    // and go with this folder.
    QTemporaryDir dir;
};

TEST_P(DiskImageFormat, AttachesReadOnlyAndDetaches)
{
    const QString volume =
        DiskImage::attach(image({{"Tool/run.sh", "echo 1\n"}, {"ReadMe.txt", "hello"}}), mountRoot());
    ASSERT_FALSE(volume.isEmpty());
    // canonicalFilePath() is empty for a path that does not exist, so this also needs attach() to
    // have created the mount root.
    EXPECT_EQ(QFileInfo(volume).absolutePath(), QFileInfo(mountRoot()).canonicalFilePath());
    QFile readMe(volume + "/ReadMe.txt");
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_EQ(readMe.readAll(), "hello");
    // Mode bits are compared rather than trying to write, because root could write regardless of
    // them.
    const QFileDevice::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_FALSE(QFileInfo(volume + "/Tool/run.sh").permissions() & writable);
    EXPECT_FALSE(QFileInfo(volume + "/Tool").permissions() & writable);

    EXPECT_TRUE(DiskImage::detach(volume));
    EXPECT_FALSE(QFileInfo::exists(volume));
}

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
        EXPECT_TRUE(DiskImage::attach(image(files), mountRoot()).isEmpty())
            << files.last().first.toStdString();
        // From a volume directly below the mount root, "../escaped.txt" lands in the mount root
        // itself, so this check covers that escape as well.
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

TEST(DiskImage, FailsOnAMissingOrBrokenImage)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.zip");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the ZIP local header signature, so looking at the first four bytes is not enough
    // to reject it.
    file.write("PK\x03\x04 not really a zip");
    file.close();
    EXPECT_TRUE(DiskImage::attach(dir.filePath("missing.zip"), dir.filePath("mount")).isEmpty());
    EXPECT_TRUE(DiskImage::attach(broken, dir.filePath("mount")).isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("mount")).isEmpty());
    EXPECT_FALSE(DiskImage::detach(dir.filePath("mount/nothing")));
}

}   // namespace
