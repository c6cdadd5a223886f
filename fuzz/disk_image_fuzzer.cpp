// Unpacks one image (zip, tar or ISO 9660) as a firmware tool image is attached, then checks what
// was left: nothing outside the volume, nothing writable, nothing but files and folders, and
// nothing at all after detaching.
#include "DiskImage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

struct Workspace
{
    Workspace()
    {
        // Small limits keep a decompression bomb from filling the disk while fuzzing.
        setenv("QN_DISK_IMAGE_MAX_BYTES", "8388608", 1);
        setenv("QN_DISK_IMAGE_MAX_ENTRIES", "256", 1);
    }
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("image.bin"));
    const QString mountRoot = folder.filePath(QStringLiteral("mount"));
};

bool volumeIsSound(const QString &volume)
{
    const QFileDevice::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (QFileInfo(volume).permissions() & writable)
        return false;
    QDirIterator it(volume, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir()) || (info.permissions() & writable))
            return false;
    }
    return true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Workspace workspace;
    QFile file(workspace.image);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    const QString volume = DiskImage::attach(workspace.image, workspace.mountRoot);
    if (!volume.isEmpty() && (!volume.startsWith(workspace.mountRoot + QLatin1Char('/')) ||
                              !volumeIsSound(volume) || !DiskImage::detach(volume)))
        __builtin_trap();
    // Only the image and the empty mount root are left in the workspace.
    const QStringList left =
        QDir(workspace.folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (left.size() != 2 || !QDir(workspace.mountRoot).isEmpty())
        __builtin_trap();
    return 0;
}
