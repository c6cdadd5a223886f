/*
 * Checks two conversions by table: a libusb result to an IOReturn, and a bus number with its port
 * path to a location ID. Zero and positive results, such as a byte count of 12, are success; an
 * unknown negative code, such as -1000, becomes the general error.
 */
#include "LibusbStatus.h"

#include <gtest/gtest.h>
#include <libusb.h>

namespace {

struct StatusCase
{
    int libusb;
    IOReturn expected;
};

class LibusbStatusMapping : public ::testing::TestWithParam<StatusCase>
{};

TEST_P(LibusbStatusMapping, GivesTheStatusTheDeviceLogicTests)
{
    EXPECT_EQ(ioReturnFromLibusb(GetParam().libusb), GetParam().expected) << GetParam().libusb;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Results, LibusbStatusMapping, ::testing::Values(
    StatusCase{LIBUSB_SUCCESS, kIOReturnSuccess},
    StatusCase{12, kIOReturnSuccess},   // a byte count
    StatusCase{LIBUSB_ERROR_BUSY, kIOReturnExclusiveAccess},
    StatusCase{LIBUSB_ERROR_PIPE, kIOUSBPipeStalled},
    StatusCase{LIBUSB_ERROR_TIMEOUT, kIOReturnTimeout},
    StatusCase{LIBUSB_ERROR_NO_DEVICE, kIOReturnNoDevice},
    StatusCase{LIBUSB_ERROR_OVERFLOW, kIOReturnOverrun},
    StatusCase{LIBUSB_ERROR_ACCESS, kIOReturnNotPrivileged},
    StatusCase{LIBUSB_ERROR_INVALID_PARAM, kIOReturnBadArgument},
    StatusCase{-1000, kIOReturnError}));
// clang-format on

struct LocationCase
{
    uint8_t bus;
    std::vector<uint8_t> ports;
    uint32_t expected;
};

class LocationID : public ::testing::TestWithParam<LocationCase>
{};

// The bus takes the top byte and each port the next nibble down: bus 2 with ports 1, 4, 3 gives
// 0x02143000. A port above 15 is held at 0xF, so port 20 on bus 3 gives 0x03F00000.
TEST_P(LocationID, NibblesOfThePortPath)
{
    const LocationCase &c = GetParam();
    EXPECT_EQ(locationIDFromPortPath(c.bus, c.ports.data(), int(c.ports.size())), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, LocationID, ::testing::Values(
    LocationCase{0x14, {2}, 0x14200000},
    LocationCase{0x01, {}, 0x01000000},
    LocationCase{0x02, {1, 4, 3}, 0x02143000},
    LocationCase{0x03, {1, 2, 3, 4, 5, 6, 7}, 0x03123456},   // deeper than six levels: cut
    LocationCase{0x03, {20}, 0x03F00000}));
// clang-format on

}   // namespace
