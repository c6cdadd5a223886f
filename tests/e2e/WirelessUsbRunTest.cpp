#include "WirelessRun.h"

#include "VirtualDeviceProcess.h"

#include <QThread>

// Whole runs of the wireless path over a USB cable: the device plugged in on the virtual bus, which
// the wizard reaches through the socket named in its environment.
namespace {

// The USB side of the device: not plugged in at first.
const QByteArray kUsbSide = R"( "usb": true, "attached": false, "vendorID": "0x0D2B", "productID": "0x0101",
    "manufacturer": "Norvale", "product": "NV-2450DW",
    "deviceID": "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;SN:E7N880031;",)";

class UsbRun : public WizardRun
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
    // The USB way leaves the computer's Wi-Fi alone.
    void expectNoJoin()
    {
        EXPECT_FALSE(standIn.events().join('\n').contains(QStringLiteral("join")))
            << standIn.events().join('\n').toStdString();
    }

    VirtualDeviceProcess nv;
    std::unique_ptr<TestSupport::ScopedEnv> bus;
};

// The USB tool's part taken as done: the device plugged in moves the wizard on, and unplugged again
// ends it.
TEST_F(UsbRun, GoesOnWhenTheDeviceIsPluggedInAndUnplugged)
{
    ASSERT_EQ(standIn.start(computer()), QString());
    ASSERT_NO_FATAL_FAILURE(startDevice());
    ASSERT_NO_FATAL_FAILURE(startWizard({"-installer", "-debugNoZAVI"}));
    ASSERT_NO_FATAL_FAILURE(toUsbCable());
    EXPECT_EQ(exitStatus(2), -1);

    ASSERT_TRUE(nv.control("attach nv"));
    QThread::msleep(2000);
    picture(QStringLiteral("UC2"));
    EXPECT_EQ(exitStatus(0), -1);
    ASSERT_TRUE(nv.control("detach nv"));
    EXPECT_EQ(exitStatus(10), 0);
    expectNoJoin();
}

}   // namespace
