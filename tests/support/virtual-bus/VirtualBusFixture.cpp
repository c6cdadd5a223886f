/*
 * Runs one virtual USB bus behind a local socket and gives each test a manual clock, printers
 * built from JSON and an event-loop wait. The first call to bus() starts the server and puts the
 * socket path into the environment, so SetUp makes that call before it asks for the USB backend.
 * The bus outlives the tests, which is why TearDown detaches the printers and lets pending events
 * run out.
 */
#include "VirtualBusFixture.h"

#include "UsbBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Members are destroyed in reverse order: the server goes before the bus it refers to, and the
// folder holding the socket goes last.
struct Server
{
    QTemporaryDir folder;
    VirtualUsbBus bus;
    VirtualUsbServer server{bus};

    Server()
    {
        const QString path = folder.filePath(QStringLiteral("usb.sock"));
        QString error;
        if (!server.start(path, error))
            qFatal("virtual bus: %s", qPrintable(error));
        qputenv("QN_USB_VIRTUAL_BUS", path.toLocal8Bit());
    }
};

Server &server()
{
    static Server instance;
    return instance;
}

}   // namespace

VirtualUsbBus &VirtualBusTest::bus()
{
    return server().bus;
}

void VirtualBusTest::SetUp()
{
    bus();
    UsbBackend::instance();
    Clock::setCurrent(&clock);
}

void VirtualBusTest::TearDown()
{
    // The clock is a member of this test object, so the shared pointer to it is cleared before the
    // object goes.
    Clock::setCurrent(nullptr);
    bus().detachAll();
    // Departures still on their way belong to this test, not to the next one.
    pumpEvents(50);
}

void VirtualBusTest::pumpEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::shared_ptr<VirtualPrinter> VirtualBusTest::attach(const QJsonObject &description)
{
    QString error;
    const auto config = VirtualPrinterConfig::fromJson(description, error);
    EXPECT_TRUE(config) << qPrintable(error);
    if (!config)
        return nullptr;
    bus().add(*config);
    return bus().printer(config->name);
}

// The limit is real time, because the manual clock moves only when told to. The condition is
// tested before the limit, so one that already holds succeeds without processing events.
bool VirtualBusTest::waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

QJsonObject printerDescription(const QString &name, const QString &model, const QString &serial,
                               uint32_t locationID)
{
    // JSON numbers are doubles, which hold any 32-bit location exactly.
    return QJsonObject{{"name", name},
                       {"vendorID", 0x0D2B},
                       {"productID", 0x0101},
                       {"locationID", double(locationID)},
                       {"manufacturer", "Fabrikam"},
                       {"product", model},
                       {"serial", serial},
                       {"deviceID", QStringLiteral("MFG:Fabrikam;MDL:%1;CMD:PJL,PCL;").arg(model)}};
}
