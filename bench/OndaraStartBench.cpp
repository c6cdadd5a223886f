// How long the Ondara program on the sample medium takes from its start to its first screen shown,
// and its peak memory by then. The real program runs offscreen as a child process with its "Debug"
// setting on; the moment is its trace line "Screen shown: ..." on stderr. The child is then ended
// by its PID, and wait4 gives its peak resident size and processor time. Its folders are private,
// its analytics and firmware server addresses point at a closed loopback port, and as root it runs
// in a network namespace of its own, so nothing of it reaches a network.
#include "Settings.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// What one start gave: the time to the first screen, the peak resident size; or why not.
struct Start
{
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0;   // the program's own, user and system
    std::string failure;
};

// The program's environment: this one's, with the settings and folders of the run.
std::vector<std::string> environmentFor(const QString &folder, quint16 closedPort)
{
    std::vector<std::string> entries;
    for (char **e = environ; *e; ++e)
        entries.emplace_back(*e);
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    const auto setting = [&](const char *key, const QString &value) {
        entries.push_back(
            (Settings::environmentName(QLatin1String(key)) + QLatin1Char('=') + value).toStdString());
    };
    setting("Debug", QStringLiteral("1"));
    setting("kKFBaseURLDeployPath", closed + QStringLiteral("/collect"));
    setting("kKFBaseURLDevelopmentPath", closed + QStringLiteral("/collect"));
    setting("kQNFirmUpdateCheckControllerServerURL", closed + QStringLiteral("/notice"));
    setting("SnmpPort", QString::number(closedPort));
    const auto env = [&](const char *name, const QString &value) {
        entries.push_back(std::string(name) + '=' + value.toStdString());
    };
    env("QN_SYSTEM_CACHE_FOLDER", folder + QStringLiteral("/cache"));
    env("QN_INSTALLER_COMMAND", QStringLiteral("true"));
    env("XDG_DATA_HOME", folder + QStringLiteral("/data"));
    env("XDG_CONFIG_HOME", folder + QStringLiteral("/config"));
    env("XDG_CACHE_HOME", folder + QStringLiteral("/xdg-cache"));
    env("XDG_RUNTIME_DIR", folder);
    env("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // No session bus to autolaunch or reach.
    env("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + folder + QStringLiteral("/no-bus"));
    return entries;
}

Start startOnce(quint16 closedPort)
{
    Start result;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        result.failure = "no temporary folder";
        return result;
    }
    std::vector<std::string> entries = environmentFor(folder.path(), closedPort);
    std::vector<char *> envp;
    for (std::string &entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = QN_ONDARA_PROGRAM;
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    const std::string workDir = folder.path().toStdString();

    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        result.failure = "no pipe";
        return result;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // As root a network namespace holding only a loopback that is down; otherwise the settings
        // above keep the program on loopback.
        unshare(CLONE_NEWNET);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(errors[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(errors[1]);
    if (pid < 0) {
        close(errors[0]);
        result.failure = "fork failed";
        return result;
    }

    std::string output;
    bool shown = false;
    const auto deadline = started + std::chrono::seconds(30);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        pollfd p{errors[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n <= 0)
            break;   // the program ended
        output.append(buffer, size_t(n));
        shown = output.find("Screen shown: ") != std::string::npos;
    }
    const auto seen = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    close(errors[0]);
    if (!shown) {
        result.failure = "Ondara showed no screen: " + output;
        return result;
    }
    result.seconds = std::chrono::duration<double>(seen - started).count();
    result.peakKiB = usage.ru_maxrss;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return result;
}

void BM_OndaraStartToFirstScreen(benchmark::State &state)
{
    // A loopback port where nothing listens, for every address the program might use.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    for (auto _ : state) {
        const Start start = startOnce(closedPort);
        if (!start.failure.empty()) {
            state.SkipWithError(start.failure.c_str());
            break;
        }
        state.SetIterationTime(start.seconds);
        state.counters["peak_rss_MiB"] = start.peakKiB / 1024.0;
        state.counters["program_cpu_ms"] = start.cpuSeconds * 1e3;
    }
}
BENCHMARK(BM_OndaraStartToFirstScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}   // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
