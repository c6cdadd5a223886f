#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// Shared helpers of the test programs.
namespace TestSupport {

QString sourcePath(const QString &relative);   // below the source tree
QString binaryPath(const QString &relative);   // below the build tree

// Writes a file, creating its folders; returns its path.
QString writeFile(const QString &path, const QByteArray &content);
// A file's whole content; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Copies the files below one folder to the same places below another, creating folders.
void copyFolder(const QString &from, const QString &to);

// Moves the program into a network namespace of its own, with its loopback up and carrying
// `address` too; call it before any thread exists (a namespace is per thread, and threads inherit
// it). Without root, inside a user namespace mapping this user to root. Empty when done, else why
// not: then nothing may reach for that address.
QString enterOwnNetwork(const QString &address);

// Sets an environment variable for the life of the object, restoring the old value afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray name;
    QByteArray old;
    bool hadOld;
};

}   // namespace TestSupport
