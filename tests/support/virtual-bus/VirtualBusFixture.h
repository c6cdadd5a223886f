#pragma once
#include "Clock.h"
#include "VirtualUsbBus.h"
#include "VirtualUsbServer.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

// One virtual bus served in-process for the whole test program; the USB backend reaches it over
// its socket like any client. Each test attaches the printers it needs and detaches them all
// afterwards.
class VirtualBusTest : public ::testing::Test
{
public:
    static VirtualUsbBus &bus();

protected:
    void SetUp() override;
    void TearDown() override;

    // A printer described as in the virtual device's configuration file; the defaults are a
    // printer of the maker's vendor with interface 0 holding one bulk OUT and one bulk IN pipe.
    std::shared_ptr<VirtualPrinter> attach(const QJsonObject &description);
    // Runs the event loop until the condition holds or a few seconds have passed.
    static bool waitFor(const std::function<bool()> &condition);
    static void pumpEvents(int milliseconds);

    ManualClock clock;
};

QJsonObject printerDescription(const QString &name, const QString &model, const QString &serial,
                               uint32_t locationID);
