#include "XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

XDisplay::~XDisplay()
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
    server.waitForFinished(2000);
}

QString XDisplay::start()
{
    // The server names a free display number itself and writes it to its standard output.
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // A test program that dies takes its server along.
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.start();
    if (!server.waitForStarted(10000))
        return QStringLiteral("cannot start Xvfb: ") + server.errorString();
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < 20000) {
        if (!server.waitForReadyRead(1000) && server.state() == QProcess::NotRunning)
            return QStringLiteral("Xvfb ended: ") + QString::fromLocal8Bit(server.readAllStandardError());
        number += server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return QStringLiteral("Xvfb named no display");
    display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return pollUntil([this] { return xdotool({"getdisplaygeometry"}).has_value(); }, 10000)
               ? QString()
               : QStringLiteral("no client reaches Xvfb on ") + display;
}

std::optional<QString> XDisplay::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList XDisplay::windows(const QString &pattern) const
{
    return xdotool({"search", "--onlyvisible", "--name", pattern})
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QSize> XDisplay::size(const QString &window) const
{
    const std::optional<QString> geometry = xdotool({"getwindowgeometry", "--shell", window});
    if (!geometry)
        return std::nullopt;
    QSize size;
    for (const QString &line : geometry->split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

bool XDisplay::click(const QString &window, int x, int y) const
{
    const std::optional<QSize> shown = size(window);
    return shown && xdotool({"mousemove", "--window", window, QString::number(x < 0 ? shown->width() + x : x),
                             QString::number(y < 0 ? shown->height() + y : y), "click", "1"})
                        .has_value();
}

bool XDisplay::isOnTop(const QString &window) const
{
    const std::optional<QSize> shown = size(window);
    if (!shown)
        return false;
    const std::optional<QString> location =
        xdotool({"mousemove", "--window", window, QString::number(shown->width() / 2),
                 QString::number(shown->height() / 2), "getmouselocation", "--shell"});
    return location && location->split(QLatin1Char('\n')).contains(QStringLiteral("WINDOW=") + window);
}

bool XDisplay::keys(const QString &window, const QStringList &keys) const
{
    return xdotool(QStringList{"key", "--window", window, "--delay", "50"} + keys).has_value();
}

bool XDisplay::savePicture(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QProcess::execute(QStringLiteral("import"), {"-display", display, "-window", "root", path}) == 0;
}

QImage XDisplay::picture(const QString &window) const
{
    QProcess import;
    import.start(QStringLiteral("import"), {"-display", display, "-window", window, "png:-"});
    if (!import.waitForFinished(10000) || import.exitStatus() != QProcess::NormalExit ||
        import.exitCode() != 0)
        return QImage();
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

bool pollUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}
