#include "massStorageController.h"

#include "Log.h"
#include "WirelessWizardSettings.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A volume is a folder directly inside a volume folder: its name is one path component.
bool isVolumeName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

// A regular file at `path`, its last component not followed.
bool isRegularFile(const QString &path)
{
    struct stat info
    {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd; }
    // Closes now; false when closing reports an error (a write that did not reach the volume).
    bool close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}   // namespace

QString massStorageController::deleteVendorModelName(const QString &name)
{
    QString rest = name;
    return rest.remove(vendorWord + QLatin1Char(' '));
}

QString massStorageController::massStorageControlFilePath(const QString &name)
{
    const QString volume = deleteVendorModelName(name);
    const QStringList folders = WirelessWizardSettings::massStorageVolumeFolders();
    if (!isVolumeName(volume) || folders.isEmpty())
        return {};
    for (const QString &folder : folders) {
        const QString path = QStringLiteral("%1/%2/%3").arg(folder, volume, controlFileName);
        if (isRegularFile(path))
            return path;
    }
    return QStringLiteral("%1/%2/%3").arg(folders.first(), volume, controlFileName);
}

QByteArray massStorageController::getReleaseCommand()
{
    QByteArray command(releaseCommandSize, '\0');
    command.replace(502, 8, QByteArray::fromHex("1b6961011b695566"));
    return command;
}

bool massStorageController::overRideFile(const QString &path, const QByteArray &data)
{
    const QFileInfo file(path);
    const Descriptor folder(
        ::open(QFile::encodeName(file.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return false;
    // No O_CREAT: only a control file the device put there is written. O_NONBLOCK keeps a FIFO in
    // its place from holding the caller.
    Descriptor target(::openat(folder.get(), QFile::encodeName(file.fileName()).constData(),
                               O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info
    {};
    if (target.get() < 0 || fstat(target.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const bool written =
        ftruncate(target.get(), 0) == 0 && writeAll(target.get(), data) && fsync(target.get()) == 0;
    return target.close() && written;
}

bool massStorageController::isDetectMassStorageDevice(const QString &name)
{
    const QString path = massStorageControlFilePath(name);
    return !path.isEmpty() && isRegularFile(path);
}

bool massStorageController::releaseMassStorageMode(const QString &name)
{
    if (!isDetectMassStorageDevice(name))
        return true;
    const QString path = massStorageControlFilePath(name);
    const bool released = overRideFile(path, getReleaseCommand());
    if (!released)
        qnLog(QStringLiteral("! Could not write the mass-storage release command to ") + path);
    return released;
}

bool massStorageController::releaseMassStorageModes(const QStringList &names)
{
    for (const QString &name : names)
        if (!releaseMassStorageMode(name))
            return false;
    return true;
}
