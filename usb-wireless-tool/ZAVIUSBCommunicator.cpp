/*
 * Finds USB printers by their 1284 device ID and serial number and carries bytes over the bulk
 * pipes of one of them. Listing and opening share dealWithDevice, with mOpening deciding whether
 * it merely records a device's identity or also claims the interface. Opening then scans the
 * endpoints into pipe indexes and puts the device into the alternate setting they came from. The
 * open handle lives in m_inf, and reads, writes and stall clearing depend on it and on those
 * indexes. closePipes ends the session, and each new listing or opening starts by resetting the
 * shared state.
 */
#include "ZAVIUSBCommunicator.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>

namespace {

constexpr uint32_t kControlTimeoutMs = 5000;
// A bulk transfer waits this long for its first byte, and this long to complete.
constexpr uint32_t kNoDataTimeoutMs = 1000;
// Writes are given this limit, reads the shorter one above.
constexpr uint32_t kCompletionTimeoutMs = 3000;
constexpr int kDeviceIDBufferSize = 256;
constexpr int kDeviceIDMaxLength = 255;
constexpr int kStringDescriptorBufferSize = 256;
constexpr uint8_t kPrinterInterface = 0;
constexpr uint8_t kBulk = 2, kInterrupt = 3;

const UsbControlRequest kGetDeviceID{0xA1, 0x00, 0, 0};
const UsbControlRequest kGetInterface{0x81, 0x0A, 0, kPrinterInterface};

bool isIn(uint8_t address)
{
    // In USB the top bit of an endpoint address gives the direction: 0x81 is IN, 0x01 is OUT.
    return (address & 0x80) != 0;
}

}   // namespace

ZAVIUSBCommunicator::ZAVIUSBCommunicator(UsbBackend &backend) : backend(backend) {}

// Also drops an open handle and leaves opening mode, so a listing made while a device is open ends
// that session.
void ZAVIUSBCommunicator::initInstanceVariables()
{
    m_bulkPipeOut = m_bulkPipeIn = m_intPipeIn = m_numPipes = 0;
    m_maxBulkPacketSize = m_maxIntPacketSize = 0;
    m_serialNumber.clear();
    m_vendorName.clear();
    m_modelName.clear();
    m_deviceURI.clear();
    m_inf.reset();
    mPipes.clear();
    mScannedAlternate = 0;
    mOpening = false;
}

QVariantMap ZAVIUSBCommunicator::picupUSBDevice(int limit)
{
    initInstanceVariables();
    QVariantList list;
    int examined = 0;
    for (const UsbDeviceInfo &device : backend.devices()) {
        // Only devices that could be opened count towards the limit, including those later left
        // out for lack of a model name or serial number.
        if (examined >= limit)
            break;
        if (dealWithDevice(device) != kIOReturnSuccess)
            continue;
        if (const auto information = makeInformationDictionary())
            list.append(*information);
        // The identity fields are cleared after each device so that nothing of it is carried into
        // the next one.
        initInstanceVariables();
        ++examined;
    }
    return {{QStringLiteral("deviceInformation"), list}};
}

IOReturn ZAVIUSBCommunicator::openUSBDevice(const QString &deviceURI)
{
    // The reset must come first, because it would wipe the wanted URI and the opening mode set
    // below.
    initInstanceVariables();
    m_deviceURI = deviceURI;
    mOpening = true;
    for (const UsbDeviceInfo &device : backend.devices()) {
        // A device that does not match or cannot be claimed does not end the search; the next one
        // is tried.
        if (dealWithDevice(device) == kIOReturnSuccess && m_inf)
            return kIOReturnSuccess;
    }
    initInstanceVariables();
    return kOpenFailed;
}

IOReturn ZAVIUSBCommunicator::dealWithDevice(const UsbDeviceInfo &device)
{
    // The computer maker's own devices are never opened.
    if (device.vendorID == kExcludedVendorID)
        return kOpenFailed;
    IOReturn status = kIOReturnSuccess;
    std::unique_ptr<UsbDeviceHandle> handle = backend.open(device.identity, status);
    if (!handle || status != kIOReturnSuccess)
        return kOpenFailed;

    // A failed ID request is not fatal: the names stay empty, the URI is built with "Unknown", and
    // a listing leaves the device out.
    const QVariantMap deviceID = requestDeviceName(*handle).value_or(QVariantMap());
    const QString manufacturer = deviceID.value(QStringLiteral("MFG")).toString();
    const QString model = deviceID.value(QStringLiteral("MDL")).toString();
    const QString serial = requestSerialNumber(*handle, device.serialNumberStringIndex).value_or(QString());
    const QString uri = createDeviceURI(manufacturer, model, serial);
    // The URI built here must equal the wanted one exactly. A device without a serial number is
    // refused, since two of the same model would have the same URI.
    if (mOpening && (serial.isEmpty() || uri != m_deviceURI))
        return kOpenFailed;
    m_vendorName = manufacturer;
    m_modelName = model;
    m_serialNumber = serial;
    m_deviceURI = uri;
    // A listing needs only the identity; the handle is dropped on return and no interface is
    // claimed.
    if (!mOpening)
        return kIOReturnSuccess;

    if (!dealWithInterface(*handle))
        return kOpenFailed;
    // The handle has to be in m_inf before the setting is selected, because clearing stalled pipes
    // works through m_inf.
    m_inf = std::move(handle);
    if (selectScannedAlternate(*m_inf) != kIOReturnSuccess) {
        forgetInterface();
        return kOpenFailed;
    }
    return kIOReturnSuccess;
}

// The device may sit in another setting than the one whose pipes were scanned (left there by
// another program): it is moved to the scanned one, also when it does not say which setting it is
// in. A stalled request clears the bulk pipes and goes on.
IOReturn ZAVIUSBCommunicator::selectScannedAlternate(UsbDeviceHandle &device)
{
    uint8_t alternate = 0;
    uint32_t transferred = 0;
    IOReturn status =
        device.controlRequest(kGetInterface, std::span(&alternate, 1), transferred, kControlTimeoutMs);
    // A stall is not taken as an answer: the pipes are cleared and the setting is still selected
    // below. Other errors end the attempt.
    if (status == kIOUSBPipeStalled)
        clearEndpoints();
    else if (status != kIOReturnSuccess)
        return status;
    else if (transferred == 1 && alternate == mScannedAlternate)
        return kIOReturnSuccess;
    status = device.setAlternateSetting(kPrinterInterface, mScannedAlternate);
    if (status == kIOUSBPipeStalled) {
        clearEndpoints();
        return kIOReturnSuccess;
    }
    return status;
}

// Claims interface 0 and scans its alternate setting 0, or setting 1 when setting 0 has no
// endpoints. On failure the interface is not left claimed.
bool ZAVIUSBCommunicator::dealWithInterface(UsbDeviceHandle &device)
{
    const std::vector<UsbInterfaceInfo> interfaces = device.interfaces();
    const auto setting = [&](uint8_t alternate) -> const UsbInterfaceInfo * {
        for (const UsbInterfaceInfo &interface : interfaces)
            if (interface.interfaceNumber == kPrinterInterface && interface.alternateSetting == alternate)
                return &interface;
        return nullptr;
    };
    const UsbInterfaceInfo *claimed = setting(0);
    if (!claimed || device.claimInterface(kPrinterInterface) != kIOReturnSuccess)
        return false;
    mScannedAlternate = 0;
    // The count is kept in one byte, so it is capped at 255 to keep it from wrapping around.
    m_numPipes = uint8_t(std::min<size_t>(claimed->endpoints.size(), 255));
    // The claim covers the whole interface, so moving to setting 1 needs no second claim, but a
    // failed move has to release it.
    if (m_numPipes == 0) {
        claimed = setting(1);
        if (!claimed || device.setAlternateSetting(kPrinterInterface, 1) != kIOReturnSuccess) {
            device.releaseInterface(kPrinterInterface);
            return false;
        }
        mScannedAlternate = 1;
        m_numPipes = uint8_t(std::min<size_t>(claimed->endpoints.size(), 255));
    }
    dealWithPipes(claimed->endpoints);
    return true;
}

// The first endpoint of each kind wins and later ones are ignored. Indexes start at 1 so that 0
// can mean "none": for endpoints bulk OUT, bulk IN, the OUT pipe is 1 and the IN pipe is 2.
void ZAVIUSBCommunicator::dealWithPipes(const std::vector<UsbEndpointInfo> &endpoints)
{
    mPipes.assign(endpoints.begin(), endpoints.begin() + m_numPipes);
    for (uint8_t pipe = 1; pipe <= m_numPipes; ++pipe) {
        const UsbEndpointInfo &endpoint = mPipes[pipe - 1];
        if (endpoint.transferType == kBulk && isIn(endpoint.address) && m_bulkPipeIn == 0) {
            m_bulkPipeIn = pipe;
            m_maxBulkPacketSize = endpoint.maxPacketSize;
        } else if (endpoint.transferType == kBulk && !isIn(endpoint.address) && m_bulkPipeOut == 0) {
            m_bulkPipeOut = pipe;
            m_maxBulkPacketSize = endpoint.maxPacketSize;
        } else if (endpoint.transferType == kInterrupt && isIn(endpoint.address) && m_intPipeIn == 0) {
            m_intPipeIn = pipe;
            m_maxIntPacketSize = endpoint.maxPacketSize;
        }
    }
}

// Releasing needs the handle, so it comes before the reset. The pipe indexes go too, as they point
// into the cleared endpoint list.
void ZAVIUSBCommunicator::forgetInterface()
{
    if (m_inf)
        m_inf->releaseInterface(kPrinterInterface);
    m_inf.reset();
    mPipes.clear();
    m_bulkPipeOut = m_bulkPipeIn = m_intPipeIn = m_numPipes = 0;
}

uint8_t ZAVIUSBCommunicator::endpointAddress(uint8_t pipe) const
{
    // Returns 0 for an index outside the scanned endpoints, which clearEndpointStall takes as "no
    // such pipe".
    return pipe >= 1 && pipe <= mPipes.size() ? mPipes[pipe - 1].address : 0;
}

IOReturn ZAVIUSBCommunicator::writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize)
{
    if (!buffer || bufSize == 0)
        return kIOReturnError;
    if (!m_inf || m_bulkPipeOut == 0)
        return kIOReturnNotOpen;
    // The OUT transfer only reads the buffer.
    std::span<uint8_t> data(const_cast<uint8_t *>(buffer), bufSize);
    uint32_t written = 0;
    const IOReturn status =
        m_inf->bulkTransfer(endpointAddress(m_bulkPipeOut), data, written, kCompletionTimeoutMs);
    // A transfer that reports success but sent only part of the buffer is turned into a timeout,
    // so success means that all bytes were written.
    if (status == kIOReturnSuccess && written != bufSize)
        return kIOReturnTimeout;
    return status;
}

IOReturn ZAVIUSBCommunicator::readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize)
{
    if (!buffer)
        return kIOReturnError;
    if (!m_inf || m_bulkPipeIn == 0) {
        bufSize = 0;
        return kIOReturnNotOpen;
    }
    uint32_t read = 0;
    const IOReturn status = m_inf->bulkTransfer(endpointAddress(m_bulkPipeIn), std::span(buffer, bufSize),
                                                read, kNoDataTimeoutMs);
    // The count is handed back also when the transfer failed, so the caller must set the capacity
    // again before each read.
    bufSize = read;
    return status;
}

void ZAVIUSBCommunicator::closePipes()
{
    // Stalls are cleared while the handle and pipe indexes still exist; after forgetInterface
    // there would be nothing left to clear.
    clearEndpoints();
    forgetInterface();
}

IOReturn ZAVIUSBCommunicator::clearEndpoints()
{
    if (!m_inf)
        return kIOReturnSuccess;
    // Both pipes are tried even if the first fails, and the IN pipe's error takes precedence.
    // Without an open device this is a success, as nothing needs clearing.
    const IOReturn in = m_bulkPipeIn ? clearEndpointStall(m_bulkPipeIn) : kIOReturnSuccess;
    const IOReturn out = m_bulkPipeOut ? clearEndpointStall(m_bulkPipeOut) : kIOReturnSuccess;
    return in != kIOReturnSuccess ? in : out;
}

IOReturn ZAVIUSBCommunicator::clearEndpointStall(uint8_t pipe)
{
    const uint8_t address = endpointAddress(pipe);
    if (!m_inf || address == 0)
        return kIOReturnBadArgument;
    // CLEAR_FEATURE(ENDPOINT_HALT) to the endpoint, then the host side's halt state.
    const UsbControlRequest clearFeature{0x02, 0x01, 0, address};
    uint32_t transferred = 0;
    const IOReturn request = m_inf->controlRequest(clearFeature, {}, transferred, kControlTimeoutMs);
    // The host side is cleared even when the device refused the request, but the device's error is
    // the one reported.
    const IOReturn host = m_inf->clearHalt(address);
    return request != kIOReturnSuccess ? request : host;
}

std::optional<QVariantMap> ZAVIUSBCommunicator::requestDeviceName(UsbDeviceHandle &device)
{
    uint8_t buffer[kDeviceIDBufferSize] = {};
    uint32_t transferred = 0;
    if (device.controlRequest(kGetDeviceID, std::span(buffer), transferred, kControlTimeoutMs) !=
        kIOReturnSuccess)
        return std::nullopt;
    if (transferred < 2)
        return QVariantMap();
    // The length counts its own two bytes.
    const int length = std::min({(buffer[0] << 8) | buffer[1], kDeviceIDMaxLength, int(transferred)});
    if (length <= 2)
        return QVariantMap();
    const QByteArray bytes(reinterpret_cast<const char *>(buffer) + 2, length - 2);
    return dictionaryWithString(QString::fromUtf8(bytes), QStringLiteral(";"), QStringLiteral(":"));
}

std::optional<QString> ZAVIUSBCommunicator::requestSerialNumber(UsbDeviceHandle &device, uint8_t stringIndex)
{
    if (stringIndex == 0)
        return std::nullopt;
    uint8_t buffer[kStringDescriptorBufferSize] = {};
    uint32_t transferred = 0;
    // The high byte 3 of the value asks for a string descriptor, the low byte is its index.
    const UsbControlRequest getDescriptor{0x80, 0x06, uint16_t(0x0300 + stringIndex), 0};
    const IOReturn status =
        device.controlRequest(getDescriptor, std::span(buffer), transferred, kControlTimeoutMs);
    // A descriptor is usually shorter than the buffer, so an underrun is a normal outcome here.
    if (status != kIOReturnSuccess && status != kIOReturnUnderrun)
        return std::nullopt;
    const uint32_t length = buffer[0];
    // The descriptor must be a string (type 3), have arrived in full, and hold whole two-byte
    // characters behind its two-byte header.
    if (transferred < 2 || length <= 2 || length % 2 != 0 || length > transferred || buffer[1] != 3)
        return std::nullopt;
    QString serial;
    // The low byte of each two-byte character is taken: a length of 10 gives four characters.
    for (uint32_t i = 2; i + 1 < length; i += 2)
        serial += QChar::fromLatin1(char(buffer[i]));
    return serial;
}

QVariantMap ZAVIUSBCommunicator::dictionaryWithString(const QString &text, const QString &separator,
                                                      const QString &keyValueSeparator)
{
    QVariantMap dictionary;
    if (text.isEmpty())
        return dictionary;
    for (const QString &item : text.split(separator)) {
        const QStringList parts = item.split(keyValueSeparator);
        // A key that occurs twice keeps its last value.
        if (parts.size() >= 2)
            dictionary.insert(parts[0], parts[1]);
    }
    return dictionary;
}

QString ZAVIUSBCommunicator::createDeviceURI(const QString &manufacturer, const QString &modelName,
                                             const QString &deviceSerial)
{
    const QString unknown = QStringLiteral("Unknown");
    // All three parts are filled in by one call, so a "%1" inside a name or serial number is not
    // itself replaced.
    return QStringLiteral("usb://%1/%2?serial=%3")
        .arg(manufacturer.isEmpty() ? unknown : manufacturer, modelName.isEmpty() ? unknown : modelName,
             deviceSerial);
}

std::optional<QVariantMap> ZAVIUSBCommunicator::makeInformationDictionary() const
{
    if (m_modelName.isEmpty() || m_serialNumber.isEmpty() || m_deviceURI.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("modelName"), m_modelName},
                       {QStringLiteral("serialNumber"), m_serialNumber},
                       {QStringLiteral("deviceURI"), m_deviceURI}};
}
