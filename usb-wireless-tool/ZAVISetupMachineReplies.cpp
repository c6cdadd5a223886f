// The readers of the device's replies: the scan text, the setting status, the report code and the
// wireless option. Every one is bounded in what it takes from the device.
#include "ZAVISetupMachine.h"

#include "ZAVIPJLCommands.h"

#include <QRegularExpression>

using namespace ZAVIPJL;

namespace {

// Bounds of the scan text: lines looked at, fields of one line, characters of one line.
constexpr int kScanMaxLines = 1024;
constexpr int kScanMaxFields = 256;
constexpr int kScanMaxLineLength = 8192;
// The longest option or status value taken from a reply.
constexpr int kValueMaxLength = 256;

// Splits a scan line at its commas; "$," is a literal comma and "$$" a literal dollar sign.
QStringList scanFields(const QString &line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A "$" before any other character, or at the end of the line, stays as it is:
        // "a$,b,c$$,$d" gives "a,b", "c$" and "$d".
        if (c == QLatin1Char('$') && i + 1 < line.size() &&
            (line[i + 1] == QLatin1Char(',') || line[i + 1] == QLatin1Char('$'))) {
            field += line[++i];
        } else if (c == QLatin1Char(',')) {
            fields += field;
            field.clear();
            // Too many fields yield an empty list, which the caller skips, rather than a cut one
            // whose size might happen to match the labels.
            if (fields.size() > kScanMaxFields)
                return {};
        } else {
            field += c;
        }
    }
    // The last field has no comma behind it. Even an empty line gives one empty field, so an empty
    // list can only mean the limit was passed.
    fields += field;
    return fields;
}

// Both lists must have the same length, which the callers check first, because the values are read
// at the labels' positions. The tags at index 0 are paired too, so a network's map holds "LAP"
// with the value "VAP".
QVariantMap keyed(const QStringList &labels, const QStringList &values)
{
    QVariantMap map;
    for (qsizetype i = 0; i < labels.size(); ++i)
        map.insert(labels[i], values[i]);
    return map;
}

}   // namespace

// Tells two failures apart: nullopt when there is no reply or it lacks the echoed inquiry, an
// empty string when the echo is there but no closed quoted value of acceptable length follows.
std::optional<QString> ZAVISetupMachine::settingResultFromReply(const std::optional<QString> &reply)
{
    if (!reply)
        return std::nullopt;
    const qsizetype echo = reply->indexOf(kInquire);
    if (echo < 0)
        return std::nullopt;
    // The search starts behind the echo, so quotes earlier in the reply are not taken for the
    // value.
    const qsizetype open = reply->indexOf(QLatin1Char('"'), echo + kInquire.size());
    const qsizetype close = open < 0 ? -1 : reply->indexOf(QLatin1Char('"'), open + 1);
    if (close < 0 || close - open - 1 > kValueMaxLength)
        return QString();
    return reply->mid(open + 1, close - open - 1);
}

// The report code is the decimal text after "459619:" in the quoted value.
int ZAVISetupMachine::reportCodeFromReply(const std::optional<QString> &reply)
{
    if (!reply)
        return kCommunicationFailure;
    const qsizetype echo = reply->indexOf(kInquire);
    if (echo < 0)
        return kCommunicationFailure;
    // Splitting at the quotes puts the quoted value at index 1: "459619:12" in quotes gives that
    // text as parts[1], and the code 12 after its seven-character prefix.
    const QStringList parts = reply->mid(echo + kInquire.size()).split(QLatin1Char('"'));
    if (parts.size() < 2)
        return kMalformedReportCode;
    const QString &value = parts[1];
    if (value.size() < 7 || !value.startsWith(QLatin1String("459619:")))
        return kMalformedReportCode;
    const QString code = value.mid(7);
    // A prefix without a code counts as a communication failure, not as a malformed code.
    if (code.isEmpty())
        return kCommunicationFailure;
    // Nine digits at most keep the number within an int, so the conversion below cannot overflow.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
    if (!decimal.match(code).hasMatch())
        return kMalformedReportCode;
    return code.toInt();
}

std::optional<QString> ZAVISetupMachine::wirelessOptionFromReply(const std::optional<QString> &reply)
{
    if (!reply || !reply->startsWith(kWirelessOption))
        return std::nullopt;
    // The reply must hold exactly two line ends, the second one closing it, which leaves the value
    // as the middle part. A form feed left at the end would make the last part non-empty and the
    // reply invalid.
    const QStringList parts = withoutFormFeed(*reply).split(kLineEnd);
    if (parts.size() != 3 || !parts[2].isEmpty() || parts[1].size() > kValueMaxLength)
        return std::nullopt;
    return parts[1];
}

int ZAVISetupMachine::scanCountOfText(const QString &scanText)
{
    const QString first = scanText.section(kLineEnd, 0, 0);
    bool ok = false;
    const int count = first.trimmed().toInt(&ok);
    // A first line that is no number counts as 0, the same as a scan without data lines.
    return ok ? count : 0;
}

std::optional<QString> ZAVISetupMachine::pickupResponseWithPJLCommand(const QString &command,
                                                                      const QString &response)
{
    const qsizetype found = response.indexOf(command);
    if (found < 0)
        return std::nullopt;
    const qsizetype after = found + command.size();
    // A quote directly behind the command limits the result to the quoted text, and an unclosed
    // one gives nullopt. Without a quote everything behind the command is returned, line ends
    // included.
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

// Label lines (LDEV, LAP, LCE) name the fields of the value lines (VDEV, VAP, VCE) that follow
// them, so a value line ahead of its labels, or with another number of fields, is dropped.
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
            // Network labels without both the authentication and the encryption key reject the
            // whole scan, not just this line.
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
            // The surplus is put back into field 1. With four labels, "VAP,My,Net,x,y" has one
            // field too many; fields 1 and 2 become "My,Net" and the line again has four.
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
    // The device map comes first in the result even when no VDEV line was accepted; it then holds
    // just the certificate count.
    device.insert(QStringLiteral("459329"), certificates);
    entries.prepend(device);
    return entries;
}
