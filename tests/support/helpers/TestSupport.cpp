#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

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
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

ScopedEnv::ScopedEnv(const char *name_, const QString &value)
    : name(name_), old(qgetenv(name_)), hadOld(qEnvironmentVariableIsSet(name_))
{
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
