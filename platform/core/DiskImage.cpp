#include "DiskImage.h"

#include "Log.h"
#include "Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <cstdlib>
#include <memory>

namespace {

// Both kinds of handle have the type archive but need different free functions, so each gets its
// own deleter.
struct ReadDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteDeleter
{
    void operator()(archive *a) const { archive_write_free(a); }
};

// What an image may unpack to: a tool image holds a package, its signature and a few files.
constexpr qint64 kDefaultMaxBytes = qint64(1) << 30;
constexpr qint64 kDefaultMaxEntries = 10000;

struct Limits
{
    qint64 bytes;
    qint64 entries;
};

Limits limits()
{
    const Settings &settings = Settings::instance();
    return {settings.integer(QStringLiteral("DiskImageMaxBytes"), kDefaultMaxBytes),
            settings.integer(QStringLiteral("DiskImageMaxEntries"), kDefaultMaxEntries)};
}

// Copies one entry's data; *budget is what the whole image may still write and shrinks by what is
// written. A block past the budget, or (after a sparse hole) ending past the limit, stops the copy.
bool copyData(archive *in, archive *out, qint64 limit, qint64 *budget)
{
    const void *buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            return true;
        if (r != ARCHIVE_OK)
            return false;
        if (offset < 0 || qint64(size) > *budget || offset > limit - qint64(size)) {
            qnLog(QStringLiteral("! The disk image unpacks to more than the allowed size"));
            return false;
        }
        *budget -= qint64(size);
        if (archive_write_data_block(out, buffer, size, offset) != ARCHIVE_OK)
            return false;
    }
}

// Only plain files and folders are unpacked; links are passed over; devices, FIFOs and sockets
// make the image unusable.
enum class EntryKind
{
    Unpack,
    Skip,
    Refuse
};

EntryKind entryKind(archive_entry *entry)
{
    if (archive_entry_hardlink(entry))
        return EntryKind::Skip;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return EntryKind::Unpack;
    case AE_IFLNK:
        return EntryKind::Skip;
    default:
        return EntryKind::Refuse;
    }
}

// Leaves the unpacked tree read-only, as a mounted image is.
void makeReadOnly(const QString &folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList folders;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            folders.append(info.filePath());
            continue;
        }
        QFile::Permissions p = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (info.isExecutable())
            p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(info.filePath(), p);
    }
    folders.append(folder);
    for (const QString &path : folders)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
}

}   // namespace

namespace DiskImage {

QString attach(const QString &imagePath, const QString &mountRoot)
{
    QDir().mkpath(mountRoot);
    QByteArray pattern =
        QDir(mountRoot).filePath(QFileInfo(imagePath).completeBaseName()).toUtf8() + ".XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    // Canonical, so the symlink check below does not trip over a linked temporary folder.
    const QString volume = QFileInfo(QString::fromUtf8(pattern)).canonicalFilePath();

    // The image formats only, without compression filters: those could hand the data to external
    // programs, and the images need none (zip compresses inside the format).
    std::unique_ptr<archive, ReadDeleter> in(archive_read_new());
    archive_read_support_format_iso9660(in.get());
    archive_read_support_format_zip(in.get());
    archive_read_support_format_tar(in.get());
    std::unique_ptr<archive, WriteDeleter> out(archive_write_disk_new());
    // Entries are written at absolute paths below the volume (the process's working folder is not
    // touched), so libarchive's own absolute-path refusal cannot be used; the entry names are
    // checked below instead. The archive's modes are not applied: makeReadOnly sets them.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    const Limits limit = limits();
    qint64 budget = limit.bytes;
    qint64 entries = 0;

    bool ok = archive_read_open_filename(in.get(), QFile::encodeName(imagePath).constData(), 64 * 1024) ==
              ARCHIVE_OK;
    while (ok) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if ((r != ARCHIVE_OK && r != ARCHIVE_WARN) || ++entries > limit.entries) {
            ok = false;
            break;
        }
        const QString name =
            QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                 : archive_entry_pathname(entry));
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
            name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            ok = false;
            break;
        }
        // Links inside an image could point anywhere on the machine: they are not unpacked.
        const EntryKind kind = entryKind(entry);
        if (kind == EntryKind::Skip)
            continue;
        if (kind == EntryKind::Refuse) {
            ok = false;
            break;
        }
        archive_entry_set_pathname_utf8(entry, QDir(volume).filePath(name).toUtf8().constData());
        ok = archive_write_header(out.get(), entry) == ARCHIVE_OK &&
             copyData(in.get(), out.get(), limit.bytes, &budget) &&
             archive_write_finish_entry(out.get()) == ARCHIVE_OK;
    }
    // Closing applies what libarchive defers to the end (folder times), so it comes before the
    // modes are set.
    ok = archive_write_close(out.get()) == ARCHIVE_OK && ok;
    if (!ok) {
        qnLog(QStringLiteral("! The disk image %1 could not be opened").arg(imagePath));
        detach(volume);
        return {};
    }
    makeReadOnly(volume);
    return volume;
}

bool detach(const QString &volumePath)
{
    if (volumePath.isEmpty() || !QFileInfo(volumePath).isDir())
        return false;
    // Give the owner write access back so the tree can be removed.
    QDirIterator it(volumePath, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    // Removing an entry needs write access to the folder holding it, not to the entry, so only
    // folders are changed. Symlinks are passed over because setting permissions would act on their
    // target.
    QFile::setPermissions(volumePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink())
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QDir(volumePath).removeRecursively();
}

}   // namespace DiskImage
