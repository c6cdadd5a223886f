/*
 * Runs a throw-away CUPS server for a test and points this process's CUPS clients at it through
 * CUPS_SERVER. start makes a temporary folder, fills in the configuration templates below,
 * launches cupsd through unshare and a shell script, and waits until its socket takes a
 * connection. addModel and queueOptions work on that folder and socket, so they need an earlier
 * start. stop ends the process but leaves the folder, so the logs stay readable until the next
 * start or the destructor.
 */
#include "CupsdFixture.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <csignal>
#include <cups/cups.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

// writeConfiguration fills in @ADMIN@ and writeText fills in @DIR@. MaxLogSize 0 turns log
// rotation off, so errorLog finds the whole run in one file.
const char *cupsdConf = R"(Listen @DIR@/cups.sock
LogLevel debug
MaxLogSize 0
Browsing Off
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
JobRetryInterval 1
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
@ADMIN@
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// Takes the place of @ADMIN@, next to the catch-all Limit: the operations listed here demand a
// user, while all others, printing among them, fall to Limit All.
const char *refusedAdministration =
    R"(  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default Pause-Printer Resume-Printer CUPS-Accept-Jobs CUPS-Reject-Jobs>
    AuthType Default
    Require user qn-no-such-administrator
    Order deny,allow
  </Limit>)";

const char *cupsFilesConf = R"(ServerRoot @DIR@/root
DataDir @DIR@/data
RequestRoot @DIR@/spool
TempDir @DIR@/tmp
CacheDir @DIR@/cache
StateDir @DIR@/state
ErrorLog @DIR@/log/error_log
AccessLog @DIR@/log/access_log
PageLog @DIR@/log/page_log
Sandboxing Relaxed
@BUS@)";

// The server's data folder with a model folder of its own: everything else is the installed one.
const QString systemDataDir = QStringLiteral("/usr/share/cups");

// In a mount namespace of its own, with a tmpfs over /run: the server writes nothing there that
// another process could see.
const char *launchScript = R"(set -e
mount -t tmpfs tmpfs /run
mkdir -p /run/cups
exec cupsd -f -c "$1/root/cupsd.conf" -s "$1/root/cups-files.conf"
)";

// Takes the text by value because it fills in @DIR@ on its own copy. A short write counts as a
// failure.
bool writeText(const QString &path, QByteArray text, const QString &dir)
{
    text.replace("@DIR@", dir.toUtf8());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}   // namespace

CupsdFixture::~CupsdFixture()
{
    stop();
}

QString CupsdFixture::socketPath() const
{
    return dir->path() + QStringLiteral("/cups.sock");
}

QString CupsdFixture::writeConfiguration(const Options &options)
{
    const QString path = dir->path();
    QDir root(path);
    for (const char *sub :
         {"root", "root/ppd", "data", "data/model", "spool", "tmp", "cache", "state", "log"})
        if (!root.mkpath(QString::fromLatin1(sub)))
            return QStringLiteral("cannot make %1").arg(QString::fromLatin1(sub));
    // The server's filters and backends run as the lp user: they pass through the folder, write
    // their temporary files and read the data.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    // The leading 1 is the sticky bit: every user may create files here but may not delete another
    // user's. QFile's permission flags cannot express it, hence the direct chmod.
    if (::chmod(QFile::encodeName(path + QStringLiteral("/tmp")).constData(), 01777) != 0)
        return QStringLiteral("cannot open the temporary folder to the filters");
    // The model entry is skipped because data/model already exists as a real folder. Were it a
    // link, addModel would write into the installed CUPS data.
    for (const QString &entry : QDir(systemDataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("model") &&
            !QFile::link(systemDataDir + u'/' + entry, path + QStringLiteral("/data/") + entry))
            return QStringLiteral("cannot link the data folder's %1").arg(entry);
    // The backends resolve dnssd device URIs through the avahi of the bus this process uses.
    QByteArray files = cupsFilesConf;
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // The address reaches the backends as a SetEnv directive with its own line end. Without a bus
    // address the placeholder turns into nothing, and no directive is written.
    files.replace("@BUS@", bus.isEmpty() ? QByteArray() : "SetEnv DBUS_SYSTEM_BUS_ADDRESS " + bus + '\n');
    QByteArray conf = cupsdConf;
    conf.replace("@ADMIN@", options.refuseAdministration ? refusedAdministration : "");
    if (!writeText(path + QStringLiteral("/root/cupsd.conf"), conf, path) ||
        !writeText(path + QStringLiteral("/root/cups-files.conf"), files, path) ||
        !writeText(path + QStringLiteral("/launch.sh"), launchScript, path))
        return QStringLiteral("cannot write the configuration");
    return QString();
}

QString CupsdFixture::start(const Options &options)
{
    // An earlier server must end before its folder goes: assigning dir below deletes the old
    // folder, with the socket and logs in it.
    stop();
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return QStringLiteral("no temporary folder");
    if (const QString failure = writeConfiguration(options); !failure.isEmpty())
        return failure;
    daemon = std::make_unique<QProcess>();
    daemon->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file rather than a pipe, so nobody has to read it while the server runs.
    daemon->setStandardOutputFile(dir->path() + QStringLiteral("/log/cupsd.out"));
    // Runs in the child before exec, and the setting survives the execs that follow. If the test
    // program dies without running destructors, the kernel sends cupsd a SIGTERM.
    daemon->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // unshare execs the script in the same process, and the script execs cupsd: its PID is cupsd's.
    daemon->start(QStringLiteral("unshare"),
                  {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                   QStringLiteral("sh"), dir->path() + QStringLiteral("/launch.sh"), dir->path()});
    // Success only means that unshare was launched; a failed mount or a bad configuration shows up
    // in waitReady.
    if (!daemon->waitForStarted(5000))
        return QStringLiteral("cannot run unshare");
    if (!waitReady()) {
        const QString log = QString::fromLocal8Bit(errorLog().right(2000));
        stop();
        return QStringLiteral("cupsd did not start: ") + log;
    }
    // An unset variable and an empty one both read as empty bytes, so the flag tells them apart.
    // As stop ran first, the saved value is never this fixture's own earlier socket.
    hadPreviousServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    return QString();
}

// Counts the server as ready once its socket accepts a connection, since the socket file alone
// does not prove that anyone is listening.
bool CupsdFixture::waitReady()
{
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (daemon->state() == QProcess::NotRunning)
            return false;
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(200))
            return true;
        // A missing or refusing socket fails at once, without using up the 200 ms, so this pause
        // keeps the loop from spinning.
        QThread::msleep(50);
    }
    return false;
}

void CupsdFixture::stop()
{
    if (daemon) {
        // The check also guards the kill below: processId() is 0 when nothing runs, and kill with
        // 0 would signal this program's own process group.
        if (daemon->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(daemon->processId()), SIGTERM);
            if (!daemon->waitForFinished(10000)) {
                daemon->kill();
                daemon->waitForFinished(2000);
            }
        }
        daemon.reset();
        if (hadPreviousServer)
            qputenv("CUPS_SERVER", previousServer);
        else
            qunsetenv("CUPS_SERVER");
    }
}

bool CupsdFixture::addModel(const QString &name, const QString &ppdPath)
{
    const QString target = dir->path() + QStringLiteral("/data/model/") + name;
    // QFile::copy does not overwrite, so an older model of that name is removed first. For
    // "norvale/NV.ppd" the folder data/model/norvale is then made.
    QFile::remove(target);
    return QDir().mkpath(QFileInfo(target).path()) && QFile::copy(ppdPath, target);
}

QByteArray CupsdFixture::errorLog() const
{
    return dir ? TestSupport::readFile(dir->path() + QStringLiteral("/log/error_log")) : QByteArray();
}

QMap<QString, QString> CupsdFixture::queueOptions(const QString &name) const
{
    QProcess lpoptions;
    lpoptions.start(QStringLiteral("lpoptions"),
                    {QStringLiteral("-h"), socketPath(), QStringLiteral("-p"), name});
    QMap<QString, QString> options;
    if (!lpoptions.waitForFinished(10000) || lpoptions.exitCode() != 0)
        return options;
    // cupsParseOptions allocates the array and splits text such as "printer-info='Front desk'
    // printer-location=Hall" into two name and value pairs. They are copied into the map before
    // cupsFreeOptions releases them.
    cups_option_t *parsed = nullptr;
    const int count = cupsParseOptions(lpoptions.readAllStandardOutput().trimmed().constData(), 0, &parsed);
    for (int i = 0; i < count; ++i)
        options.insert(QString::fromUtf8(parsed[i].name), QString::fromUtf8(parsed[i].value));
    cupsFreeOptions(count, parsed);
    return options;
}
