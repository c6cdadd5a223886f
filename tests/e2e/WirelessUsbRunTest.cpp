#include "WirelessRun.h"

#include "VirtualDeviceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

// Whole runs of the wireless path over a USB cable: the device plugged in on the virtual bus, which
// the wizard and the USB tool it starts reach through the socket named in their environment.
namespace {

const QString kToolTitle = QStringLiteral("^Wireless Setup over USB$");
// The USB tool's Next button, the rightmost of its window's bottom row.
constexpr int kToolNextX = -50;
constexpr int kToolButtonRowY = -25;

// The USB side of the device: not plugged in at first, and a wireless side that accepts the home
// network with the computer's key.
const QByteArray kUsbSide = R"( "usb": true, "attached": false, "vendorID": "0x0D2B", "productID": "0x0101",
    "manufacturer": "Norvale", "product": "NV-2450DW",
    "deviceID": "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;SN:E7N880031;",
    "wireless": {"device": {"auth": "7D043", "mac": "00:80:92:AB:CD:EF"},
                 "networks": [{"ssid": "Home", "band": 1, "mode": 1, "channel": 6, "signal": 4, "auth": 19,
                               "enc": 4, "key": "home-key-1"}]},)";

// The command line of a child process of `parent` (the first one listed), one entry per argument.
QStringList childCommandLine(qint64 parent)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray children = TestSupport::readFile(tasks + '/' + task + QStringLiteral("/children"));
        const QByteArray child = children.simplified().split(' ').value(0);
        if (child.isEmpty())
            continue;
        QByteArray line =
            TestSupport::readFile(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(child)));
        line.chop(1);
        QStringList arguments;
        for (const QByteArray &argument : line.split('\0'))
            arguments.append(QString::fromUtf8(argument));
        return arguments;
    }
    return {};
}

class WizardUsbRun : public WizardRun
{
protected:
    void startDevice()
    {
        VirtualDeviceProcess::Options options;
        options.withUsb = true;
        ASSERT_EQ(nv.start(device("", kUsbSide), "nv: setup https://192.168.118.1:443/", 1, options),
                  QString());
        bus = std::make_unique<TestSupport::ScopedEnv>("QN_USB_VIRTUAL_BUS", nv.usbSocket());
    }
    // From the first page over "another way" and "a USB cable" to the page that asks for the cable.
    void toUsbCable()
    {
        ASSERT_TRUE(wizard.choose(kSecondChoiceY));
        ASSERT_TRUE(wizard.press(kNextButton));
        ASSERT_TRUE(wizard.choose(kFirstChoiceY));
        ASSERT_TRUE(wizard.press(kNextButton));
        picture(QStringLiteral("UC1"));
    }
    // On the page that asks to unplug the cable: the wizard waits for that and then ends with 0. The
    // USB way leaves the computer's Wi-Fi alone.
    void unplugAndExpectTheEnd()
    {
        picture(QStringLiteral("UC2"));
        EXPECT_EQ(exitStatus(0), -1);
        ASSERT_TRUE(nv.control("detach nv"));
        EXPECT_EQ(exitStatus(10), 0);
        EXPECT_FALSE(standIn.events().join('\n').contains(QStringLiteral("join")))
            << standIn.events().join('\n').toStdString();
    }

    // The tool's window once it is the only one of the tool's shown for two seconds: its progress
    // window has closed over the screen that follows. Empty when that does not happen in a minute.
    QString toolScreen()
    {
        QElapsedTimer alone;
        alone.start();
        QStringList windows;
        const bool settled = pollUntil(
            [&] {
                windows = wizard.display.windows(kToolTitle);
                if (windows.size() != 1)
                    alone.restart();
                return alone.elapsed() >= 2000;
            },
            60000);
        return settled ? windows.value(0) : QString();
    }

    VirtualDeviceProcess nv;
    std::unique_ptr<TestSupport::ScopedEnv> bus;
};

// The USB tool's part taken as done: the device plugged in moves the wizard on, and unplugged again
// ends it.
TEST_F(WizardUsbRun, GoesOnWhenTheDeviceIsPluggedInAndUnplugged)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startDevice());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer", "-debugNoZAVI"}));
    ASSERT_NO_FATAL_FAILURE(toUsbCable());
    EXPECT_EQ(exitStatus(2), -1);

    ASSERT_TRUE(nv.control("attach nv"));
    QThread::msleep(2000);
    ASSERT_NO_FATAL_FAILURE(unplugAndExpectTheEnd());
}

// The device plugged in starts the real USB tool from the medium, with the wizard's window hidden
// while it runs. The user gives the device the computer's network in the tool; the tool ends with
// success, the wizard asks to unplug the cable and ends once that is done.
TEST_F(WizardUsbRun, HandsTheComputersNetworkToTheDeviceThroughTheUsbTool)
{
    const QString tool = medium.bundlePath() + QStringLiteral("/Resources/Zavi.app");
    ASSERT_TRUE(QDir(tool).removeRecursively());
    TestSupport::copyFolder(
        TestSupport::binaryPath(QStringLiteral("media/sample/Tools/Tamsin.app/Resources/Zavi.app")), tool);
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startDevice());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer"}));
    ASSERT_NO_FATAL_FAILURE(toUsbCable());

    ASSERT_TRUE(nv.control("attach nv"));
    ASSERT_TRUE(pollUntil([&] { return !wizard.display.windows(kToolTitle).isEmpty(); }, 30000))
        << "the USB tool shows no window";
    EXPECT_TRUE(wizard.display.windows(kWizardTitle).isEmpty()) << "the wizard stays shown over the tool";
    // The tool of the medium, given the model the device reported as one argument.
    const QStringList started = childCommandLine(tamsin.processId());
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(QFileInfo(started.first()).canonicalFilePath(), QFileInfo(medium.tool()).canonicalFilePath());
    EXPECT_EQ(started.mid(1), QStringList{QStringLiteral("-modelNV-2450DW")});
    // The tool asks the device for the networks it sees behind a progress window, then offers the
    // computer's own network at once.
    ASSERT_TRUE(pollUntil([&] { return nv.waitForOutput("nv: wireless scan requested", 1); }, 60000))
        << nv.output.constData();
    const QString shown = toolScreen();
    ASSERT_FALSE(shown.isEmpty()) << "the tool's progress window stays open";
    picture(QStringLiteral("Zavi-computers-network"));
    ASSERT_TRUE(wizard.display.click(shown, kToolNextX, kToolButtonRowY));

    ASSERT_TRUE(pollUntil([&] { return wizard.display.windows(kToolTitle).isEmpty(); }, 90000))
        << "the USB tool did not end";
    EXPECT_TRUE(nv.waitForOutput("nv: wireless setting applied", 1)) << nv.output.constData();
    EXPECT_TRUE(nv.output.contains("458877:48-6f-6d-65")) << nv.output.constData();   // "Home"
    ASSERT_TRUE(pollUntil([&] { return !wizard.display.windows(kWizardTitle).isEmpty(); }, 10000))
        << "the wizard did not come back";
    QThread::msleep(500);
    ASSERT_NO_FATAL_FAILURE(unplugAndExpectTheEnd());
}

}   // namespace
