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
