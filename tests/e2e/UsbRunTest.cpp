#include "WizardFixture.h"

#include "AssistantState.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "SetupCompleteView.h"
#include "UsbBackend.h"
#include "VirtualDeviceProcess.h"
#include "ui_ChooseDeviceView.h"

// A whole run of the assistant over USB against the virtual bus of qn-virtual-device as a child
// process, started once for the program.
namespace {

VirtualDeviceProcess *device = nullptr;
QString deviceFailure;

// The USB backend connects once, to the socket named when it is first used: the device process's
// bus, named before any test's fixture sets up its in-process one.
class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        device = new VirtualDeviceProcess;
        deviceFailure = device->start(R"({"devices": [{
            "name": "nv2450-usb", "make": "Norvale", "model": "NV-2450DW", "serial": "E7N880021",
            "vendorID": "0x0D2B", "productID": "0x0101", "locationID": "0x14200000", "manufacturer": "Norvale", "product": "NV-2450DW",
            "deviceID": "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;SN:E7N880021;"}]})",
                                      "device(s) on", 1, {.withUsb = true});
        if (!deviceFailure.isEmpty())
            return;
        qputenv("QN_USB_VIRTUAL_BUS", device->usbSocket().toLocal8Bit());
        UsbBackend::instance();
    }
    void TearDown() override
    {
        delete device;
        device = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment *const deviceEnvironment =
    ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

class UsbRun : public WizardTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(deviceFailure.isEmpty()) << deviceFailure.toStdString();
        WizardTest::SetUp();
        screenFolder = QStringLiteral("tests/e2e/screens/");
    }
};

TEST_F(UsbRun, FindsThePrinterOnTheDevicesBusAndRunsToCompletion)
{
    ASSERT_NO_FATAL_FAILURE(toConnectionType(false));
    auto *connection = screen<ConnectionTypeView>();
    connection->setChooseButton(2, 0);
    clickNext();
    EXPECT_EQ(gConnectionType, ConnectionUSB);

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    saveScreen(QStringLiteral("ChooseDeviceView-searching"));
    runSearchWait(2);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("USB"));
    ASSERT_NO_FATAL_FAILURE(chooseFirstDeviceAndPassAppStore());

    // The driver package goes to the installer; then the completion screen.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(installerArguments()); }));
    ASSERT_TRUE(
        waitFor([&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }));
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    ASSERT_FALSE(urls.opened.isEmpty());
    // The serial number was read from the device over the bus.
    EXPECT_EQ(urls.opened.last().toString(),
              QStringLiteral(
                  "https://www.norvale.example.invalid/thanks?c=US&lang=en&prod=NV-2450DW&serial=E7N880021"));
    EXPECT_EQ(terminated, QList<int>{0});
}

}   // namespace
