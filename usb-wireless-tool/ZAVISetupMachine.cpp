/*
 * Drives the device's wireless set-up through framed PJL commands. A scan is one request followed
 * by reads of its result, whose text is gathered over several rounds and parsed at the end. A
 * setting goes from settingInfoToArray, which turns the model into key and value entries, through
 * makeSettingPJLCommand, which checks the values and places the lines, to the device; then its
 * status is polled. The setting model is shared with the caller, and a failed round may change its
 * encryption or authentication for the next one.
 */
#include "ZAVISetupMachine.h"

#include "Clock.h"
#include "ZAVIPJLCommands.h"
#include "ZAVITranslate.h"

#include <QRegularExpression>
#include <chrono>

using namespace std::chrono_literals;
using namespace ZAVIPJL;

namespace {

constexpr double kReplyTimeout = 5.0;
constexpr auto kScanWait = 20s;
constexpr int kScanAttempts = 5;
constexpr auto kStatusWait = 15s;
constexpr int kStatusPolls = 12;

// Hex-dash objects longer than 32 bytes go in two halves.
constexpr int kSplitHexDigits = 64;

// Adds `key` with the hex-dash of `text`, or its ".0" and ".1" halves when it is too long for one
// object.
void appendHexDash(ZAVISettingList &list, const QString &key, const QString &text)
{
    // A 33-byte text has 66 digits: 64 go in ".0", closed by "=", and the other two in ".1" behind
    // "=-". Exactly 64 digits still go whole under the plain key.
    const QString digits = ZAVITranslate::getDecodedString(text);
    if (digits.size() <= kSplitHexDigits) {
        list.append({key, ZAVITranslate::dividingString(digits)});
        return;
    }
    list.append(
        {key + QStringLiteral(".0"), ZAVITranslate::dividingString(digits.left(kSplitHexDigits)) + "="});
    list.append(
        {key + QStringLiteral(".1"), "=-" + ZAVITranslate::dividingString(digits.mid(kSplitHexDigits))});
}

// The authentication number picks the objects. 1 with an encryption other than 2 gets none, nor
// does a number outside the branches.
void appendKeyObjects(ZAVISettingList &list, const ZAVIUserSettings &u)
{
    const int auth = u.authentication();
    if ((auth == 1 && u.encryption() == 2) || auth == 2) {
        list.append({QStringLiteral("458885"), 1});
        list.append({QStringLiteral("458887.1"), u.wepKeySize()});
        list.append({QStringLiteral("458888.1"), u.wepKeyType()});
        // With key type 1 the network key already is hex digits and is only divided; otherwise its
        // characters are encoded.
        list.append({QStringLiteral("458889.1"), u.wepKeyType() == 1
                                                     ? ZAVITranslate::dividingString(u.networkKey())
                                                     : ZAVITranslate::hexDash(u.networkKey())});
    } else if (auth == 3 || auth == 12 || auth == 18 || auth == 19) {
        appendHexDash(list, QStringLiteral("458890"), u.networkKey());
    } else if (auth == 7) {
        appendHexDash(list, QStringLiteral("459377"), u.userID());
        list.append({QStringLiteral("459378"), ZAVITranslate::hexDash(u.userKey())});
    } else if (auth == 13 || auth == 15 || auth == 16 || auth == 17) {
        appendHexDash(list, QStringLiteral("459377"), u.userID());
        if (auth == 17) {
            list.append({QStringLiteral("459340"), u.clientCerIndex()});
        } else {
            list.append({QStringLiteral("459378"), ZAVITranslate::hexDash(u.userKey())});
            list.append({QStringLiteral("459337"), u.innerAuthentication()});
        }
        list.append({QStringLiteral("459339"), u.serverCertificate()});
        if (u.serverCertificate() == 2)
            appendHexDash(list, QStringLiteral("459338"), u.serverID());
    }
}

// Every value is checked against the form its object takes, so no quote, line end, escape or
// NUL reaches a PJL line. The typed WEP digits and the MAC address echoed from the scan are the
// raw values; every other text is a hex-dash or address encoding made here.
bool isValueOfItsForm(const ZAVISettingEntry &entry)
{
    // Numbers pass by type alone, and only as int: another numeric type in an entry would refuse
    // the whole setting.
    if (entry.value.typeId() != QMetaType::QString)
        return entry.value.typeId() == QMetaType::Int;
    static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-]?[0-9A-Fa-f]{2}){5}$"));
    static const QRegularExpression hexPairs(
        QStringLiteral("^(0x[0-9A-Fa-f]{2}|[0-9A-Fa-f]{1,2}(-[0-9A-Fa-f]{1,2})*)$"));
    // Every part is optional, so an empty text passes here, unlike for addresses, the MAC and the
    // WEP digits. The "=" marks are those of split halves.
    static const QRegularExpression encoded(QStringLiteral("^(=-)?[0-9A-Fa-fx-]*=?$"));
    // Four upper-case pairs, such as C0-A8-00-01 for 192.168.0.1.
    static const QRegularExpression address(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){3}$"));
    static const QStringList addressKeys{QStringLiteral("458967.2"), QStringLiteral("458968.2"),
                                         QStringLiteral("458969.2")};
    const QString value = entry.value.toString();
    if (addressKeys.contains(entry.key))
        return address.match(value).hasMatch();
    if (entry.key == QLatin1String("458971.2"))
        return mac.match(value).hasMatch();
    if (entry.key == QLatin1String("458889.1"))
        return hexPairs.match(value).hasMatch();
    return encoded.match(value).hasMatch();
}

}   // namespace

ZAVISetupMachine::ZAVISetupMachine(const QString &modelName)
    : communicator(std::make_unique<ZAVIUSBCommunicatorController>(modelName))
{}

ZAVISetupMachine::ZAVISetupMachine(std::unique_ptr<ZAVIUSBCommunicatorController> communicator)
    : communicator(std::move(communicator))
{}

// The closing sequence follows at once, so commandLines must bring its own last line end.
QString ZAVISetupMachine::framed(const QString &commandLines)
{
    return kOpening + commandLines + kClosing;
}

std::optional<QVariantList> ZAVISetupMachine::getWirelessNetworkScanDataArray(int &status)
{
    // status is not set on this path, so a caller cannot read the cause from it.
    if (communicator->mDeviceURI().isEmpty() && !communicator->waitReadyAndSetDeviceURI())
        return std::nullopt;
    status = wirelessNetworkScan();
    if (status != kIOReturnSuccess)
        return std::nullopt;
    QString accumulated;
    for (int attempt = 0; attempt < kScanAttempts; ++attempt) {
        Clock::current().sleepFor(kScanWait);
        const std::optional<QString> text = getWirelessNetworkScan();
        if (!text)
            return std::nullopt;
        // -1 means ask again after the next wait; any other count below 1 ends the scan without a
        // result.
        const int count = scanCountOfText(*text);
        if (count == -1)
            continue;
        if (count < 1)
            return std::nullopt;
        accumulated += *text;
        // A full text splits into two pieces more than its count, so 3 networks make 5. A shorter
        // one is kept and the next round adds to it, up to five rounds of 20 seconds.
        if (text->split(kLineEnd).size() == qsizetype(count) + 2)
            break;
    }
    // Text that yields no list becomes an empty list; nullopt stays for a missing URI, a failed
    // exchange or a bad count.
    return strResultToArrResult(accumulated).value_or(QVariantList());
}

IOReturn ZAVISetupMachine::wirelessNetworkScan()
{
    return communicator->sendString(framed(kScanRequest));
}

std::optional<QString> ZAVISetupMachine::getWirelessNetworkScan()
{
    const std::optional<QString> reply = communicator->sendAndReadString(framed(kScanResult), kReplyTimeout);
    if (!reply || reply->isEmpty())
        return std::nullopt;
    return pickupResponseWithPJLCommand(kScanResult, withoutFormFeed(*reply));
}

IOReturn ZAVISetupMachine::sendSettingCommand(const QString &commandLines)
{
    return communicator->sendString(framed(commandLines));
}

std::optional<QString> ZAVISetupMachine::getSettingResult()
{
    return settingResultFromReply(communicator->sendAndReadString(framed(kSettingStatus), kReplyTimeout));
}

int ZAVISetupMachine::getWlanReportCodeCommand()
{
    return reportCodeFromReply(communicator->sendAndReadString(framed(kReportCode), kReplyTimeout));
}

IOReturn ZAVISetupMachine::switchWirelessToWired()
{
    // Reverses the 1 and 0 that a setting gives 459138.2 and 459138.1.
    return communicator->sendString(framed(kBackToWired));
}

std::optional<QString> ZAVISetupMachine::wirelessOptionAvailable()
{
    return wirelessOptionFromReply(communicator->sendAndReadString(framed(kWirelessOption), kReplyTimeout));
}

// Tries the setting and falls back at most twice: mixed mode goes to encryption 3, then
// authentication 1 to 2. Each fallback clears its own condition, so the loop ends after three
// rounds at most, or 540 seconds of waits. Returns 0 once applied, kCommunicationFailure when an
// exchange fails or a value has the wrong form, and otherwise the report code. The changed values
// stay in the caller's setting.
int ZAVISetupMachine::setAndGetStatusWirelessNetworkSetting(ZAVISettingInfo &setting)
{
    ZAVIUserSettings &u = setting.userSettings();
    for (;;) {
        const std::optional<QString> lines = makeSettingPJLCommand(settingInfoToArray(setting));
        if (!lines || sendSettingCommand(*lines) != kIOReturnSuccess)
            return kCommunicationFailure;
        bool failed = false;
        for (int poll = 0; poll < kStatusPolls && !failed; ++poll) {
            Clock::current().sleepFor(kStatusWait);
            const std::optional<QString> status = getSettingResult();
            if (!status || status->isEmpty())
                return kCommunicationFailure;
            // The last character tells: 1 is applied, 0 is still pending, and anything else ends
            // the polling early. Twelve pending answers, 180 seconds, lead to the fallback as
            // well.
            const QChar state = status->back();
            if (state == QLatin1Char('1'))
                return 0;
            failed = state != QLatin1Char('0');
        }
        if (u.isEncMixedMode()) {
            u.setEncryption(3);
            u.setIsEncMixedMode(false);
        } else if (u.authentication() == 1) {
            u.setAuthentication(2);
            u.setIsEncMixedMode(false);
        } else {
            break;
        }
    }
    int code = getWlanReportCodeCommand();
    // The setting failed, so a report of "no error" is no answer the tool can pass on as applied.
    if (code == 0)
        code = kMalformedReportCode;
    // Without advanced mode the device goes back to wired after a failure. That send's own result
    // is dropped, so the report code reaches the caller.
    if (code != kCommunicationFailure && !setting.isAdvanced())
        switchWirelessToWired();
    return code;
}

ZAVISettingList ZAVISetupMachine::settingInfoToArray(const ZAVISettingInfo &setting)
{
    const ZAVIUserSettings &u = setting.userSettings();
    ZAVISettingList list{
        {QStringLiteral("458867"), 0},
        {QStringLiteral("459138.2"), 1},
        {QStringLiteral("459138.1"), 0},
        {QStringLiteral("458876"), u.wlanMode()},
        {QStringLiteral("458877"), ZAVITranslate::hexDash(u.ssid())},
        {QStringLiteral("458878"), u.wlanCommMode()},
    };
    if (u.wlanCommMode() == 2 && u.channel() != 0)
        list.append({QStringLiteral("458879"), u.channel()});
    list.append({QStringLiteral("458881"), u.authentication()});
    list.append({QStringLiteral("458880"), u.encryption()});
    appendKeyObjects(list, u);
    list.append({QStringLiteral("458970.2"), u.isStaticIP() ? 7 : 0});
    if (u.isStaticIP()) {
        // An address that is no dotted quad stays empty, and the setting is refused.
        const auto address = [](const QString &dotted) {
            return ZAVITranslate::stringIPToHexFormatString(dotted).value_or(QString());
        };
        list.append({QStringLiteral("458967.2"), address(u.IPAddress())});
        list.append({QStringLiteral("458968.2"), address(u.subnetMask())});
        list.append({QStringLiteral("458969.2"), address(u.gateway())});
    }
    list.append({QStringLiteral("458971.2"), setting.deviceInfo().macAddress()});
    list.append({QStringLiteral("458865"), setting.isSimpleWiz() ? 12 : 1});
    return list;
}

// Writes one line for each entry, such as @PJL DEFAULT OBJQNNET="458881:3". The order is 458867,
// the ordinary entries as listed, the split halves, then 458865. One value of the wrong form
// refuses the whole list, so no partial setting is sent.
std::optional<QString> ZAVISetupMachine::makeSettingPJLCommand(const ZAVISettingList &list)
{
    static const QStringList heldBack{QStringLiteral("458890"), QStringLiteral("459338"),
                                      QStringLiteral("459377")};
    const auto line = [](const ZAVISettingEntry &entry) {
        return QStringLiteral("%1\"%2:%3\"\r\n").arg(kWrite, entry.key, entry.value.toString());
    };
    QString first, ordinary, last;
    QMap<QString, QString> halves;
    for (const ZAVISettingEntry &entry : list) {
        if (!isValueOfItsForm(entry))
            return std::nullopt;
        const QString object = entry.key.section(QLatin1Char('.'), 0, 0);
        // The suffix alone is not enough: 459138.1 ends in ".1" too but is an ordinary object, so
        // the object must be in heldBack as well.
        const bool half = entry.key.endsWith(QLatin1String(".0")) || entry.key.endsWith(QLatin1String(".1"));
        if (entry.key == QLatin1String("458867"))
            first = line(entry);
        else if (entry.key == QLatin1String("458865"))
            last = line(entry);
        else if (half && heldBack.contains(object))
            halves[entry.key] = line(entry);
        else
            ordinary += line(entry);
    }
    QString pairs;
    // The order of heldBack is the order of the pairs, and an object without halves adds nothing.
    for (const QString &object : heldBack)
        pairs += halves.value(object + ".0") + halves.value(object + ".1");
    return first + ordinary + pairs + last;
}
