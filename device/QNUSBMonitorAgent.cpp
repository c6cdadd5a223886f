/*
 * Exchanges PJL commands and replies with one USB printer through a controller that the agent
 * owns. Some methods open the device, do their transfers and close it again; those with
 * "OpenedDevice" in their names expect an open device and leave it open. Writes pass through
 * writeOpenedDevice, which first empties the input pipe, and reads meant for a caller pass through
 * readOpenedDevice. The replies are then parsed as a single quoted value, as blocks keyed by the
 * echoed command, or as key=value lines.
 */
#include "QNUSBMonitorAgent.h"

#include "Clock.h"

#include <chrono>
#include <vector>

namespace {

const QByteArray kPrefix = QByteArrayLiteral("\x1B%-12345X@PJL\r\n");
const QByteArray kUniversalExit = QByteArrayLiteral("\x1B%-12345X");
// Whole seconds, as the controller's read takes them.
constexpr uint32_t kNoData = 10, kCompletion = 35;
constexpr uint32_t kReplySize = 2048;
constexpr auto kBusyPause = std::chrono::milliseconds(300);

// The command size as callers count it: the text and its terminating zero.
qsizetype commandSize(const QByteArray &command)
{
    return command.size() + 1;
}

}   // namespace

// The controller must not be null: the methods use it without a check, and the factory below
// returns early when it has none.
QNUSBMonitorAgent::QNUSBMonitorAgent(std::unique_ptr<QNUSBDeviceController> controller)
    : mQNUSBDeviceController(std::move(controller))
{}

std::unique_ptr<QNUSBMonitorAgent> QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(const QString &deviceURI)
{
    if (deviceURI.isEmpty())
        return nullptr;
    QNMonitorAgent parser;
    const auto dictionary = parser.getDictWithDeviceURI(deviceURI);
    if (!dictionary)
        return nullptr;
    auto controller = QNUSBDeviceController::initWithDeviceURIDict(*dictionary);
    if (!controller)
        return nullptr;
    return std::unique_ptr<QNUSBMonitorAgent>(new QNUSBMonitorAgent(std::move(controller)));
}

// Puts the command between the PJL prefix and the universal exit and pads with zeros to
// commandSize + 26. A 28-byte command makes 15 + 28 + 9 = 52 bytes, the target is 29 + 26 = 55, so
// three zeros follow.
QByteArray QNUSBMonitorAgent::framedCommand(const QByteArray &command)
{
    QByteArray frame = kPrefix + command + kUniversalExit;
    frame.append(commandSize(command) + 26 - frame.size(), '\0');
    return frame;
}

// One full exchange: open, write, read, close. retBuffSize is the room on entry and the bytes read
// on return, and stays 0 on every failure, even if a failed read left some bytes in retBuff.
IOReturn QNUSBMonitorAgent::commDeviceBidirectional(const QByteArray &command, std::span<uint8_t> retBuff,
                                                    uint32_t &retBuffSize, uint32_t noDataTimeout,
                                                    uint32_t completionTimeout)
{
    Clock &clock = Clock::current();
    const auto start = clock.now();
    const uint32_t room = std::min<uint32_t>(retBuffSize, uint32_t(retBuff.size()));
    std::fill(retBuff.begin(), retBuff.end(), 0);
    retBuffSize = 0;
    QNUSBDeviceController &controller = *mQNUSBDeviceController;
    IOReturn status;
    // Only a printer held by another program is worth waiting for; any other open error is
    // returned at once. completionTimeout limits this wait by itself, and the write and read after
    // it get their time-outs in full.
    while ((status = controller.openUSBDevice()) == kIOReturnExclusiveAccess) {
        if (clock.now() - start > std::chrono::seconds(completionTimeout))
            return kIOReturnExclusiveAccess;
        clock.sleepFor(kBusyPause);
    }
    if (status != kIOReturnSuccess)
        return status;
    status = writeCommandOpenedDevice(command, noDataTimeout, completionTimeout, true);
    if (status != kIOReturnSuccess) {
        controller.closeUSBDevice();
        return status;
    }
    // The read works on a copy, so that a partial count from a failed read does not reach the
    // caller.
    uint32_t size = room;
    status = readOpenedDevice(retBuff.first(room), size, noDataTimeout, completionTimeout);
    controller.closeUSBDevice();
    if (status != kIOReturnSuccess)
        return status;
    retBuffSize = size;
    return kIOReturnSuccess;
}

// The command must include its CR LF, because the value is located by the command's length. For a
// 28-byte command echoed at 0 and followed by "ABC123" in quotes, start is 29, just past the
// opening quote, and the result is cut at the closing one.
std::optional<QByteArray> QNUSBMonitorAgent::oneLineValue(QByteArrayView reply, QByteArrayView command)
{
    const qsizetype echo = reply.indexOf(command);
    if (echo < 0)
        return std::nullopt;
    // Past the echoed line with its CR LF and one more byte: the opening quote of a quoted value.
    const qsizetype start = echo + (command.size() + 1) % 256;
    if (start > reply.size())
        return std::nullopt;
    const QByteArrayView rest = reply.sliced(start);
    const qsizetype lineFeed = rest.indexOf('\n');
    // A line without its line feed counts as cut short and gives no value.
    if (lineFeed < 0)
        return std::nullopt;
    const QByteArrayView line = rest.first(lineFeed);
    // The value ends at the closing quote, else at the CR, else at the line feed.
    qsizetype end = line.indexOf('"');
    if (end < 0)
        end = line.indexOf('\r');
    if (end < 0)
        end = lineFeed;
    return line.first(end).toByteArray();
}

// An exchange error is passed on with retBuffer untouched. A missing value, or one that does not
// fit, returns 1 with retBuffer all zeros.
IOReturn QNUSBMonitorAgent::getPJLOneLineResponse(const QByteArray &command, std::span<char> retBuffer)
{
    std::vector<uint8_t> reply(kReplySize);   // one buffer per call: exchanges may overlap
    uint32_t size = kReplySize;
    const IOReturn status = commDeviceBidirectional(command, reply, size, kNoData, kCompletion);
    if (status != kIOReturnSuccess)
        return status;
    const auto value =
        oneLineValue(QByteArrayView(reinterpret_cast<const char *>(reply.data()), size), command);
    std::fill(retBuffer.begin(), retBuffer.end(), '\0');
    // The extra byte keeps room for the terminating zero that the fill above provides: a 6-byte
    // value needs 7.
    if (!value || size_t(value->size()) + 1 > retBuffer.size())
        return 1;
    std::copy(value->begin(), value->end(), retBuffer.begin());
    return kIOReturnSuccess;
}

// An empty serial number is treated like a failed query. The buffer is as large as the whole
// reply, so a value found in it always fits.
std::optional<QString> QNUSBMonitorAgent::getSerialNumberFromDevice()
{
    std::vector<char> value(kReplySize);
    if (getPJLOneLineResponse(QByteArrayLiteral("@PJL DINQUIRE SERIALNUMPRN\r\n"), value) !=
            kIOReturnSuccess ||
        value[0] == '\0')
        return std::nullopt;
    return QString::fromUtf8(value.data());
}

// Sends one command and reads no answer. Unlike commDeviceBidirectional, it does not wait for a
// busy printer but returns the open error at once.
IOReturn QNUSBMonitorAgent::sendPJLCommandWithCommand(const QByteArray &command)
{
    clearCancelSendPJLCommand();
    if (command.isEmpty())
        return -1;
    return writePJLCommand({command}, kNoData, kCompletion);
}

// Writes 4096 zero bytes and then the command, both within one open session. If the zeros cannot
// be written, the command is not sent.
IOReturn QNUSBMonitorAgent::sendNullBufferAndPJLCommandWithCommand(const QByteArray &command)
{
    clearCancelSendPJLCommand();
    if (command.isEmpty())
        return -1;
    QNUSBDeviceController &controller = *mQNUSBDeviceController;
    IOReturn status = controller.openUSBDevice();
    if (status != kIOReturnSuccess)
        return status;
    status = writeOpenedDevice(QByteArray(4096, '\0'), kNoData, kCompletion);
    if (status == kIOReturnSuccess) {
        // This frame has the universal exit on both sides and no "@PJL" line, hence 20 and not 26:
        // for 28 bytes, 9 + 28 + 9 = 46 is padded to 49.
        QByteArray frame = kUniversalExit + command + kUniversalExit;
        frame.append(commandSize(command) + 20 - frame.size(), '\0');
        status = writeOpenedDevice(frame, kNoData, kCompletion);
    }
    controller.closeUSBDevice();
    return status;
}

// Sends all the commands within one open session and stops at the first that fails, returning its
// status. An empty list still opens and closes the device.
IOReturn QNUSBMonitorAgent::writePJLCommand(const QList<QByteArray> &commands, uint32_t noDataTimeout,
                                            uint32_t completionTimeout)
{
    QNUSBDeviceController &controller = *mQNUSBDeviceController;
    IOReturn status = controller.openUSBDevice();
    if (status != kIOReturnSuccess)
        return status;
    for (const QByteArray &command : commands) {
        status = writeCommandOpenedDevice(command, noDataTimeout, completionTimeout, true);
        if (status != kIOReturnSuccess)
            break;
    }
    controller.closeUSBDevice();
    return status;
}

// Reads what the printer has to say without sending a command, and records in mConnectionStatus
// whether it could be reached: 0 if so, 1 if not.
IOReturn QNUSBMonitorAgent::commDeviceAcquire(std::span<uint8_t> retBuff, uint32_t &retBuffSize,
                                              uint32_t noDataTimeout, uint32_t completionTimeout)
{
    const uint32_t room = std::min<uint32_t>(retBuffSize, uint32_t(retBuff.size()));
    std::fill(retBuff.begin(), retBuff.end(), 0);
    retBuffSize = 0;
    QNUSBDeviceController &controller = *mQNUSBDeviceController;
    const IOReturn opened = controller.openUSBDevice();
    // A printer held by another program is still connected, so this is a success with zero bytes.
    if (opened == kIOReturnExclusiveAccess) {
        mConnectionStatus = 0;
        return kIOReturnSuccess;
    }
    if (opened != kIOReturnSuccess) {
        mConnectionStatus = 1;
        return opened;
    }
    mConnectionStatus = 0;
    uint32_t size = room;
    // A failure here leaves mConnectionStatus at 0, since the device did open.
    const IOReturn status = readOpenedDevice(retBuff.first(room), size, noDataTimeout, completionTimeout);
    controller.closeUSBDevice();
    if (status != kIOReturnSuccess)
        return status;
    retBuffSize = size;
    return kIOReturnSuccess;
}

// Returns 1 when the device is not open and valid. It does not close the device on failure; that
// is left to the caller.
IOReturn QNUSBMonitorAgent::readOpenedDevice(std::span<uint8_t> retBuff, uint32_t &retBuffSize,
                                             uint32_t noDataTimeout, uint32_t completionTimeout)
{
    const uint32_t room = std::min<uint32_t>(retBuffSize, uint32_t(retBuff.size()));
    std::fill(retBuff.begin(), retBuff.end(), 0);
    retBuffSize = 0;
    if (!mQNUSBDeviceController->deviceIsValid())
        return 1;
    uint32_t size = room;
    const IOReturn status =
        mQNUSBDeviceController->readPipeToBuffer(retBuff.data(), size, noDataTimeout, completionTimeout);
    if (status != kIOReturnSuccess)
        return status;
    retBuffSize = std::min(size, room);
    return kIOReturnSuccess;
}

IOReturn QNUSBMonitorAgent::writeOpenedDevice(QByteArrayView buffer, uint32_t noDataTimeout,
                                              uint32_t completionTimeout)
{
    if (buffer.isEmpty() || !mQNUSBDeviceController->deviceIsValid())
        return 1;
    // Reads away what is left of an earlier reply, up to 2048 bytes, so that it is not taken for
    // the answer to this write. The result is ignored because having nothing to read is the normal
    // case.
    std::vector<uint8_t> drain(kReplySize);
    uint32_t drained = kReplySize;
    mQNUSBDeviceController->readPipeToBuffer(drain.data(), drained, 0, kCompletion);
    return mQNUSBDeviceController->writePipeWithBuffer(reinterpret_cast<const uint8_t *>(buffer.data()),
                                                       uint32_t(buffer.size()), noDataTimeout,
                                                       completionTimeout);
}

IOReturn QNUSBMonitorAgent::writeCommandOpenedDevice(const QByteArray &command, uint32_t noDataTimeout,
                                                     uint32_t completionTimeout, bool setPreSuffixFlg)
{
    // Checked before framing, because the frame of an empty command is not empty and would pass
    // the check in writeOpenedDevice.
    if (command.isEmpty())
        return 1;
    return writeOpenedDevice(setPreSuffixFlg ? framedCommand(command) : command, noDataTimeout,
                             completionTimeout);
}

// Blocks end with CR LF and a form feed; the first line of each is the key, the others its values.
// The text after the last form feed is empty and is skipped, as is a key without values. When a
// key repeats, the later block replaces the earlier.
QVariantMap QNUSBMonitorAgent::tableFromReply(QByteArrayView reply)
{
    QVariantMap table;
    // Latin-1 turns each byte into one character, so no reply fails to decode, and the keys match
    // those valuesOfFirstLine builds the same way.
    const QString text = QString::fromLatin1(reply.data(), reply.size());
    for (const QString &block : text.split(QStringLiteral("\r\n\f"))) {
        QStringList lines = block.split(QStringLiteral("\r\n"));
        const QString key = lines.takeFirst();
        if (!key.isEmpty() && !lines.isEmpty())
            table.insert(key, lines);
    }
    return table;
}

// Needs an open device. A failed write, a failed read and a reply without usable blocks all give
// nullopt, so a returned table has at least one entry.
std::optional<QVariantMap>
QNUSBMonitorAgent::getDataFromOpenedDeviceWithParamPJLCommand(const QByteArray &command)
{
    if (writeCommandOpenedDevice(command, kNoData, kCompletion, true) != kIOReturnSuccess)
        return std::nullopt;
    std::vector<uint8_t> reply(kReplySize);
    uint32_t size = kReplySize;
    if (readOpenedDevice(reply, size, kNoData, kCompletion) != kIOReturnSuccess)
        return std::nullopt;
    const QVariantMap table =
        tableFromReply(QByteArrayView(reinterpret_cast<const char *>(reply.data()), size));
    if (table.isEmpty())
        return std::nullopt;
    return table;
}

// The printer's echo of the command is the key of its block, so the command's first line, without
// CR LF, finds the values. Further lines of the command are not looked at.
std::optional<QStringList> QNUSBMonitorAgent::valuesOfFirstLine(const QVariantMap &table,
                                                                const QByteArray &command) const
{
    const QString key = QString::fromLatin1(command).split(QStringLiteral("\r\n")).value(0);
    if (!table.contains(key))
        return std::nullopt;
    return table.value(key).toStringList();
}

// An entry with exactly two quotes splits into three pieces, the middle one being the word: "12"
// in quotes gives an empty piece, 12 and an empty piece. One entry of another form rejects the
// whole list.
std::optional<QStringList> QNUSBMonitorAgent::removeDoubleQuotationFromArray(const QStringList &entries)
{
    if (entries.isEmpty())
        return std::nullopt;
    QStringList words;
    for (const QString &entry : entries) {
        const QStringList pieces = entry.split(QLatin1Char('"'));
        if (pieces.size() != 3)
            return std::nullopt;
        words.append(pieces.at(1));
    }
    return words;
}

std::optional<qint64>
QNUSBMonitorAgent::getNumberFromOpenedDeviceWithParamPJLCommand(const QByteArray &command)
{
    const auto table = getDataFromOpenedDeviceWithParamPJLCommand(command);
    if (!table)
        return std::nullopt;
    const auto values = valuesOfFirstLine(*table, command);
    const auto words = values ? removeDoubleQuotationFromArray(*values) : std::nullopt;
    // Exactly one value is expected; a block with more lines is not read as a number.
    if (!words || words->size() != 1)
        return std::nullopt;
    // The leading integer of the word, 0 when it has none.
    const QString word = words->first().trimmed();
    // Skips one sign, then takes digits up to 19 characters in all: "+12abc" stops at 3 and gives
    // 12. A number too large for 64 bits converts to 0.
    qsizetype end = word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('+')) ? 1 : 0;
    while (end < word.size() && word.at(end).isDigit() && end < 19)
        ++end;
    return word.left(end).toLongLong();
}

// Asks for tableCount numbered entries in a single frame. Header "T", a CR LF footer and a count
// of 2 send T0 and T1 on separate lines. All the answers must fit into one reply of 2048 bytes.
std::optional<QStringList> QNUSBMonitorAgent::getDataFromOpenedDeviceWithPJLHeader(const QString &header,
                                                                                   const QString &footer,
                                                                                   int tableCount)
{
    if (tableCount < 1)
        return std::nullopt;
    QList<QByteArray> commands;
    QByteArray all;
    for (int index = 0; index < tableCount; ++index) {
        commands.append(QStringLiteral("%1%2%3").arg(header).arg(index).arg(footer).toLatin1());
        all += commands.back();
    }
    const auto table = getDataFromOpenedDeviceWithParamPJLCommand(all);
    if (!table)
        return std::nullopt;
    QStringList values;
    // Collected in the order of the commands, whatever order the printer answered in. A missing
    // answer adds nothing, and the total is checked below.
    for (const QByteArray &command : commands)
        values += valuesOfFirstLine(*table, command).value_or(QStringList());
    if (values.size() != tableCount)
        return std::nullopt;
    return values;
}

// Two exchanges on the same open device: tablePJLCommand asks how many entries there are, then the
// entries are fetched by index from 0.
std::optional<QStringList>
QNUSBMonitorAgent::getDataFromOpenedDeviceWithParamPJLHeader(const QString &header, const QString &footer,
                                                             const QByteArray &tablePJLCommand)
{
    const auto count = getNumberFromOpenedDeviceWithParamPJLCommand(tablePJLCommand);
    // The upper limit bounds the size of the command built from the count and keeps the conversion
    // to int exact.
    if (!count || *count < 1 || *count > 0xFFFF)
        return std::nullopt;
    return getDataFromOpenedDeviceWithPJLHeader(header, footer, int(*count));
}

// Reads key=value lines up to the first zero byte. A line with a leading tab, the key SIZE and the
// value "A4" in quotes gives SIZE and A4. Lines without an equals sign are skipped, and a repeated
// key keeps its last value.
std::optional<QVariantMap> QNUSBMonitorAgent::getConvertResponseToDictCommon(QByteArrayView reply)
{
    const qsizetype terminator = reply.indexOf('\0');
    const QString text = QString::fromUtf8(terminator < 0 ? reply : reply.first(terminator));
    QVariantMap result;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString key = line.left(equals);
        if (key.startsWith(QLatin1Char('\t')))
            key.remove(0, 1);
        // Split at the first equals sign, so the value may contain more of them.
        QString value = line.mid(equals + 1);
        // The size check keeps a value that is a lone quote, which both starts and ends with one,
        // from being cut.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (!key.isEmpty())
            result.insert(key, value);
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}
