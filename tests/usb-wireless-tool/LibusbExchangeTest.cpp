// One exchange of the communicator over libusb, with the printer umockdev plays. Runs under
// umockdev-wrapper.
#include "UmockdevPrinter.h"

#include "LibusbBackend.h"
#include "ZAVIUSBCommunicatorController.h"

#include <gtest/gtest.h>

namespace {

TEST(CommunicatorOverLibusb, FindsThePrinterAndExchangesARequest)
{
    UmockdevPrinter printer;   // first: libusb finds what is there when it starts
    // Known only once the test bed exists.
    if (!umockdev_in_mock_environment())
        GTEST_SKIP() << "needs umockdev-wrapper";
    ASSERT_TRUE(printer.added);
    LibusbBackend backend;
    ZAVIUSBCommunicatorController controller(QStringLiteral("Inkwell 200"), backend);
    EXPECT_EQ(controller.mDeviceURI(), QStringLiteral("usb://Fabrikam/Inkwell 200?serial=SER-1"));

    const QString request = QStringLiteral("\x1B%-12345X@PJL\r\n@PJL INFO QNFIRMWARE\r\n\x1B%-12345X");
    EXPECT_EQ(controller.sendAndReadString(request, 5.0),
              QStringLiteral("@PJL INFO QNFIRMWARE\r\nMAIN=\"1.20\"\r\n\f"));
    EXPECT_EQ(printer.model.receivedOutput(), request.toUtf8());
    EXPECT_FALSE(controller.deviceURIWithModelName(QStringLiteral("Inkwell")));
}

}   // namespace
