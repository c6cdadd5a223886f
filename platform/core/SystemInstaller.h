#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// Hands a package to the desktop's installer. The command is the "InstallerCommand" setting
// (program and fixed arguments separated by spaces, the package path appended as one more
// argument); by default PackageKit's `pkcon install-local`, falling back to
// `pkexec apt-get install --yes` for a .deb when pkcon is missing.
namespace SystemInstaller {

// The program and its arguments for a package; empty when no installer is known for it.
QStringList command(const QString &packagePath);

// Waits for the installer: its exit status, -1 when it could not be started.
int installPackage(const QString &packagePath);

}   // namespace SystemInstaller

// How one run of the installer ended.
struct InstallResult
{
    enum class Outcome
    {
        Installed,    // exit status 0
        Failed,       // any other exit status
        Stopped,      // ended by a signal: cancelled, killed or crashed
        NotStarted,   // no installer is known for the package, or it could not be started
    };
    Outcome outcome = Outcome::NotStarted;
    QString program;
    int exitStatus = -1;   // when it exited
    // The end of what the installer wrote (its error output, else its standard output), or why it
    // could not be started; plain text.
    QString message;

    bool succeeded() const { return outcome == Outcome::Installed; }
};

// One run of the installer that does not block: the event loop goes on while it runs and
// finished() reports the end once. Destroying a running installation kills the installer.
class SystemInstallation : public QObject
{
    Q_OBJECT
public:
    explicit SystemInstallation(QObject *parent = nullptr);
    ~SystemInstallation() override;

    // Starts the installer for the package; false when one is running already.
    bool start(const QString &packagePath);
    bool isRunning() const { return process != nullptr; }

    // The most of each output stream that is kept, from its end.
    static constexpr qsizetype kKeptOutput = 16 * 1024;

signals:
    void finished(const InstallResult &result);

private:
    void report(InstallResult result);
    void keepOutput();

    QProcess *process = nullptr;
    QString program;
    QByteArray errorOutput;
    QByteArray standardOutput;
};
