/*
 * Opens one printer by model plus serial number or location, and adds time limits and cancelling
 * to its bulk reads and writes. initWithDeviceURIDict stores only the criteria; openUSBDevice must
 * follow before any transfer. The search runs from dealWithDevice to dealWithInterface, which
 * moves the handle into m_inf, and exclusive access is passed back up so that a printer in use
 * differs from none found. The longer read repeats the one-second read, so didCanceled is tested
 * between short slices rather than after one long wait.
 */
#include "QNUSBDeviceController.h"

#include "Clock.h"
#include "Dictionary.h"
#include "QNUSBDeviceURI.h"

#include <chrono>

namespace {

constexpr uint16_t kExcludedVendor = 0x05AC;
constexpr uint32_t kUntimedReadSliceMs = 1000;
constexpr uint32_t kBulkTimeoutMs = 10000;
constexpr auto kWriteRetryLimit = std::chrono::milliseconds(3000);
constexpr auto kPause = std::chrono::milliseconds(100);

}   // namespace

// A vendor and a model are required, and a serial or a valid hexadecimal location. "14100000"
// becomes 0x14100000; text that is not hexadecimal or exceeds 32 bits counts as no location. With
// both given the serial wins and the location is not stored.
std::unique_ptr<QNUSBDeviceController>
QNUSBDeviceController::initWithDeviceURIDict(const QVariantMap &dictionary)
{
    const auto vendor = Dict::string(dictionary, QStringLiteral("VendorName"));
    const auto model = Dict::string(dictionary, QStringLiteral("ModelName"));
    const auto serial = Dict::string(dictionary, QStringLiteral("SerialNumber"));
    const auto location = Dict::string(dictionary, QStringLiteral("LocationID"));
    bool locationValid = false;
    const uint32_t locationID = location ? location->toUInt(&locationValid, 16) : 0;
    if (!vendor || !model || (!serial && !locationValid))
        return nullptr;
    auto controller = std::make_unique<QNUSBDeviceController>();
    controller->mVendorName = *vendor;
    controller->mDeviceName = *model;
    if (serial)
        controller->m_serialNumber = *serial;
    else
        controller->m_locationID = locationID;
    return controller;
}

std::optional<QVariantMap> QNUSBDeviceController::requestDevice(UsbDeviceHandle &device)
{
    return requestDeviceIDDictionary(device);
}

QStringList QNUSBDeviceController::requestDeviceCMD(UsbDeviceHandle &device)
{
    const auto id = requestDevice(device);
    if (!id || !id->contains(QStringLiteral("CMD")))
        return {};
    return id->value(QStringLiteral("CMD")).toString().split(QLatin1Char(','));
}

std::optional<QString> QNUSBDeviceController::requestVendorName(UsbDeviceHandle &device)
{
    const auto id = requestDevice(device);
    if (!id)
        return std::nullopt;
    return Dict::string(*id, QStringLiteral("MFG"));
}

QString QNUSBDeviceController::requestDeviceName(UsbDeviceHandle &device)
{
    const auto id = requestDevice(device);
    return id ? id->value(QStringLiteral("MDL")).toString() : QString();
}

IOReturn QNUSBDeviceController::openUSBDevice()
{
    clearCancelPipe();
    for (const UsbDeviceInfo &device : UsbBackend::instance().devices()) {
        const IOReturn status = dealWithDevice(device);
        // Exclusive access ends the walk with its own status instead of the -1 for nothing
        // matched.
        if (status == kIOReturnExclusiveAccess) {
            setDeviceToInvalid();
            return status;
        }
        if (m_inf) {
            setDeviceToValid();
            return kIOReturnSuccess;
        }
    }
    setDeviceToInvalid();
    return -1;
}

void QNUSBDeviceController::closeUSBDevice()
{
    closePipes();
    setDeviceToInvalid();
}

IOReturn QNUSBDeviceController::dealWithDevice(const UsbDeviceInfo &device)
{
    IOReturn status = kIOReturnSuccess;
    std::unique_ptr<UsbDeviceHandle> handle = UsbBackend::instance().open(device.identity, status);
    if (!handle)
        return status == kIOReturnExclusiveAccess ? status : kIOReturnSuccess;
    if (device.vendorID == kExcludedVendor || (m_vendorID && *m_vendorID != device.vendorID))
        return kIOReturnSuccess;
    if (m_locationID && *m_locationID != device.locationID)
        return kIOReturnSuccess;
    // Model and serial are read as the device search reads them into the URI, so every URI it
    // reports names its device here: also a model or serial the 1284 ID gives in another form
    // than its short keys or the serial string, and no serial at all (matched by location).
    const std::optional<QNUSBDeviceIdentity> identity = QNUSBCopyDeviceIdentity(*handle);
    if (!identity)
        return kIOReturnSuccess;
    if (mDeviceName && *mDeviceName != identity->model)
        return kIOReturnSuccess;
    // An empty serial becomes nullopt, so a wanted serial does not match a device without one,
    // while a search by location accepts either.
    const std::optional<QString> serial =
        identity->serial.isEmpty() ? std::nullopt : std::optional<QString>(identity->serial);
    if (m_serialNumber && serial != m_serialNumber)
        return kIOReturnSuccess;

    // A failed read here does not undo the match: the vendor name becomes nullopt and the command
    // list empty. It has to come before the interface walk, which moves handle away.
    const auto id = requestDevice(*handle);
    m_vendorID = device.vendorID;
    m_productID = device.productID;
    mVendorName = id ? Dict::string(*id, QStringLiteral("MFG")) : std::nullopt;
    mDeviceName = identity->model;
    m_serialNumber = serial;
    mDeviceCMD = id && id->contains(QStringLiteral("CMD"))
                     ? id->value(QStringLiteral("CMD")).toString().split(QLatin1Char(','))
                     : QStringList();

    // Another program holding the printer shows when its interface is claimed: that status is
    // remembered and reported when no interface could be opened.
    IOReturn remembered = kIOReturnSuccess;
    for (const uint8_t number : interfaceNumbers(handle->interfaces())) {
        if (dealWithInterface(device, handle, number) == kIOReturnExclusiveAccess)
            remembered = kIOReturnExclusiveAccess;
        if (m_inf)
            break;
    }
    if (!m_inf)
        return remembered;
    // Closing makes m_inf null again, so openUSBDevice does not take this device as opened.
    if (!restoreAlternateSetting()) {
        closeInterface();
        return remembered;
    }
    return kIOReturnSuccess;
}

IOReturn QNUSBDeviceController::dealWithInterface(const UsbDeviceInfo &device,
                                                  std::unique_ptr<UsbDeviceHandle> &handle,
                                                  uint8_t interfaceNumber)
{
    if (interfaceNumber != 0)
        return kIOReturnSuccess;
    // Only exclusive access is reported; other claim failures return success with m_inf still
    // null, so the search continues.
    const IOReturn status = handle->claimInterface(interfaceNumber);
    if (status == kIOReturnExclusiveAccess)
        return status;
    if (status != kIOReturnSuccess)
        return kIOReturnSuccess;
    mIOService = device;
    mInterfaceNumber = interfaceNumber;
    const auto endpointsOf = [&](uint8_t alternate) -> std::optional<std::vector<UsbEndpointInfo>> {
        for (const UsbInterfaceInfo &info : handle->interfaces())
            if (info.interfaceNumber == interfaceNumber && info.alternateSetting == alternate)
                return info.endpoints;
        return std::nullopt;
    };
    mAlternateSetting = 0;
    mPipes = endpointsOf(0).value_or(std::vector<UsbEndpointInfo>());
    m_numPipes = uint8_t(mPipes.size());
    if (m_numPipes == 0) {
        // Some printers offer their pipes only in setting 1.
        if (handle->setAlternateSetting(interfaceNumber, 1) == kIOReturnSuccess) {
            mAlternateSetting = 1;
            mPipes = endpointsOf(1).value_or(std::vector<UsbEndpointInfo>());
        }
        // An upper bound, not a count: dealWithPipes stops at the first reference past mPipes, so
        // with two endpoints it ends at 3. If setting 1 was refused mPipes is empty, and transfers
        // give kIOReturnNotOpen although the interface is claimed.
        m_numPipes = 13;
    }
    // The move comes after the last use of endpointsOf, which reads through handle.
    m_inf = std::move(handle);
    dealWithPipes();
    return kIOReturnSuccess;
}

IOReturn QNUSBDeviceController::readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize)
{
    uint32_t transferred = 0;
    const IOReturn status = transfer(m_bulkPipeIn, buffer, bufSize, transferred, kUntimedReadSliceMs);
    bufSize = transferred;
    return status;
}

IOReturn QNUSBDeviceController::writePipeWithBuffer(const uint8_t *buffer, uint32_t bufSize, uint32_t,
                                                    uint32_t)
{
    Clock &clock = Clock::current();
    const auto start = clock.now();
    uint32_t sent = 0;
    IOReturn status = kIOReturnSuccess;
    for (;;) {
        uint32_t transferred = 0;
        status = transfer(m_bulkPipeOut, const_cast<uint8_t *>(buffer) + sent, bufSize - sent, transferred,
                          kBulkTimeoutMs);
        // Each turn sends what is left: if 512 of 1000 bytes went out, the next transfer starts at
        // offset 512 with 488. The clamp keeps sent from passing bufSize, where the unsigned
        // remainder would wrap.
        sent += std::min(transferred, bufSize - sent);
        if (status == kIOReturnSuccess && sent == bufSize)
            return kIOReturnSuccess;
        if (status == kIOReturnNotOpen || status == kIOReturnNoDevice)
            return status;
        if (didCanceled())
            return status;
        // The limit runs from the start of the call, not from the last progress, and is tested
        // after a transfer, so one attempt is always made. A transfer that used its full 10 s
        // without finishing is past the 3 s limit and is not retried.
        if (clock.now() - start > kWriteRetryLimit)
            return kIOReturnBadArgument;
        clock.sleepFor(kPause);
    }
}

IOReturn QNUSBDeviceController::readPipeToBuffer(uint8_t *buffer, uint32_t &bufSize, uint32_t noDataTimeout,
                                                 uint32_t completionTimeout)
{
    const uint32_t requested = bufSize;
    bufSize = 0;
    // A cancel gives success with 0 bytes, or with those read so far when it comes later in the
    // loop, so the status alone does not reveal it.
    if (didCanceled())
        return kIOReturnSuccess;
    Clock &clock = Clock::current();
    const auto start = clock.now();
    uint32_t total = 0;
    while (total < requested) {
        uint32_t count = requested - total;
        const IOReturn status = readPipeToBuffer(buffer + total, count);
        if (status != kIOReturnSuccess) {
            bufSize = total;
            return status;
        }
        count = std::min(count, requested - total);
        // An empty read after data marks the end: of 1024 bytes asked, reads of 300 and 0 return
        // success with 300. Before any data it only means waiting on.
        if (count == 0 && total > 0)
            break;
        total += count;
        const auto elapsed = clock.now() - start;
        // Both limits count from the start and are tested after a slice, so the call can run past
        // them by about one slice. Past the completion limit the bytes read so far are still
        // reported; in the no-data case bufSize is still the 0 set at the top.
        if (elapsed > std::chrono::seconds(completionTimeout)) {
            bufSize = total;
            return kIOReturnBadArgument;
        }
        if (total == 0 && elapsed > std::chrono::seconds(noDataTimeout))
            return kIOReturnBadArgument;
        clock.sleepFor(kPause);
        if (didCanceled())
            break;
    }
    bufSize = total;
    return kIOReturnSuccess;
}
