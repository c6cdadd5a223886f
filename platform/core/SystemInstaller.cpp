#include "SystemInstaller.h"

#include "Log.h"
#include "ProcessRunner.h"
#include "Settings.h"

#include <QStandardPaths>
#include <QStringList>

namespace SystemInstaller {

int installPackage(const QString &packagePath)
{
    QStringList command = Settings::instance()
                              .string(QStringLiteral("InstallerCommand"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (command.isEmpty()) {
        if (!QStandardPaths::findExecutable(QStringLiteral("pkcon")).isEmpty())
            command = {QStringLiteral("pkcon"), QStringLiteral("install-local"),
                       QStringLiteral("--noninteractive")};
        else if (packagePath.endsWith(QStringLiteral(".deb")))
            command = {QStringLiteral("pkexec"), QStringLiteral("apt-get"), QStringLiteral("install"),
                       QStringLiteral("--yes")};
        else
            return -1;
    }
    const QString program = command.takeFirst();
    command.append(packagePath);
    const ProcessResult result = ProcessRunner::run(program, command);
    if (!result.started) {
        qnLog(QStringLiteral("! The installer %1 could not be started").arg(program));
        return -1;
    }
    qnLog(QStringLiteral("The installer %1 ended with status %2").arg(program).arg(result.exitCode));
    return result.exitCode;
}

}   // namespace SystemInstaller
