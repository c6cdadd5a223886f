/*
 * Answers USB requests as a printer would, from a fixed configuration and some changing state:
 * alternate settings, halted endpoints and queued bytes. What bulkOut accepts goes to the PJL
 * responder; queueReply puts the reply into input or laterPieces, and bulkIn hands it out. A
 * SET_INTERFACE through control decides which endpoints the bulk calls accept. Public methods that
 * touch the changing state take the mutex, directly or through control, and the private helpers
 * don't, because it isn't recursive.
 */
#include "VirtualPrinter.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr uint8_t kStandardIn = 0x80, kStandardOut = 0x00, kEndpointOut = 0x02, kInterfaceOut = 0x01,
                  kClassInterfaceIn = 0xA1;
constexpr uint8_t kGetDescriptor = 6, kGetInterface = 0x0A, kSetInterface = 0x0B, kClearFeature = 1,
                  kGetDeviceID = 0;

void appendLE16(QByteArray &bytes, uint16_t value)
{
    // USB descriptors store 16-bit fields low byte first: 0x0200 is appended as 00 02.
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

}   // namespace

// Members are initialised in the order the class declares them, so configuration is ready before
// isHeld, shortWritesLeft and pjl read it, and pjl before input asks it for the first bytes.
VirtualPrinter::VirtualPrinter(VirtualPrinterConfig config, Report report)
    : configuration(std::move(config)), isHeld(configuration.held),
      shortWritesLeft(configuration.shortWrites),
      pjl(configuration.pjl,
          [this, report = std::move(report)](const QString &line) {
              // A line reported while bulkOut feeds the responder arrives with the mutex held, so
              // the report function must not call reports() or another locking method of this
              // printer.
              reported.append(configuration.name + QLatin1String(": ") + line);
              if (report)
                  report(reported.last());
          }),
      input(pjl.initialInput())
{
    // Other interfaces get no entry here, and a missing entry counts as setting 0.
    alternates[0] = configuration.initialAlternate;
    // A stalled bulk pipe stays stalled until the host clears it.
    for (const UsbInterfaceInfo &interface : configuration.interfaces)
        for (const UsbEndpointInfo &endpoint : interface.endpoints)
            if (endpoint.transferType == 2 && stalls(endpoint.address & 0x80 ? "BULK_IN" : "BULK_OUT"))
                halted.insert(endpoint.address);
}

bool VirtualPrinter::stalls(const char *request) const
{
    return configuration.stalledRequests.contains(QLatin1String(request));
}

QByteArray VirtualPrinter::deviceDescriptor() const
{
    // Index 0 in the descriptor means "no such string", so an empty text yields 0 unless
    // rawStrings supplies that descriptor.
    const auto index = [&](uint8_t number, const QString &text) -> uint8_t {
        return text.isEmpty() && !configuration.rawStrings.contains(number) ? 0 : number;
    };
    QByteArray d;
    d.append(char(18)).append(char(1));
    appendLE16(d, 0x0200);
    d.append(char(0)).append(char(0)).append(char(0)).append(char(64));
    appendLE16(d, configuration.vendorID);
    appendLE16(d, configuration.productID);
    appendLE16(d, 0x0100);
    d.append(char(index(1, configuration.manufacturer)));
    d.append(char(index(2, configuration.product)));
    // A configured serialIndex wins even when there is no serial, so the descriptor can name a
    // string that stringDescriptor then refuses.
    d.append(char(configuration.serialIndex.value_or(index(3, configuration.serial))));
    d.append(char(1));
    return d;
}

std::optional<QByteArray> VirtualPrinter::stringDescriptor(uint8_t index) const
{
    // Looked up first, so a raw entry replaces the built string of the same index, including the
    // language list at index 0.
    if (configuration.rawStrings.contains(index))
        return configuration.rawStrings.value(index);
    if (index == 0)
        return QByteArray("\x04\x03\x09\x04", 4);
    QString text;
    if (index == 1)
        text = configuration.manufacturer;
    else if (index == 2)
        text = configuration.product;
    else if (index == 3)
        text = configuration.serial;
    if (text.isEmpty())
        return std::nullopt;
    // The length must fit one byte: 126 UTF-16 units give 2 + 2 * 126 = 254, while 127 would give
    // 256 and wrap to 0.
    text.truncate(126);
    QByteArray d;
    d.append(char(2 + 2 * text.size())).append(char(3));
    for (const QChar c : text)
        appendLE16(d, c.unicode());
    return d;
}

QByteArray VirtualPrinter::deviceID() const
{
    // The length field counts its own two bytes and is sent high byte first: a 20-byte ID gives
    // 22, sent as 00 16.
    const uint16_t length =
        configuration.deviceIDLength.value_or(uint16_t(configuration.deviceID.size() + 2));
    QByteArray reply(2, '\0');
    qToBigEndian<uint16_t>(length, reply.data());
    return reply + configuration.deviceID;
}

IOReturn VirtualPrinter::control(const UsbControlRequest &request, uint16_t length, QByteArray &data)
{
    std::lock_guard lock(mutex);
    std::optional<QByteArray> reply;
    if (request.requestType == kStandardIn && request.request == kGetDescriptor) {
        // The high byte of value is the descriptor type and the low byte its index, so 0x0302 asks
        // for string 2.
        const uint8_t type = request.value >> 8;
        if (type == 1)
            reply = deviceDescriptor();
        else if (type == 3)
            reply = stringDescriptor(request.value & 0xFF);
    } else if (request.requestType == (kStandardIn | kInterfaceOut) && request.request == kGetInterface) {
        if (!stalls("GET_INTERFACE"))
            reply = QByteArray(1, char(alternates[uint8_t(request.index)]));
    } else if (request.requestType == kInterfaceOut && request.request == kSetInterface) {
        if (stalls("SET_INTERFACE"))
            return kIOUSBPipeStalled;
        const uint8_t number = uint8_t(request.index), alternate = uint8_t(request.value);
        // An unknown pair stalls and leaves the current setting alone; storing it would leave the
        // interface without an active endpoint.
        const bool exists =
            std::any_of(configuration.interfaces.begin(), configuration.interfaces.end(), [&](const auto &i) {
                return i.interfaceNumber == number && i.alternateSetting == alternate;
            });
        if (!exists)
            return kIOUSBPipeStalled;
        alternates[number] = alternate;
        data.clear();
        return kIOReturnSuccess;
    } else if (request.requestType == kEndpointOut && request.request == kClearFeature &&
               request.value == 0) {
        // Feature 0 is the endpoint halt and index carries the endpoint address, so this does the
        // same as clearHalt.
        halted.erase(uint8_t(request.index));
        data.clear();
        return kIOReturnSuccess;
    } else if (request.requestType == kStandardOut) {
        data.clear();
        return kIOReturnSuccess;   // SET_CONFIGURATION and the like are accepted as they are
    } else if (request.requestType == kClassInterfaceIn && request.request == kGetDeviceID) {
        if (!stalls("GET_DEVICE_ID"))
            reply = deviceID();
    }
    // Unknown requests, configured stalls and absent strings all arrive here without a reply.
    if (!reply)
        return kIOUSBPipeStalled;
    // A short length is no error: asking for 8 bytes of the 18-byte device descriptor returns its
    // first 8.
    data = reply->left(length);
    return kIOReturnSuccess;
}

IOReturn VirtualPrinter::setAlternateSetting(uint8_t interfaceNumber, uint8_t alternateSetting)
{
    // Going through control applies the same stall and existence checks. control takes the mutex,
    // so locking here as well would deadlock.
    QByteArray none;
    return control({kInterfaceOut, kSetInterface, alternateSetting, interfaceNumber}, 0, none);
}

uint8_t VirtualPrinter::alternateSetting(uint8_t interfaceNumber) const
{
    std::lock_guard lock(mutex);
    const auto found = alternates.find(interfaceNumber);
    return found == alternates.end() ? 0 : found->second;
}

bool VirtualPrinter::endpointActive(uint8_t endpoint) const
{
    return std::any_of(
        configuration.interfaces.begin(), configuration.interfaces.end(), [&](const UsbInterfaceInfo &i) {
            // Only the endpoints of an interface's current setting count; the same address under
            // another setting is ignored.
            const auto current = alternates.find(i.interfaceNumber);
            if (i.alternateSetting != (current == alternates.end() ? 0 : current->second))
                return false;
            return std::any_of(i.endpoints.begin(), i.endpoints.end(), [&](const UsbEndpointInfo &e) {
                return e.address == endpoint && e.transferType == 2;
            });
        });
}

IOReturn VirtualPrinter::bulkOut(uint8_t endpoint, QByteArrayView data, uint32_t &accepted)
{
    std::lock_guard lock(mutex);
    accepted = 0;
    if ((endpoint & 0x80) || !endpointActive(endpoint))
        return kIOReturnBadArgument;
    if (halted.count(endpoint))
        return kIOUSBPipeStalled;
    IOReturn status = kIOReturnSuccess;
    // A short write still delivers what it accepts. With shortWriteBytes at 64, a 512-byte write
    // reports a time-out and accepted = 64, and the host has to go on from byte 64, or the printer
    // sees the first bytes twice.
    if (shortWritesLeft > 0) {
        --shortWritesLeft;
        data = data.first(std::min<qsizetype>(data.size(), configuration.shortWriteBytes));
        status = kIOReturnTimeout;
    }
    accepted = uint32_t(data.size());
    output.append(data.data(), data.size());
    queueReply(pjl.feed(data));
    return status;
}

// A wireless printer may send a reply in pieces, with reads that find nothing in between.
void VirtualPrinter::queueReply(const QByteArray &reply)
{
    const uint32_t pieceBytes = configuration.pjl.wireless ? configuration.pjl.wireless->pieceBytes : 0;
    if (pieceBytes == 0 || uint32_t(reply.size()) <= pieceBytes) {
        // While pieces of an earlier reply wait, a short reply has to queue behind them, or it
        // would overtake them.
        if (laterPieces.empty())
            input.append(reply);
        else if (!reply.isEmpty())
            laterPieces.push_back(reply);
        return;
    }
    // With pieceBytes at 64, a reply of 150 bytes becomes pieces of 64, 64 and 22.
    for (qsizetype at = 0; at < reply.size(); at += pieceBytes)
        laterPieces.push_back(reply.mid(at, pieceBytes));
    // The oldest piece becomes readable at once and the gap applies before the next one. If input
    // still holds bytes, bulkIn fetches the piece later.
    if (input.isEmpty()) {
        input = laterPieces.front();
        laterPieces.pop_front();
        gapReadsLeft = configuration.pjl.wireless->gapReads;
    }
}

IOReturn VirtualPrinter::bulkIn(uint8_t endpoint, uint32_t length, QByteArray &data)
{
    std::lock_guard lock(mutex);
    data.clear();
    if (!(endpoint & 0x80) || !endpointActive(endpoint))
        return kIOReturnBadArgument;
    if (halted.count(endpoint))
        return kIOUSBPipeStalled;
    if (input.isEmpty() && !laterPieces.empty()) {
        // An empty read still succeeds. With gapReads at 2, the two reads after a drained piece
        // return nothing and the third returns the next piece.
        if (gapReadsLeft > 0) {
            --gapReadsLeft;
            return kIOReturnSuccess;
        }
        input = laterPieces.front();
        laterPieces.pop_front();
        // Pieces are queued only when wireless is set, so it needs no check here.
        gapReadsLeft = configuration.pjl.wireless->gapReads;
    }
    uint32_t count = std::min<uint32_t>(length, uint32_t(input.size()));
    if (configuration.bulkInChunk > 0)
        count = std::min(count, configuration.bulkInChunk);
    // What the caller's length or bulkInChunk cuts off stays in input for the next read.
    data = input.left(count);
    input.remove(0, count);
    return kIOReturnSuccess;
}

IOReturn VirtualPrinter::clearHalt(uint8_t endpoint)
{
    std::lock_guard lock(mutex);
    // A configured bulk stall halts the pipe only at construction, so once cleared here it stays
    // usable.
    halted.erase(endpoint);
    return kIOReturnSuccess;
}

bool VirtualPrinter::held() const
{
    std::lock_guard lock(mutex);
    return isHeld;
}

void VirtualPrinter::setHeld(bool held)
{
    std::lock_guard lock(mutex);
    // The transfers in this class don't look at this flag; a caller that should respect it has to
    // ask held().
    isHeld = held;
}

void VirtualPrinter::queueInput(QByteArrayView bytes)
{
    std::lock_guard lock(mutex);
    // Lands behind the bytes already in input but ahead of laterPieces, which bulkIn turns to only
    // when input is empty.
    input.append(bytes.data(), bytes.size());
}

QByteArray VirtualPrinter::receivedOutput() const
{
    std::lock_guard lock(mutex);
    return output;
}

QStringList VirtualPrinter::reports() const
{
    std::lock_guard lock(mutex);
    return reported;
}
