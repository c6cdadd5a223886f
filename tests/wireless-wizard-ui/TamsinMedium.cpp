#include "TamsinMedium.h"

#include "PropertyList.h"
#include "TestSupport.h"

#include <QFile>

namespace {

QString argvFile(const TamsinMedium &medium)
{
    return medium.path(QStringLiteral("zavi-argv"));
}

QString resultFile(const TamsinMedium &medium)
{
    return medium.path(QStringLiteral("zavi-result"));
}

}   // namespace

TamsinMedium::TamsinMedium()
{
    const QString sample = TestSupport::binaryPath(QStringLiteral("media/sample"));
    TestSupport::copyFolder(sample + QStringLiteral("/Setup"), path(QStringLiteral("Setup")));
    TestSupport::copyFolder(sample + QStringLiteral("/Tools/Tamsin.app"), bundlePath());
    // The arguments one after another, each ended by a NUL, so any text inside one stays intact.
    TestSupport::writeFile(tool(), "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + argvFile(*this).toUtf8() +
                                       "'\nexit $(cat '" + resultFile(*this).toUtf8() + "')\n");
    QFile::setPermissions(tool(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setToolResult(1);
}

void TamsinMedium::setToolResult(int status)
{
    TestSupport::writeFile(resultFile(*this), QByteArray::number(status));
}

bool TamsinMedium::toolRan() const
{
    return QFile::exists(argvFile(*this));
}

QStringList TamsinMedium::toolArguments() const
{
    QByteArray raw = TestSupport::readFile(argvFile(*this));
    raw.chop(1);
    QStringList out;
    for (const QByteArray &part : raw.split('\0'))
        out.append(QString::fromUtf8(part));
    return out;
}

bool TamsinMedium::setWirelessBox(bool on)
{
    const QString file = path(QStringLiteral("Setup/CDInfo.plist"));
    QVariantMap description = PropertyList::readDictionary(file);
    QVariantMap type = description.value(QStringLiteral("Type")).toMap();
    type.insert(QStringLiteral("WirelessBox"), on);
    description.insert(QStringLiteral("Type"), type);
    return PropertyList::writeFile(file, description);
}
