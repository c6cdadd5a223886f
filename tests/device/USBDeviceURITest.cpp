/*
 * Runs the URI and string descriptor readers against a scripted device, so that broken lengths,
 * stalls and missing fields can be produced without hardware. A test fills the script first, then
 * passes the device to QNUSBCopyDeviceURI or QNUSBCopyStringDescriptor, whose control requests
 * land in controlRequest. That method logs the request and hands back the next scripted reply; a
 * request without a script stalls. The test then compares the text returned and, where it matters,
 * the logged requests.
 */
#include "QNUSBDeviceURI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>

namespace {

// A device that answers control requests from a script: per (request type, request, value)
// a status and the reply bytes; it records what it was asked.
class ScriptedDevice : public UsbDeviceHandle
{
public:
    struct Answer
    {
        IOReturn status = kIOReturnSuccess;
        std::vector<uint8_t> bytes;
    };
    using Key = std::tuple<uint8_t, uint8_t, uint16_t>;

    // The key leaves out the request's index, so requests that differ in interface or language
    // share one script; tests check the index through the log instead.
    std::map<Key, std::vector<Answer>> answers;   // consumed in order; the last one repeats
    std::vector<std::pair<UsbControlRequest, size_t>> asked;
    IOReturn configurationStatus = kIOReturnSuccess;
    uint8_t configuration = 1;
    std::vector<UsbInterfaceInfo> interfaceList{UsbInterfaceInfo{}};

    IOReturn controlRequest(const UsbControlRequest &request, std::span<uint8_t> data, uint32_t &transferred,
                            uint32_t) override
    {
        // Logged before the lookup, so requests that stall are counted too.
        asked.emplace_back(request, data.size());
        transferred = 0;
        auto found = answers.find({request.requestType, request.request, request.value});
        if (found == answers.end() || found->second.empty())
            return kIOUSBPipeStalled;
        // A copy, because the erase below would leave a reference to the front element dangling.
        Answer answer = found->second.front();
        if (found->second.size() > 1)
            found->second.erase(found->second.begin());
        const size_t count = std::min(answer.bytes.size(), data.size());
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0)
            std::memcpy(data.data(), answer.bytes.data(), count);
        transferred = static_cast<uint32_t>(count);
        return answer.status;
    }
    IOReturn configurationValue(uint8_t &value) override
    {
        // Set even when the status is a failure, so a caller that ignores the status would carry
        // on with a plausible value.
        value = configuration;
        return configurationStatus;
    }
    std::vector<UsbInterfaceInfo> interfaces() override { return interfaceList; }
    IOReturn claimInterface(uint8_t) override { return kIOReturnSuccess; }
    IOReturn releaseInterface(uint8_t) override { return kIOReturnSuccess; }
    IOReturn setAlternateSetting(uint8_t, uint8_t) override { return kIOReturnSuccess; }
    IOReturn bulkTransfer(uint8_t, std::span<uint8_t>, uint32_t &transferred, uint32_t) override
    {
        transferred = 0;
        return kIOReturnUnsupported;
    }
    IOReturn clearHalt(uint8_t) override { return kIOReturnSuccess; }

    // A GET_DEVICE_ID reply whose length field is `length` (default: the true length).
    void deviceID(const std::string &id, int length = -1) { deviceIDReplies({reply(id, length)}); }
    // The value in the key is the configuration minus one, so this script fits configuration 1; a
    // test with another configuration must fill answers itself.
    void deviceIDReplies(std::vector<Answer> replies) { answers[{0xA1, 0, 0}] = std::move(replies); }
    static Answer reply(const std::string &id, int length = -1)
    {
        // The length counts its own two bytes and goes high byte first: "MFG:A;" has 6 characters,
        // giving 8 and the bytes 00 08. Negative selects the true length because 0 and 1 are
        // themselves tested.
        const int field = length < 0 ? static_cast<int>(id.size()) + 2 : length;
        Answer answer{kIOReturnSuccess,
                      {static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field & 0xFF)}};
        answer.bytes.insert(answer.bytes.end(), id.begin(), id.end());
        return answer;
    }
    void deviceDescriptor(uint8_t manufacturer, uint8_t product, uint8_t serial)
    {
        // The string indexes sit at offsets 14 to 16, and index 0 means the device has no such
        // string.
        std::vector<uint8_t> d(18, 0);
        d[0] = 18;
        d[1] = 1;
        d[14] = manufacturer;
        d[15] = product;
        d[16] = serial;
        answers[{0x80, 6, 0x0100}] = {{kIOReturnSuccess, d}};
    }
    void stringDescriptor(uint8_t index, const std::u16string &text, IOReturn status = kIOReturnSuccess)
    {
        // The length byte covers the two header bytes and two per UTF-16 unit, so the text may
        // have at most 126 units (254 bytes); 127 would wrap to 0. Units go low byte first: U+00F6
        // becomes F6 00.
        std::vector<uint8_t> d{static_cast<uint8_t>(2 + 2 * text.size()), 3};
        for (char16_t unit : text) {
            d.push_back(static_cast<uint8_t>(unit & 0xFF));
            d.push_back(static_cast<uint8_t>(unit >> 8));
        }
        answers[{0x80, 6, static_cast<uint16_t>(0x0300 + index)}] = {{status, d}};
    }
    size_t deviceIDRequests() const
    {
        size_t n = 0;
        for (const auto &[request, length] : asked)
            n += request.requestType == 0xA1;
        return n;
    }
};

TEST(USBDeviceURI, ComposesTheURIFromTheDeviceID)
{
    ScriptedDevice device;
    device.deviceID("MFG:Acme;CMD:PJL;MDL:A~B C;SN:42;");
    // The serial number is in the ID, so the location argument leaves no trace in the URI.
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 0x14200000), QStringLiteral("usb://Acme/A%7EB%20C?serial=42"));
    ASSERT_EQ(device.asked.size(), 1u);   // nothing missing: no descriptor reads
    const UsbControlRequest &request = device.asked[0].first;
    EXPECT_EQ(request.request, 0);
    EXPECT_EQ(request.index, 0);
    EXPECT_EQ(device.asked[0].second, 256u);
}

TEST(USBDeviceURI, AsksAgainForALongDeviceID)
{
    const std::string id = "MFG:Acme;MDL:Long;SN:9;" + std::string(300, 'x') + ";";
    ScriptedDevice device;
    // The ID has 324 characters, so the length field says 326. The first reply holds 254 of them
    // plus the two length bytes, exactly the 256 bytes of the first request; the second must then
    // ask for 326.
    device.deviceIDReplies({ScriptedDevice::reply(id.substr(0, 254), static_cast<int>(id.size()) + 2),
                            ScriptedDevice::reply(id)});
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 1), QStringLiteral("usb://Acme/Long?serial=9"));
    ASSERT_EQ(device.deviceIDRequests(), 2u);
    EXPECT_EQ(device.asked[1].second, id.size() + 2);
}

TEST(USBDeviceURI, ALengthField300AsksFor300Bytes)
{
    ScriptedDevice device;
    // 300 is 0x012C, so a reader that took the low byte alone would see 44 and not ask again. The
    // replies name different makes to show that the second replaces the first.
    device.deviceIDReplies(
        {ScriptedDevice::reply("MFG:A;", 300), ScriptedDevice::reply("MFG:B;MDL:M;SN:1;")});
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 1), QStringLiteral("usb://B/M?serial=1"));
    EXPECT_EQ(device.asked[1].second, 300u);
}

TEST(USBDeviceURI, NeverReadsPastTheBytesReceived)
{
    // The length field claims 200 bytes; only "MFG:Ac" came. What came is read, nothing beyond.
    ScriptedDevice device;
    // 200 fits in the first request, so there is no second one. The make lacks its closing
    // semicolon and still counts as Ac. String 1 has no script, because a make already found is
    // not read again.
    device.deviceID("MFG:Ac", 200);
    device.deviceDescriptor(1, 2, 3);
    device.stringDescriptor(2, u"Model");
    device.stringDescriptor(3, u"S1");
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 1), QStringLiteral("usb://Ac/Model?serial=S1"));
}

TEST(USBDeviceURI, BrokenLengthFieldsGiveNoDeviceID)
{
    for (int length : {0, 1}) {
        ScriptedDevice device;
        // A length below 2 cannot even cover the length field itself, so the complete text behind
        // it is ignored. With serial index 0 the location follows in lower-case hex without prefix
        // or padding.
        device.deviceID("MFG:Acme;MDL:X;SN:1;", length);
        device.deviceDescriptor(1, 2, 0);
        device.stringDescriptor(1, u"DescMake");
        device.stringDescriptor(2, u"DescModel");
        EXPECT_EQ(QNUSBCopyDeviceURI(device, 0xabc), QStringLiteral("usb://DescMake/DescModel?location=abc"))
            << length;
    }
    // One byte only, and a long ID whose second request fails.
    ScriptedDevice shortReply;
    shortReply.deviceIDReplies({{kIOReturnSuccess, {0x00}}});
    shortReply.deviceDescriptor(1, 2, 0);
    shortReply.stringDescriptor(1, u"M");
    shortReply.stringDescriptor(2, u"P");
    EXPECT_EQ(QNUSBCopyDeviceURI(shortReply, 5), QStringLiteral("usb://M/P?location=5"));

    ScriptedDevice longFails;
    // 0xFFFF forces a second request. When that stalls, the make A from the first reply is dropped
    // as well, and the result is M from the descriptor.
    longFails.deviceIDReplies({ScriptedDevice::reply("MFG:A;", 0xFFFF), {kIOUSBPipeStalled, {}}});
    longFails.deviceDescriptor(1, 2, 0);
    longFails.stringDescriptor(1, u"M");
    longFails.stringDescriptor(2, u"P");
    EXPECT_EQ(QNUSBCopyDeviceURI(longFails, 5), QStringLiteral("usb://M/P?location=5"));
}

// Named as a location, not as a serial the device would never report.
TEST(USBDeviceURI, MissingSerialWithoutIndexUsesTheLocation)
{
    ScriptedDevice device;
    device.deviceID("MFG:Acme;MDL:X1;");
    // Strings 1 and 2 stay unscripted: make and model are in the ID, so there is no need to read
    // them.
    device.deviceDescriptor(1, 2, 0);
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 0x14200000), QStringLiteral("usb://Acme/X1?location=14200000"));
}

TEST(USBDeviceURI, SerialDescriptorWithoutTextGivesTheLocationTail)
{
    ScriptedDevice device;
    device.deviceID("MFG:Acme;MDL:X1;");
    device.deviceDescriptor(1, 2, 3);
    // A successful read of an empty string falls back to the location, unlike a failed read of the
    // serial, which yields no URI at all.
    device.stringDescriptor(3, u"");
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 0x1f), QStringLiteral("usb://Acme/X1?location=1f"));
}

TEST(USBDeviceURI, GivesUpOnFailures)
{
    ScriptedDevice noConfiguration;
    noConfiguration.configurationStatus = kIOReturnNoDevice;
    noConfiguration.deviceID("MFG:A;MDL:B;SN:1;");
    EXPECT_FALSE(QNUSBCopyDeviceURI(noConfiguration, 1));

    ScriptedDevice noInterface;
    noInterface.interfaceList.clear();
    EXPECT_FALSE(QNUSBCopyDeviceURI(noInterface, 1));

    ScriptedDevice stalled;   // GET_DEVICE_ID fails
    EXPECT_FALSE(QNUSBCopyDeviceURI(stalled, 1));

    ScriptedDevice noDescriptor;   // serial missing, device descriptor fails
    noDescriptor.deviceID("MFG:A;MDL:B;");
    EXPECT_FALSE(QNUSBCopyDeviceURI(noDescriptor, 1));

    ScriptedDevice serialReadFails;
    serialReadFails.deviceID("MFG:A;MDL:B;");
    serialReadFails.deviceDescriptor(1, 2, 3);
    serialReadFails.stringDescriptor(3, u"S", kIOUSBPipeStalled);
    EXPECT_FALSE(QNUSBCopyDeviceURI(serialReadFails, 1));

    // The last string read decides: a model at index 0 fails, the make read after it succeeds.
    ScriptedDevice recovered;
    recovered.deviceID("SN:7;");
    recovered.deviceDescriptor(1, 0, 0);
    recovered.stringDescriptor(1, u"Acme");
    EXPECT_EQ(QNUSBCopyDeviceURI(recovered, 1), QStringLiteral("usb://Acme/Unknown?serial=7"));

    ScriptedDevice lastFails;
    // Here the make is in the ID, so the failed model read at index 0 is the last one and no later
    // success covers it.
    lastFails.deviceID("MFG:A;SN:7;");
    lastFails.deviceDescriptor(1, 0, 0);
    EXPECT_FALSE(QNUSBCopyDeviceURI(lastFails, 1));
}

TEST(USBDeviceURI, UsesConfigurationAndAlternateSettingInTheRequest)
{
    ScriptedDevice device;
    device.configuration = 2;
    UsbInterfaceInfo other, printer;
    other.interfaceNumber = 1;
    printer.alternateSetting = 1;
    device.interfaceList = {other, printer};
    // Configuration 2 is sent as value 1. The index holds the interface in its high byte and the
    // alternate setting in its low byte, so interface 0 with setting 1 gives 0x0001; the first
    // list entry would have given 0x0100.
    device.answers[{0xA1, 0, 1}] = {ScriptedDevice::reply("MFG:A;MDL:B;SN:1;")};
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 1), QStringLiteral("usb://A/B?serial=1"));
    EXPECT_EQ(device.asked[0].first.value, 1);
    EXPECT_EQ(device.asked[0].first.index, 0x0001);
}

TEST(USBDeviceURI, NotUTF8DeviceIDCountsAsMissing)
{
    ScriptedDevice device;
    // One invalid value discards the whole ID: the readable MDL and SN are dropped too, and the
    // URI takes P and S from the descriptors.
    device.deviceID("MFG:\xff\xfe;MDL:B;SN:1;");
    device.deviceDescriptor(1, 2, 3);
    device.stringDescriptor(1, u"M");
    device.stringDescriptor(2, u"P");
    device.stringDescriptor(3, u"S");
    EXPECT_EQ(QNUSBCopyDeviceURI(device, 1), QStringLiteral("usb://M/P?serial=S"));
}

TEST(USBStringDescriptor, ReadsUTF16AndRefusesIndexZero)
{
    ScriptedDevice device;
    QString text = QStringLiteral("stale");
    // A refused call still clears the caller's old text. Index 0 is turned down before anything is
    // sent, which is why asked[0] below belongs to index 4.
    EXPECT_EQ(QNUSBCopyStringDescriptor(device, 0, text), -1);
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(device.asked.empty());

    device.stringDescriptor(4, u"Bür\u00f6");
    EXPECT_EQ(QNUSBCopyStringDescriptor(device, 4, text), kIOReturnSuccess);
    EXPECT_EQ(text, QStringLiteral("Bürö"));
    EXPECT_EQ(device.asked[0].first.index, 0x0409);
    EXPECT_EQ(device.asked[0].second, 258u);

    // A length byte larger than the reply, and an odd length: only whole received units count.
    device.answers[{0x80, 6, 0x0305}] = {{kIOReturnSuccess, {0xFF, 3, 'A', 0, 'B'}}};
    EXPECT_EQ(QNUSBCopyStringDescriptor(device, 5, text), kIOReturnSuccess);
    EXPECT_EQ(text, QStringLiteral("A"));

    // A length byte smaller than the header is not an error but leaves a null text.
    device.answers[{0x80, 6, 0x0306}] = {{kIOReturnSuccess, {1, 3}}};
    EXPECT_EQ(QNUSBCopyStringDescriptor(device, 6, text), kIOReturnSuccess);
    EXPECT_TRUE(text.isNull());

    EXPECT_EQ(QNUSBCopyStringDescriptor(device, 7, text), kIOUSBPipeStalled);
}

}   // namespace
