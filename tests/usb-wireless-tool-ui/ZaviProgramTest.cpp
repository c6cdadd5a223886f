// The Zavi program itself, started as the wireless wizard starts it, against qn-virtual-device as a
// child process, on an X display of its own, driven from outside with xdotool as a user would: it
// ends with result code 1 and the printer holds the chosen network. Real time: the scan takes 30 s
// and the setting a status poll of 15 s.
#include "TestSupport.h"
#include "VirtualDeviceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const char kConfig[] = R"({
  "devices": [{
    "name": "wl-usb", "make": "Fabrikam", "model": "WL-100 Series", "serial": "W100001",
    "vendorID": "0x0D2B", "productID": "0x0100", "locationID": "0x14200000",
    "wireless": {
      "device": {"auth": "7D043", "mac": "00:80:92:AB:CD:EF"},
      "networks": [{"ssid": "Home", "auth": 19, "enc": 4, "key": "home-passphrase", "signal": 4, "channel": 6},
                   {"ssid": "Neighbour", "auth": 19, "enc": 4, "key": "other-passphrase", "signal": 1, "channel": 1}]
    }
  }]
})";

const QString kWindowTitle = QStringLiteral("^Wireless Setup over USB$");

// One xdotool command; its output without the last line end, or nullopt when it failed.
std::optional<QString> xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The visible windows with the tool's title: the main window and a dialog over it.
QStringList toolWindows()
{
    return xdotool({"search", "--onlyvisible", "--name", kWindowTitle})
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool waitUntil(const std::function<bool()> &condition, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

class ZaviProgram : public ::testing::Test
{
protected:
    // A picture of the whole display under the build folder.
    void savePicture(const QString &name)
    {
        const QString folder =
            TestSupport::binaryPath(QStringLiteral("tests/usb-wireless-tool-ui/screens/ZaviProgram"));
        QDir().mkpath(folder);
        QProcess::execute(
            QStringLiteral("import"),
            {"-window", "root",
             QStringLiteral("%1/%2-%3.png").arg(folder).arg(++shot, 2, 10, QLatin1Char('0')).arg(name)});
    }
    // Clicks the window's Next button, the rightmost of its bottom row.
    void clickNext(const QString &window)
    {
        const QStringList geometry =
            xdotool({"getwindowgeometry", "--shell", window}).value_or(QString()).split('\n');
        int width = 0;
        int height = 0;
        for (const QString &line : geometry) {
            if (line.startsWith("WIDTH="))
                width = line.mid(6).toInt();
            if (line.startsWith("HEIGHT="))
                height = line.mid(7).toInt();
        }
        ASSERT_GT(width, 100);
        ASSERT_TRUE(xdotool({"mousemove", "--window", window, QString::number(width - 50),
                             QString::number(height - 25), "click", "1"}));
    }
    // Waits for a dialog over the window to open and to close again (a device job's progress).
    bool waitForJob(int seconds)
    {
        return waitUntil([] { return toolWindows().size() >= 2; }, 10) &&
               waitUntil([] { return toolWindows().size() == 1; }, seconds);
    }

    int shot = 0;
};

TEST_F(ZaviProgram, SetsUpTheChosenNetworkWhenDrivenAsAUserWould)
{
    VirtualDeviceProcess device;
    VirtualDeviceProcess::Options options;
    options.withUsb = true;
    ASSERT_EQ(device.start(kConfig, "device(s) on", 1, options), QString());

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QN_USB_VIRTUAL_BUS", device.usbSocket());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess zavi;
    zavi.setProcessEnvironment(environment);
    zavi.setProcessChannelMode(QProcess::ForwardedChannels);
    zavi.start(QStringLiteral(QN_ZAVI_PROGRAM), {"-modelWL-100 Series", "-rocket"});
    ASSERT_TRUE(zavi.waitForStarted());

    // The start-up lookup's progress window comes first; the wizard window is the one left when
    // the scan has ended.
    ASSERT_TRUE(waitUntil([] { return !toolWindows().isEmpty(); }, 20));
    ASSERT_TRUE(waitForJob(90)) << "the scan did not end";
    const QString window = toolWindows().first();
    savePicture("network-list");

    clickNext(window);   // "Home", the first row, is chosen
    QThread::msleep(1500);
    savePicture("network-key");
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "home-passphrase"}));
    clickNext(window);
    QThread::msleep(1500);
    savePicture("confirmation");
    clickNext(window);
    ASSERT_TRUE(zavi.waitForFinished(60000)) << "the setting did not end";
    savePicture("end");
    EXPECT_EQ(zavi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zavi.exitCode(), 1);
    EXPECT_TRUE(device.waitForOutput("wireless setting applied", 1)) << device.output.constData();
    EXPECT_TRUE(device.output.contains("458877:48-6f-6d-65")) << device.output.constData();   // "Home"
}

}   // namespace
