#include "ZAVISetupMachine.h"

#include "Clock.h"
#include "ZAVITranslate.h"

#include <QRegularExpression>
#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString kOpening = QStringLiteral("\x1B%-12345X@PJL\r\n");
const QString kClosing = QStringLiteral("\x1B%-12345X");
const QString kWrite = QStringLiteral("@PJL DEFAULT OBJQNNET=");
const QString kInquire = QStringLiteral("@PJL INQUIRE OBJQNNET\r\n");
const QString kScanRequest = QStringLiteral("@PJL DEFAULT OBJQNNET=\"458845:31-3a\"\r\n");
const QString kScanResult = QStringLiteral("@PJL INFO AVAILABLEWLAN\r\n");
const QString kSettingStatus = QStringLiteral("@PJL DEFAULT OBJQNNET=\"458867\"\r\n") + kInquire;
const QString kReportCode = QStringLiteral("@PJL DEFAULT OBJQNNET=\"459619\"\r\n") + kInquire;
const QString kBackToWired =
    QStringLiteral("@PJL DEFAULT OBJQNNET=\"459138.2:0\"\r\n@PJL DEFAULT OBJQNNET=\"459138.1:1\"\r\n");
const QString kWirelessOption = QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n");
const QString kLineEnd = QStringLiteral("\r\n");

constexpr double kReplyTimeout = 5.0;
constexpr auto kScanWait = 20s;
constexpr int kScanAttempts = 5;
constexpr auto kStatusWait = 15s;
constexpr int kStatusPolls = 12;
constexpr int kMalformedReportCode = 2;
constexpr int kCommunicationFailure = -1;

// Bounds of the scan text: lines looked at, fields of one line, characters of one line.
constexpr int kScanMaxLines = 1024;
constexpr int kScanMaxFields = 256;
constexpr int kScanMaxLineLength = 8192;
// The longest option or status value taken from a reply.
constexpr int kValueMaxLength = 256;

// Hex-dash objects longer than 32 bytes go in two halves.
constexpr int kSplitHexDigits = 64;

// The reply of the device without the form feed that ends every PJL reply.
QString withoutFormFeed(QString reply)
{
    if (reply.endsWith(QLatin1Char('\f')))
        reply.chop(1);
    return reply;
}

// Adds `key` with the hex-dash of `text`, or its ".0" and ".1" halves when it is too long for one
// object.
void appendHexDash(ZAVISettingList &list, const QString &key, const QString &text)
{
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

void appendKeyObjects(ZAVISettingList &list, const ZAVIUserSettings &u)
{
    const int auth = u.authentication();
    if ((auth == 1 && u.encryption() == 2) || auth == 2) {
        list.append({QStringLiteral("458885"), 1});
        list.append({QStringLiteral("458887.1"), u.wepKeySize()});
        list.append({QStringLiteral("458888.1"), u.wepKeyType()});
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
    if (entry.value.typeId() != QMetaType::QString)
        return entry.value.typeId() == QMetaType::Int;
    static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-]?[0-9A-Fa-f]{2}){5}$"));
    static const QRegularExpression hexPairs(
        QStringLiteral("^(0x[0-9A-Fa-f]{2}|[0-9A-Fa-f]{1,2}(-[0-9A-Fa-f]{1,2})*)$"));
    static const QRegularExpression encoded(QStringLiteral("^(=-)?[0-9A-Fa-fx-]*=?$"));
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

// Splits a scan line at its commas; "$," is a literal comma and "$$" a literal dollar sign.
QStringList scanFields(const QString &line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('$') && i + 1 < line.size() &&
            (line[i + 1] == QLatin1Char(',') || line[i + 1] == QLatin1Char('$'))) {
            field += line[++i];
        } else if (c == QLatin1Char(',')) {
            fields += field;
            field.clear();
            if (fields.size() > kScanMaxFields)
                return {};
        } else {
            field += c;
        }
    }
    fields += field;
    return fields;
}

QVariantMap keyed(const QStringList &labels, const QStringList &values)
{
    QVariantMap map;
    for (qsizetype i = 0; i < labels.size(); ++i)
        map.insert(labels[i], values[i]);
    return map;
}

}   // namespace

ZAVISetupMachine::ZAVISetupMachine(const QString &modelName)
    : communicator(std::make_unique<ZAVIUSBCommunicatorController>(modelName))
{}

ZAVISetupMachine::ZAVISetupMachine(std::unique_ptr<ZAVIUSBCommunicatorController> communicator)
    : communicator(std::move(communicator))
{}

QString ZAVISetupMachine::framed(const QString &commandLines)
{
    return kOpening + commandLines + kClosing;
}

std::optional<QVariantList> ZAVISetupMachine::getWirelessNetworkScanDataArray(int &status)
{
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
        const int count = scanCountOfText(*text);
        if (count == -1)
            continue;
        if (count < 1)
            return std::nullopt;
        accumulated += *text;
        if (text->split(kLineEnd).size() == qsizetype(count) + 2)
            break;
    }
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
    const std::optional<QString> text = pickupResponseWithPJLCommand(kScanResult, withoutFormFeed(*reply));
    if (!text)
        return std::nullopt;
    return text;
}

int ZAVISetupMachine::scanCountOfText(const QString &scanText)
{
    const QString first = scanText.section(kLineEnd, 0, 0);
    bool ok = false;
    const int count = first.trimmed().toInt(&ok);
    return ok ? count : 0;
}

IOReturn ZAVISetupMachine::sendSettingCommand(const QString &commandLines)
{
    return communicator->sendString(framed(commandLines));
}

std::optional<QString> ZAVISetupMachine::getSettingResult()
{
    return settingResultFromReply(communicator->sendAndReadString(framed(kSettingStatus), kReplyTimeout));
}

std::optional<QString> ZAVISetupMachine::settingResultFromReply(const std::optional<QString> &reply)
{
    if (!reply)
        return std::nullopt;
    const qsizetype echo = reply->indexOf(kInquire);
    if (echo < 0)
        return std::nullopt;
    const qsizetype open = reply->indexOf(QLatin1Char('"'), echo + kInquire.size());
    const qsizetype close = open < 0 ? -1 : reply->indexOf(QLatin1Char('"'), open + 1);
    if (close < 0 || close - open - 1 > kValueMaxLength)
        return QString();
    return reply->mid(open + 1, close - open - 1);
}

int ZAVISetupMachine::getWlanReportCodeCommand()
{
    return reportCodeFromReply(communicator->sendAndReadString(framed(kReportCode), kReplyTimeout));
}

// The report code is the decimal text after "459619:" in the quoted value.
int ZAVISetupMachine::reportCodeFromReply(const std::optional<QString> &reply)
{
    if (!reply)
        return kCommunicationFailure;
    const qsizetype echo = reply->indexOf(kInquire);
    if (echo < 0)
        return kCommunicationFailure;
    const QStringList parts = reply->mid(echo + kInquire.size()).split(QLatin1Char('"'));
    if (parts.size() < 2)
        return kMalformedReportCode;
    const QString &value = parts[1];
    if (value.size() < 7 || !value.startsWith(QLatin1String("459619:")))
        return kMalformedReportCode;
    const QString code = value.mid(7);
    if (code.isEmpty())
        return kCommunicationFailure;
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
    if (!decimal.match(code).hasMatch())
        return kMalformedReportCode;
    return code.toInt();
}

IOReturn ZAVISetupMachine::switchWirelessToWired()
{
    return communicator->sendString(framed(kBackToWired));
}

std::optional<QString> ZAVISetupMachine::wirelessOptionAvailable()
{
    return wirelessOptionFromReply(communicator->sendAndReadString(framed(kWirelessOption), kReplyTimeout));
}

std::optional<QString> ZAVISetupMachine::wirelessOptionFromReply(const std::optional<QString> &reply)
{
    if (!reply || !reply->startsWith(kWirelessOption))
        return std::nullopt;
    const QStringList parts = withoutFormFeed(*reply).split(kLineEnd);
    if (parts.size() != 3 || !parts[2].isEmpty() || parts[1].size() > kValueMaxLength)
        return std::nullopt;
    return parts[1];
}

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
    for (const QString &object : heldBack)
        pairs += halves.value(object + ".0") + halves.value(object + ".1");
    return first + ordinary + pairs + last;
}

std::optional<QString> ZAVISetupMachine::pickupResponseWithPJLCommand(const QString &command,
                                                                      const QString &response)
{
    const qsizetype found = response.indexOf(command);
    if (found < 0)
        return std::nullopt;
    const qsizetype after = found + command.size();
    if (after < response.size() && response[after] == QLatin1Char('"')) {
        const qsizetype close = response.indexOf(QLatin1Char('"'), after + 1);
        if (close < 0)
            return std::nullopt;
        return response.mid(after + 1, close - after - 1);
    }
    return response.mid(after);
}

bool ZAVISetupMachine::isAuthKeyAndEncryptKeyExist(const QStringList &labels)
{
    return labels.contains(QStringLiteral("459713.*")) && labels.contains(QStringLiteral("459714.*"));
}

std::optional<QVariantList> ZAVISetupMachine::strResultToArrResult(const QString &scanText)
{
    const QStringList parts = scanText.split(kLineEnd);
    QVariantMap device;
    QVariantList entries;
    int certificates = 0;
    QStringList deviceLabels, networkLabels, certificateLabels;
    const qsizetype end = std::min<qsizetype>(parts.size(), kScanMaxLines);
    for (qsizetype i = 1; i < end; ++i) {
        if (parts[i].size() > kScanMaxLineLength)
            continue;
        QStringList fields = scanFields(parts[i]);
        if (fields.isEmpty())
            continue;
        const QString &tag = fields[0];
        if (tag == QLatin1String("LDEV")) {
            deviceLabels = fields;
        } else if (tag == QLatin1String("LAP")) {
            if (!isAuthKeyAndEncryptKeyExist(fields))
                return std::nullopt;
            networkLabels = fields;
        } else if (tag == QLatin1String("LCE")) {
            certificateLabels = fields;
        } else if (tag == QLatin1String("VDEV")) {
            if (!deviceLabels.isEmpty() && fields.size() == deviceLabels.size())
                device = keyed(deviceLabels, fields);
        } else if (tag == QLatin1String("VAP")) {
            // Commas the device left unescaped in a network name make surplus fields.
            const qsizetype surplus = fields.size() - networkLabels.size();
            if (networkLabels.size() >= 2 && surplus > 0) {
                fields[1] = fields.mid(1, surplus + 1).join(QLatin1Char(','));
                fields.remove(2, surplus);
            }
            if (!networkLabels.isEmpty() && fields.size() == networkLabels.size())
                entries.append(keyed(networkLabels, fields));
        } else if (tag == QLatin1String("VCE")) {
            if (!certificateLabels.isEmpty() && fields.size() == certificateLabels.size()) {
                entries.append(keyed(certificateLabels, fields));
                ++certificates;
            }
        }
    }
    device.insert(QStringLiteral("459329"), certificates);
    entries.prepend(device);
    return entries;
}
