/*
 * Opens one USB device out of those the backend lists and moves bytes through its pipes.
 * openUSBDevice offers devices in turn to dealWithDevice, which checks the criteria, reads the
 * names and hands the handle to dealWithInterface. A non-null m_inf afterwards is the sign of
 * success, since a device passed over also returns success. Pipe references count from 1, with 0
 * for none, and transfers find their endpoint through them. After closeInterface transfers give
 * kIOReturnNotOpen.
 */
#include "QNUSBController.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <set>

namespace {

constexpr uint32_t kControlTimeoutMs = 5000;
constexpr uint32_t kBulkTimeoutMs = 10000;

}   // namespace

QNUSBController::QNUSBController() = default;

std::vector<uint8_t> QNUSBController::interfaceNumbers(const std::vector<UsbInterfaceInfo> &interfaces)
{
    std::vector<uint8_t> numbers;
    for (const UsbInterfaceInfo &info : interfaces)
        if (std::find(numbers.begin(), numbers.end(), info.interfaceNumber) == numbers.end())
            numbers.push_back(info.interfaceNumber);
    return numbers;
}

QNUSBController::~QNUSBController()
{
    if (mDeviceValid)
        closePipes();
}

// The result of the open is dropped: the controller comes back even when nothing matched, so
// callers test deviceIsValid before using it.
std::unique_ptr<QNUSBController> QNUSBController::initScannerWithVendorID(uint16_t vendorID)
{
    auto controller = std::make_unique<QNUSBController>();
    controller->m_vendorID = vendorID;
    controller->openUSBDevice();
    return controller;
}

std::unique_ptr<QNUSBController> QNUSBController::initScannerWithLocationID(uint32_t locationID)
{
    auto controller = std::make_unique<QNUSBController>();
    controller->m_locationID = locationID;
    controller->openUSBDevice();
    return controller;
}

IOReturn QNUSBController::openUSBDevice()
{
    for (const UsbDeviceInfo &device : UsbBackend::instance().devices()) {
        dealWithDevice(device);
        if (m_inf) {
            setDeviceToValid();
            return kIOReturnSuccess;
        }
    }
    setDeviceToInvalid();
    return -1;
}

// Pieces without a key separator are skipped, such as the empty one after a trailing semicolon.
// The first two parts count, so "A:b:c" gives A the value b, and a repeated key keeps its last
// value. Nothing is trimmed: a space before a key becomes part of it.
QVariantMap QNUSBController::dictionaryWithString(const QString &text, const QString &separator,
                                                  const QString &keyValueSeparator)
{
    QVariantMap dictionary;
    for (const QString &piece : text.split(separator)) {
        const QStringList parts = piece.split(keyValueSeparator);
        if (parts.size() >= 2)
            dictionary.insert(parts[0], parts[1]);
    }
    return dictionary;
}

// The length field is used as an end offset, so it includes its own two bytes. For "MFG:X;MDL:Y;"
// it holds 14: the text is the 12 characters from byte 2, and the map gets MFG = X and MDL = Y. A
// length of 300 with 256 bytes received ends at 255.
QVariantMap QNUSBController::parseDeviceIDForMatching(std::span<const uint8_t> reply)
{
    if (reply.size() < 2)
        return {};
    // The whole 16-bit length counts: its low byte alone would cut a long ID anywhere, often
    // before the model. The text ends at byte 255 at most and never past the bytes received.
    int end = std::min<int>(qFromBigEndian<uint16_t>(reply.data()), 255);
    end = std::min<int>(end, int(reply.size()));
    if (end <= 2)
        return {};
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(reply.data()) + 2, end - 2);
    return dictionaryWithString(text, QStringLiteral(";"), QStringLiteral(":"));
}

std::optional<QVariantMap> QNUSBController::requestDeviceIDDictionary(UsbDeviceHandle &device)
{
    std::vector<uint8_t> buffer(256);
    uint32_t received = 0;
    if (device.controlRequest({0xA1, 0, 0, 0}, buffer, received, kControlTimeoutMs) != kIOReturnSuccess)
        return std::nullopt;
    return parseDeviceIDForMatching(
        std::span<const uint8_t>(buffer.data(), std::min<size_t>(received, buffer.size())));
}

QString QNUSBController::requestDeviceName(UsbDeviceHandle &device)
{
    // With no ID, or with neither key in it, the name is a single space, not an empty string.
    const QVariantMap id = requestDeviceIDDictionary(device).value_or(QVariantMap());
    return id.value(QStringLiteral("MFG")).toString() + QLatin1Char(' ') +
           id.value(QStringLiteral("MDL")).toString();
}

IOReturn QNUSBController::getStringDescriptor(UsbDeviceHandle &device, uint8_t index, size_t bufferSize,
                                              QString &text)
{
    text.clear();
    if (bufferSize < 6)
        return kIOReturnBadArgument;
    std::vector<uint8_t> buffer(256, 0);
    const UsbControlRequest request{0x80, 6, uint16_t(0x0300 + index), 0};
    uint32_t received = 0;
    // Two bytes are enough to learn the descriptor's length and type. An overrun only says that
    // the descriptor is longer, so it is accepted; other failures are retried with the full 256
    // bytes, where an underrun is the expected short answer.
    IOReturn status =
        device.controlRequest(request, std::span<uint8_t>(buffer.data(), 2), received, kControlTimeoutMs);
    if (status != kIOReturnSuccess && status != kIOReturnOverrun) {
        status = device.controlRequest(request, buffer, received, kControlTimeoutMs);
        if (status != kIOReturnSuccess && status != kIOReturnUnderrun)
            return status;
    }
    // No bytes or a zero length counts as an empty string: text stays empty and the status is
    // success.
    if (received < 1 || buffer[0] == 0)
        return kIOReturnSuccess;
    if (received < 2 || buffer[1] != 3)
        return kIOReturnDeviceError;
    // The low bit is dropped because the text comes in two-byte units: 0x13 becomes 18, which is
    // two header bytes and 8 units.
    const uint32_t length = buffer[0] & ~1u;
    status = device.controlRequest(request, std::span<uint8_t>(buffer.data(), length), received,
                                   kControlTimeoutMs);
    if (status != kIOReturnSuccess)
        return status;
    if (received < 2 || buffer[1] != 3)
        return kIOReturnDeviceError;
    // Each UTF-16 unit is counted as the UTF-8 bytes it takes; the text always leaves room for
    // the terminator of a buffer of bufferSize bytes.
    const uint32_t units = std::min<uint32_t>((std::min(length, received) - 2) / 2, 127);
    size_t used = 0;
    for (uint32_t i = 0; i < units; ++i) {
        const char16_t unit = char16_t(buffer[2 + 2 * i] | (buffer[3 + 2 * i] << 8));
        if (unit == 0)
            break;
        // A surrogate half counts 3, so a pair counts 6 although it takes 4, and the bound still
        // holds. With bufferSize 6, five ASCII letters fit and a sixth stops the loop, as 5 + 1
        // reaches 6.
        const size_t bytes = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (used + bytes >= bufferSize)
            break;
        used += bytes;
        text.append(QChar(unit));
    }
    return kIOReturnSuccess;
}

// The scanner form: any vendor but the criteria, the vendor-specific interface 2, the device
// closed again after the interface walk.
IOReturn QNUSBController::dealWithDevice(const UsbDeviceInfo &device)
{
    IOReturn status = kIOReturnSuccess;
    std::unique_ptr<UsbDeviceHandle> handle = UsbBackend::instance().open(device.identity, status);
    if (!handle)
        return kIOReturnSuccess;
    if (m_vendorID && *m_vendorID != device.vendorID)
        return kIOReturnSuccess;
    if (m_locationID && *m_locationID != device.locationID)
        return kIOReturnSuccess;
    // The values of the matched device replace the criteria from here on.
    m_vendorID = device.vendorID;
    m_productID = device.productID;
    mDeviceName = requestDeviceName(*handle);
    QString serial;
    if (device.serialNumberStringIndex != 0 &&
        getStringDescriptor(*handle, device.serialNumberStringIndex, 256, serial) == kIOReturnSuccess)
        m_serialNumber = serial;
    // A copy of the list, because dealWithInterface may move handle into m_inf while info is still
    // in use.
    const auto interfaces = handle->interfaces();
    for (const UsbInterfaceInfo &info : interfaces) {
        if (info.interfaceClass != 0xFF || info.interfaceSubClass != 0xFF || info.interfaceProtocol != 0xFF)
            continue;
        dealWithInterface(device, handle, info.interfaceNumber);
        if (m_inf)
            break;
    }
    // An interface whose setting cannot be confirmed is given up, so openUSBDevice goes on to the
    // next device.
    if (m_inf && !restoreAlternateSetting())
        closeInterface();
    return kIOReturnSuccess;
}

IOReturn QNUSBController::dealWithInterface(const UsbDeviceInfo &device,
                                            std::unique_ptr<UsbDeviceHandle> &handle, uint8_t interfaceNumber)
{
    if (interfaceNumber != 2)
        return kIOReturnSuccess;
    if (handle->claimInterface(interfaceNumber) != kIOReturnSuccess)
        return kIOReturnSuccess;
    mInterfaceNumber = interfaceNumber;
    mAlternateSetting = 0;
    mIOService = device;
    for (const UsbInterfaceInfo &info : handle->interfaces())
        if (info.interfaceNumber == interfaceNumber && info.alternateSetting == 0)
            mPipes = info.endpoints;
    m_numPipes = uint8_t(mPipes.size());
    m_inf = std::move(handle);
    dealWithPipes();
    return kIOReturnSuccess;
}

// Maps reference n to entry n - 1. The 0 that marks a pipe not found gives null, so callers need
// no separate test for it.
const UsbEndpointInfo *QNUSBController::pipe(uint8_t pipeRef) const
{
    if (pipeRef == 0 || pipeRef > mPipes.size())
        return nullptr;
    return &mPipes[pipeRef - 1];
}

// Pipe references past the setting's endpoints end the walk: an interface switched to setting 1
// is examined for up to 13 pipes, and fewer are a normal case, not a failure.
void QNUSBController::dealWithPipes()
{
    // The first endpoint of each kind wins. Endpoints 0x81 bulk, 0x02 bulk and 0x83 interrupt give
    // m_bulkPipeIn 1, m_bulkPipeOut 2 and m_intPipeIn 3. Both bulk directions write the same
    // packet size, so the one found later stays.
    m_bulkPipeIn = m_bulkPipeOut = m_intPipeIn = 0;
    for (uint8_t ref = 1; ref <= m_numPipes; ++ref) {
        const UsbEndpointInfo *endpoint = pipe(ref);
        if (!endpoint)
            break;
        const bool in = endpoint->address & 0x80;
        if (endpoint->transferType == 2 && in && !m_bulkPipeIn) {
            m_bulkPipeIn = ref;
            m_maxBulkPacketSize = endpoint->maxPacketSize;
        } else if (endpoint->transferType == 2 && !in && !m_bulkPipeOut) {
            m_bulkPipeOut = ref;
            m_maxBulkPacketSize = endpoint->maxPacketSize;
        } else if (endpoint->transferType == 3 && in && !m_intPipeIn) {
            m_intPipeIn = ref;
            m_maxIntPacketSize = endpoint->maxPacketSize;
        }
    }
}

bool QNUSBController::restoreAlternateSetting()
{
    uint8_t current = 0;
    uint32_t received = 0;
    IOReturn status = m_inf->controlRequest({0x81, 0x0A, 0, 0}, std::span<uint8_t>(&current, 1), received,
                                            kControlTimeoutMs);
    if (status == kIOReturnSuccess && received == 1 && current != mAlternateSetting)
        status = m_inf->setAlternateSetting(0, mAlternateSetting);
    // A stall from either request does not fail the open: the bulk pipes are cleared and the
    // interface is kept.
    if (status == kIOUSBPipeStalled) {
        clearEndpoints();
        return true;
    }
    return status == kIOReturnSuccess;
}

void QNUSBController::closeInterface()
{
    // The interface is released while its handle still exists. The zeroed references then make
    // pipe return null for later transfers. mDeviceValid is left as it is.
    if (m_inf)
        m_inf->releaseInterface(mInterfaceNumber);
    m_inf.reset();
    mPipes.clear();
    m_bulkPipeIn = m_bulkPipeOut = m_intPipeIn = 0;
    m_numPipes = 0;
}

IOReturn QNUSBController::transfer(uint8_t pipeRef, uint8_t *buffer, uint32_t size, uint32_t &transferred,
                                   uint32_t timeoutMs)
{
    transferred = 0;
    const UsbEndpointInfo *endpoint = pipe(pipeRef);
    if (!m_inf || !endpoint)
        return kIOReturnNotOpen;
    return m_inf->bulkTransfer(endpoint->address, std::span<uint8_t>(buffer, size), transferred, timeoutMs);
}

IOReturn QNUSBController::writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize)
{
    uint32_t transferred = 0;
    return transfer(m_bulkPipeOut, const_cast<uint8_t *>(buffer), bufSize, transferred, kBulkTimeoutMs);
}

IOReturn QNUSBController::readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize)
{
    uint32_t transferred = 0;
    const IOReturn status = transfer(m_bulkPipeIn, buffer, bufSize, transferred, kBulkTimeoutMs);
    // Set on failure too: it then holds the count the transfer reported, or 0 without an open
    // interface.
    bufSize = transferred;
    return status;
}

IOReturn QNUSBController::clearEndpointStall(uint8_t pipeRef)
{
    const UsbEndpointInfo *endpoint = pipe(pipeRef);
    if (!m_inf || !endpoint)
        return kIOReturnNotOpen;
    uint32_t transferred = 0;
    // The device is asked to clear its halt first, and the host side is cleared even if that
    // request failed. When both fail, the device's error is the one returned. The mask keeps the
    // direction bit and the endpoint number, so 0x81 stays 0x81.
    const IOReturn status = m_inf->controlRequest({0x02, 0x01, 0, uint16_t(endpoint->address & 0x8F)}, {},
                                                  transferred, kControlTimeoutMs);
    const IOReturn hostStatus = m_inf->clearHalt(endpoint->address);
    return status != kIOReturnSuccess ? status : hostStatus;
}

void QNUSBController::clearEndpoints()
{
    if (!m_inf)
        return;
    clearEndpointStall(m_bulkPipeIn);
    clearEndpointStall(m_bulkPipeOut);
}

void QNUSBController::closePipes()
{
    clearEndpoints();
    closeInterface();
}

void QNUSBController::abortAndResetPipes()
{
    if (!m_inf)
        return;
    // clearHalt is called without the device request that clearEndpointStall sends, and the
    // interrupt pipe is included. A pipe not found has reference 0 and drops out here.
    for (const uint8_t ref : {m_bulkPipeOut, m_bulkPipeIn, m_intPipeIn})
        if (const UsbEndpointInfo *endpoint = pipe(ref))
            m_inf->clearHalt(endpoint->address);
}
