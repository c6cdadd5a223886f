// Feeds a device's answers to the USB URI reader and the raw text to the device ID lookup.
// Input: a sequence of replies, each a big-endian 16-bit length and that many bytes; every control
// request takes the next reply, and fails once they are used up.
#include "QNDeviceID.h"
#include "QNUSBDeviceURI.h"

#include <cstring>

namespace {

// Plays the fuzzer's bytes back in order through a cursor that only moves forward, so the same
// input gives the same answers. It keeps bare pointers into that input and must not outlive it.
// The configuration and interface calls succeed with fixed answers, while bulk transfers are
// refused.
class ReplayedDevice : public UsbDeviceHandle
{
public:
    ReplayedDevice(const uint8_t *data, size_t size) : pos(data), end(data + size) {}

    IOReturn controlRequest(const UsbControlRequest &, std::span<uint8_t> buffer, uint32_t &transferred,
                            uint32_t) override
    {
        transferred = 0;
        // A lone trailing byte cannot hold a length. It is left in place, so all later requests
        // stall as well.
        if (end - pos < 2)
            return kIOUSBPipeStalled;
        size_t length = (size_t(pos[0]) << 8) | pos[1];
        pos += 2;
        // A length running past the input is cut to what is left, which keeps pos from passing
        // end: 00 10 followed by three bytes gives a three-byte reply.
        length = std::min<size_t>(length, static_cast<size_t>(end - pos));
        const size_t count = std::min(length, buffer.size());
        if (count > 0)
            std::memcpy(buffer.data(), pos, count);
        // Skips the whole reply even when the buffer took less, so the next request starts on a
        // length: 64 bytes offered to a 2-byte buffer copy 2 and skip 64.
        pos += length;
        transferred = static_cast<uint32_t>(count);
        return kIOReturnSuccess;
    }
    IOReturn configurationValue(uint8_t &value) override
    {
        value = 1;
        return kIOReturnSuccess;
    }
    std::vector<UsbInterfaceInfo> interfaces() override { return {UsbInterfaceInfo{}}; }
    IOReturn claimInterface(uint8_t) override { return kIOReturnSuccess; }
    IOReturn releaseInterface(uint8_t) override { return kIOReturnSuccess; }
    IOReturn setAlternateSetting(uint8_t, uint8_t) override { return kIOReturnSuccess; }
    IOReturn bulkTransfer(uint8_t, std::span<uint8_t>, uint32_t &transferred, uint32_t) override
    {
        transferred = 0;
        return kIOReturnUnsupported;
    }
    IOReturn clearHalt(uint8_t) override { return kIOReturnSuccess; }

private:
    const uint8_t *pos;
    const uint8_t *end;
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReplayedDevice device(data, size);
    const std::optional<QString> uri = QNUSBCopyDeviceURI(device, 0x14200000);
    if (uri && !uri->startsWith(QLatin1String("usb://")))
        __builtin_trap();

    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const char *const keys[][2] = {{"CMD:", "COMMAND SET:"},
                                          {"MDL:", "MODEL:"},
                                          {"CID:", "COMPATIBLITY ID:"},
                                          {"MFG:", "MANUFACTURER:"},
                                          {"SERN:", "SN:"}};
    for (const auto &pair : keys) {
        const std::optional<QString> value =
            QNDeviceIDCopyValue(text, QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        // A value taken out of the text cannot be longer than the text.
        if (value && value->size() > text.size())
            __builtin_trap();
    }
    return 0;
}
