/*
 * Talks to one USB device, found by its model name, in self-contained exchanges. Each exchange
 * opens the device at the stored URI, moves bytes through _ZAVIUSBCommunicator and closes the
 * pipes before it returns, so the device is not kept open in between. The text variants check and
 * convert, then hand over to the byte variants. The stored URI has to be filled first, by the
 * constructor's lookup, waitReadyAndSetDeviceURI() or setMDeviceURI(); with an empty one an
 * exchange fails before it touches the device. The mutex guards the two strings and not a whole
 * exchange.
 */
#include "ZAVIUSBCommunicatorController.h"

#include "Clock.h"
#include "Log.h"

#include <QStringDecoder>
#include <QVariantList>
#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr int kListLimit = 256;
constexpr int kLookupAttempts = 15;
constexpr auto kLookupInterval = 1s;
constexpr auto kPollInterval = 100ms;
constexpr auto kDrainTimeout = 5s;
// A reply that has started is complete once the device has been quiet this long.
constexpr auto kQuietGap = 300ms;
constexpr char kFormFeed = '\f';   // ends every PJL reply
const QString kNoDeviceURI = QStringLiteral("! Target machine's deviceURI is invalid.");

bool isASCII(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy proxy. Naming QString as the type makes it decode here, before
    // hasError() is asked; with auto the check would come too early.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}   // namespace

ZAVIUSBCommunicatorController::ZAVIUSBCommunicatorController(const QString &modelName, UsbBackend &backend)
    : _ZAVIUSBCommunicator(backend), modelName(modelName)
{
    // A miss is no failure here: the object is usable and waitReadyAndSetDeviceURI() can fill the
    // URI later. No lock is taken because no other thread can hold the object yet.
    deviceURI = deviceURIWithModelName(modelName).value_or(QString());
}

std::optional<QString> ZAVIUSBCommunicatorController::deviceURIWithModelName(const QString &modelName)
{
    if (modelName.isNull())
        return std::nullopt;
    const QVariantList devices =
        _ZAVIUSBCommunicator.picupUSBDevice(kListLimit).value(QStringLiteral("deviceInformation")).toList();
    for (const QVariant &device : devices) {
        const QVariantMap information = device.toMap();
        if (information.value(QStringLiteral("modelName")).toString() == modelName)
            return information.value(QStringLiteral("deviceURI")).toString();
    }
    return std::nullopt;
}

bool ZAVIUSBCommunicatorController::waitReadyAndSetDeviceURI()
{
    const QString model = mModelName();
    if (model.isEmpty())
        return false;
    // The sleep follows each failed lookup, the last one too, so giving up takes 15 sleeps of one
    // second plus the time of the lookups. The mutex is not held meanwhile, so other threads can
    // still read the URI.
    for (int attempt = 0; attempt < kLookupAttempts; ++attempt) {
        if (const auto uri = deviceURIWithModelName(model)) {
            setMDeviceURI(*uri);
            return true;
        }
        Clock::current().sleepFor(kLookupInterval);
    }
    qnLog(QStringLiteral("! Wating device timeout"));
    return false;
}

// Opens the device of the stored URI, logging why it cannot be.
IOReturn ZAVIUSBCommunicatorController::openDevice(const QString &noURIMessage,
                                                   const QString &openFailureMessage)
{
    // Works on a copy, so the mutex is free again while the device is being opened, and a URI set
    // meanwhile counts from the next exchange on.
    const QString uri = mDeviceURI();
    if (uri.isEmpty()) {
        qnLog(noURIMessage);
        return kIOReturnError;
    }
    const IOReturn status = _ZAVIUSBCommunicator.openUSBDevice(uri);
    if (status != kIOReturnSuccess)
        qnLog(openFailureMessage);
    return status;
}

IOReturn ZAVIUSBCommunicatorController::sendData(const QByteArray &data)
{
    if (const IOReturn opened =
            openDevice(kNoDeviceURI, QStringLiteral("! Can not open device. (Send Data)"));
        opened != kIOReturnSuccess)
        return opened;
    const IOReturn status = _ZAVIUSBCommunicator.writePipeWithBuffer(
        reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()));
    if (status != kIOReturnSuccess)
        qnLog(QStringLiteral("! Cannot write the device"));
    // Reached after a failed write as well; the status was saved before, so closing does not
    // change what the caller gets.
    _ZAVIUSBCommunicator.closePipes();
    return status;
}

std::optional<QByteArray> ZAVIUSBCommunicatorController::readData(double timeout)
{
    if (openDevice(QStringLiteral("! getData: Target machine's deviceURI is invalid."),
                   QStringLiteral("! Can not open device. (Read Data)")) != kIOReturnSuccess)
        return std::nullopt;
    std::optional<QByteArray> reply = readDataFromOpenedDevice(timeout);
    _ZAVIUSBCommunicator.closePipes();
    return reply;
}

std::optional<QByteArray> ZAVIUSBCommunicatorController::sendAndReadData(const QByteArray &data,
                                                                         double timeout)
{
    if (openDevice(kNoDeviceURI, QStringLiteral("! Can not open device. (Send And Read Data)")) !=
        kIOReturnSuccess)
        return std::nullopt;
    std::optional<QByteArray> reply;
    // The drain has to come before the write, or leftovers of an earlier exchange would be taken
    // for this reply. A failed drain skips the write and a failed write skips the read; in both
    // cases the reply stays nullopt and the pipes are still closed.
    if (readTrashDataFromOpenedDevice() == kIOReturnSuccess &&
        _ZAVIUSBCommunicator.writePipeWithBuffer(reinterpret_cast<const uint8_t *>(data.constData()),
                                                 uint32_t(data.size())) == kIOReturnSuccess)
        reply = readDataFromOpenedDevice(timeout);
    _ZAVIUSBCommunicator.closePipes();
    return reply;
}

IOReturn ZAVIUSBCommunicatorController::sendString(const QString &text)
{
    if (text.isNull() || !isASCII(text))
        return 1;
    return sendData(text.toLatin1());
}

std::optional<QString> ZAVIUSBCommunicatorController::readString(double timeout)
{
    const std::optional<QByteArray> data = readData(timeout);
    if (!data)
        return std::nullopt;
    // Latin-1 turns each byte into the character of the same value, so the ASCII test below finds
    // any byte of 0x80 or more.
    const QString text = QString::fromLatin1(*data);
    if (!isASCII(text))
        return std::nullopt;
    return text;
}

std::optional<QString> ZAVIUSBCommunicatorController::sendAndReadString(const QString &text, double timeout)
{
    if (text.isNull())
        return std::nullopt;
    const std::optional<QByteArray> reply = sendAndReadData(text.toUtf8(), timeout);
    if (!reply)
        return std::nullopt;
    return decodeUtf8(*reply);
}

// Reads one reply: waits up to `timeout` seconds for its first bytes, then reads on until the
// reply's closing form feed or a quiet gap, so a reply spread over several transfers or longer
// than one buffer arrives whole. A reply past kReplyMaxSize is refused.
std::optional<QByteArray> ZAVIUSBCommunicatorController::readDataFromOpenedDevice(double timeout)
{
    Clock &clock = Clock::current();
    const auto start = clock.now();
    const auto limit = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(timeout));
    auto lastData = start;
    QByteArray reply;
    QByteArray buffer(kReadDataBufferMaxSize, '\0');
    for (;;) {
        // Goes in as the capacity and comes back as the number of bytes read, so it must be reset
        // in each round; otherwise a short read would shrink the next one.
        uint32_t size = kReadDataBufferMaxSize;
        const IOReturn status =
            _ZAVIUSBCommunicator.readPipeToBuffer(reinterpret_cast<uint8_t *>(buffer.data()), size);
        if (status != kIOReturnSuccess) {
            qnLog(QStringLiteral(" ! Getting data is false. Error Code = %1, readSize = %2")
                      .arg(quint32(status), 0, 16)
                      .arg(size));
            return std::nullopt;
        }
        const auto now = clock.now();
        if (size > 0) {
            reply.append(buffer.constData(), size);
            lastData = now;
            // Tested before the form feed, so an oversized reply is refused even when it is
            // complete. Exactly 262144 bytes still pass.
            if (reply.size() > kReplyMaxSize) {
                qnLog(QStringLiteral("! Getting data is too long"));
                return std::nullopt;
            }
            // A form feed counts only as the very last byte received so far. The time limit runs
            // from the start, not from the first byte, and past it the bytes gathered so far are
            // returned as they are.
            if (reply.endsWith(kFormFeed) || now - start > limit)
                return reply;
            // While data flows the next read follows without a pause.
            continue;
        }
        // With the last bytes at 1000 ms, empty polls at 1100 and 1200 ms go on and the one at
        // 1300 ms returns the reply.
        if (!reply.isEmpty() && (now - lastData >= kQuietGap || now - start > limit))
            return reply;
        // Tested after a read, so even a timeout of 0 gives the device one chance to answer.
        if (reply.isEmpty() && now - start > limit) {
            qnLog(QStringLiteral("! Getting data is time out"));
            return std::nullopt;
        }
        clock.sleepFor(kPollInterval);
    }
}

// Discards what the device still has to send from earlier exchanges, for at most 5 seconds.
IOReturn ZAVIUSBCommunicatorController::readTrashDataFromOpenedDevice()
{
    Clock &clock = Clock::current();
    const auto start = clock.now();
    uint8_t buffer[kReadDataBufferMaxSize];
    for (;;) {
        uint32_t size = kReadDataBufferMaxSize;
        const IOReturn status = _ZAVIUSBCommunicator.readPipeToBuffer(buffer, size);
        // A failed read does not end the drain: it is logged and tried again until the time-out.
        // An empty read means that nothing stale is left.
        if (status != kIOReturnSuccess)
            qnLog(QStringLiteral("! Getting trash data is false"));
        else if (size == 0)
            return kIOReturnSuccess;
        if (clock.now() - start > kDrainTimeout) {
            qnLog(QStringLiteral("! Getting trash data is time out"));
            return status;
        }
        clock.sleepFor(kPollInterval);
    }
}

QString ZAVIUSBCommunicatorController::mDeviceURI() const
{
    std::lock_guard lock(mutex);
    return deviceURI;
}

void ZAVIUSBCommunicatorController::setMDeviceURI(const QString &uri)
{
    std::lock_guard lock(mutex);
    deviceURI = uri;
}

QString ZAVIUSBCommunicatorController::mModelName() const
{
    std::lock_guard lock(mutex);
    return modelName;
}
