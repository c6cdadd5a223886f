/*
 * Helpers that test programs share: file access, paths below the source and build trees, scoped
 * environment variables and a private network namespace. enterOwnNetwork changes the calling
 * process itself and then runs the ip tool in child processes, which inherit the new namespace.
 */
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool writeProcFile(const char *path, const std::string &text)
{
    std::ofstream file(path);
    file << text;
    // The stream buffers its text, so only the flush hands it to the kernel and shows whether the
    // kernel accepted it.
    return bool(file.flush());
}

// Runs a program with its arguments (no shell) and waits for it; true when it exits with 0.
bool runCommand(std::vector<const char *> arguments)
{
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(arguments[0], const_cast<char *const *>(arguments.data()));
        // Reached only when execvp fails. _exit skips the exit handlers and buffers copied from
        // the parent.
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}   // namespace

namespace TestSupport {

QString enterOwnNetwork(const QString &address)
{
    if (geteuid() != 0) {
        // Read before unshare, because inside the new user namespace the IDs are unmapped until
        // the maps are written.
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return QStringLiteral("cannot make a user and network namespace");
        // The order matters: without privileges the kernel refuses gid_map until setgroups is
        // denied. A map of "0 1000 1" makes outside user 1000 appear as root inside, for a range
        // of one ID.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return QStringLiteral("cannot map this user in the new namespace");
    } else if (unshare(CLONE_NEWNET) != 0) {
        return QStringLiteral("cannot make a network namespace");
    }
    // A /32 mask covers this single address only.
    const std::string withMask = address.toStdString() + "/32";
    if (!runCommand({"ip", "link", "set", "lo", "up"}))
        return QStringLiteral("cannot bring the namespace's loopback up");
    if (!runCommand({"ip", "addr", "add", withMask.c_str(), "dev", "lo"}))
        return QStringLiteral("cannot put %1 on the namespace's loopback").arg(address);
    return QString();
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(QN_SOURCE_DIR "/") + relative;
}

QString binaryPath(const QString &relative)
{
    return QStringLiteral(QN_BINARY_DIR "/") + relative;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Swaps the leading folder: from "/a" to "/b", "/a/c/d.txt" becomes "/b/c/d.txt".
        // QFile::copy leaves a target that already exists as it is.
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

ScopedEnv::ScopedEnv(const char *name_, const QString &value)
    : name(name_), old(qgetenv(name_)), hadOld(qEnvironmentVariableIsSet(name_))
{
    // A null string unsets the variable, while an empty one sets it to an empty value.
    if (value.isNull())
        qunsetenv(name_);
    else
        qputenv(name_, value.toUtf8());
}

ScopedEnv::~ScopedEnv()
{
    if (hadOld)
        qputenv(name.constData(), old);
    else
        qunsetenv(name.constData());
}

}   // namespace TestSupport
