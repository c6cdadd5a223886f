/*
 * Plays the wireless side of a printer behind PJL lines, which answer() takes one at a time.
 * Object writes land in a store that later reads consult; a write of the status object opens a
 * setting, and a write of the procedure object closes it, has it judged against the configured
 * networks and leaves a verdict for status reads to return. Scan-list queries run on counters that
 * a scan request outside a setting reloads. Writes that belong to no completed setting wait until
 * endJob() reports them, so it has to be called when a job ends.
 */
#include "VirtualWirelessDevice.h"
#include "PjlResponder.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A write is recognised by its prefix, the other three commands only by the whole line, so a
// trailing character makes them lines this class does not answer.
const QByteArray objectWrite = QByteArrayLiteral("@PJL DEFAULT OBJQNNET=");
const QByteArray objectRead = QByteArrayLiteral("@PJL INQUIRE OBJQNNET");
const QByteArray scanCommand = QByteArrayLiteral("@PJL INFO AVAILABLEWLAN");
const QByteArray optionCommand = QByteArrayLiteral("@PJL DINQUIRE WLANOPTION");

const QString statusObject = QStringLiteral("458867");
const QString procedureObject = QStringLiteral("458865");
const QString reportObject = QStringLiteral("459619");
const QString scanObject = QStringLiteral("458845");

// Objects whose values are never shown, only their length.
const QStringList secretObjects = {QStringLiteral("458889.1"), QStringLiteral("458890"),
                                   QStringLiteral("458890.0"), QStringLiteral("458890.1"),
                                   QStringLiteral("459378")};

constexpr int kMaxWholeDigits = 64;   // 32 bytes; a longer value comes as a .0/.1 pair

// These methods need a user ID and, except for 17, a password. The scan list also gives their
// networks security 3 unless the configuration sets another.
bool isEnterprise(int authentication)
{
    return authentication == 7 || authentication == 13 || authentication == 15 || authentication == 16 ||
           authentication == 17;
}

bool isPreSharedKey(int authentication)
{
    return authentication == 3 || authentication == 12 || authentication == 18 || authentication == 19;
}

// A scan field with its commas and dollar signs escaped.
QString field(const QString &text)
{
    QString escaped = text;
    // Dollar signs go first, or the ones added for commas would be doubled too: "a,b$" becomes
    // "a$,b$$", where the other order would give "a$$,b$$".
    escaped.replace(QLatin1Char('$'), QLatin1String("$$"));
    escaped.replace(QLatin1Char(','), QLatin1String("$,"));
    return escaped;
}

// The digits of a value written whole or as a pair: the .0 half ends in "=" and holds the first
// 64 digits, the .1 half starts with "=-".
std::optional<QByteArray> joinedDigits(const QMap<QString, QString> &objects, const QString &key)
{
    // A whole value wins over a pair. One of 33 bytes has 66 digits and is refused here, as it
    // must be split.
    if (objects.contains(key)) {
        const auto digits = VirtualWirelessDevice::hexDigits(objects.value(key));
        if (!digits || digits->size() > kMaxWholeDigits)
            return std::nullopt;
        return digits;
    }
    const QString first = objects.value(key + QLatin1String(".0"));
    const QString second = objects.value(key + QLatin1String(".1"));
    if (!first.endsWith(QLatin1Char('=')) || !second.startsWith(QLatin1String("=-")))
        return std::nullopt;
    // The join marks are cut off before decoding. A 40-byte value arrives as 32 bytes and "=" in
    // the first half, then "=-" and 8 bytes in the second, giving 64 + 16 digits. A short first
    // half or an empty second one is refused.
    const auto head = VirtualWirelessDevice::hexDigits(first.chopped(1));
    const auto tail = VirtualWirelessDevice::hexDigits(second.mid(2));
    if (!head || !tail || head->size() != kMaxWholeDigits || tail->isEmpty())
        return std::nullopt;
    return *head + *tail;
}

std::optional<QByteArray> joinedBytes(const QMap<QString, QString> &objects, const QString &key)
{
    const auto digits = joinedDigits(objects, key);
    if (!digits)
        return std::nullopt;
    return QByteArray::fromHex(*digits);
}

// Malformed digits give an empty optional, which compares unequal to any byte array, so callers
// can compare the result directly. An empty value is valid and gives no bytes.
std::optional<QByteArray> bytesOf(const QString &value)
{
    const auto digits = VirtualWirelessDevice::hexDigits(value);
    if (!digits)
        return std::nullopt;
    return QByteArray::fromHex(*digits);
}

// The WEP key objects: key 1 selected, its size and type those of the key's length, and the
// key itself as typed digits or as the characters' bytes.
bool wepKeyMatches(const QMap<QString, QString> &objects, const QString &key)
{
    const qsizetype length = key.size();
    // Keys of 10 or 26 hex digits stand for 5 or 13 bytes, and keys of 5 or 13 characters are
    // those bytes themselves. No other length can match.
    const bool digits = length == 10 || length == 26;
    const bool characters = length == 5 || length == 13;
    if (!digits && !characters)
        return false;
    // The size object tells the two byte counts apart, 1 for 5 bytes and 2 for 13, however the key
    // was typed.
    const QString size = (length == 5 || length == 10) ? QStringLiteral("1") : QStringLiteral("2");
    if (objects.value(QStringLiteral("458885")) != QLatin1String("1") ||
        objects.value(QStringLiteral("458887.1")) != size ||
        objects.value(QStringLiteral("458888.1")) != (digits ? QLatin1String("1") : QLatin1String("2")))
        return false;
    const QString value = objects.value(QStringLiteral("458889.1"));
    if (digits) {
        const auto typed = VirtualWirelessDevice::hexDigits(value);
        // Compared as digits without regard to case, so the key "0A1B2C3D4E" matches the value
        // "0a-1b-2c-3d-4e".
        return typed && QString::fromLatin1(*typed).compare(key, Qt::CaseInsensitive) == 0;
    }
    return bytesOf(value) == key.toUtf8();
}

bool secretsMatch(const QMap<QString, QString> &objects, const VirtualWirelessNetwork &network)
{
    // Judged by what joining takes, which may differ from what the scan list shows for the same
    // network.
    const int authentication = network.joinAuthentication();
    if (network.joinEncryption() == 2 && (authentication == 1 || authentication == 2))
        return wepKeyMatches(objects, network.key);
    if (isPreSharedKey(authentication))
        return joinedBytes(objects, QStringLiteral("458890")) == network.key.toUtf8();
    // What remains is neither WEP, pre-shared key nor enterprise, so there is no secret to
    // compare.
    if (!isEnterprise(authentication))
        return true;
    // Checked before the certificate case returns, so method 17 needs the right user ID as well.
    if (joinedBytes(objects, QStringLiteral("459377")) != network.user.toUtf8())
        return false;
    if (authentication == 17)
        return true;   // the client certificate is checked against the device's own list
    return bytesOf(objects.value(QStringLiteral("459378"))) == network.password.toUtf8();
}

// The address objects: 7 with three upper-case hex-dash addresses, or 0 without them.
bool addressesWellFormed(const QMap<QString, QString> &objects)
{
    // Stricter than hexDigits(): exactly four pairs and no lower case, so "C0-A8-01-02" passes and
    // "c0-a8-01-02" does not. An absent object reads as an empty text and fails.
    static const QRegularExpression address(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){3}$"));
    const QString method = objects.value(QStringLiteral("458970.2"));
    const QStringList keys = {QStringLiteral("458967.2"), QStringLiteral("458968.2"),
                              QStringLiteral("458969.2")};
    if (method == QLatin1String("0"))
        return std::none_of(keys.begin(), keys.end(), [&](const QString &k) { return objects.contains(k); });
    return method == QLatin1String("7") && std::all_of(keys.begin(), keys.end(), [&](const QString &k) {
               return address.match(objects.value(k)).hasMatch();
           });
}

}   // namespace

// The networks are copied from the configuration member, so the class must declare that member
// first: initialisation follows declaration order. The copy lets the generated networks be added
// without changing the configuration.
VirtualWirelessDevice::VirtualWirelessDevice(VirtualWirelessConfig config, Report report)
    : configuration(std::move(config)), report(std::move(report)), networks(configuration.networks)
{
    for (int number = 1; number <= configuration.extraNetworks; ++number) {
        VirtualWirelessNetwork extra;
        // Number 12, for example, becomes NET-012 on channel 1 + 11 % 11 = 1 with signal 12 % 6 =
        // 0. Channels run from 1 to 11, signals from 0 to 5.
        extra.ssid = QStringLiteral("NET-%1").arg(number, 3, 10, QLatin1Char('0'));
        extra.channel = 1 + (number - 1) % 11;
        extra.signal = number % 6;
        networks.push_back(std::move(extra));
    }
}

// A single byte is written "0x41", two as "41-42", and no bytes as an empty text. hexDigits()
// reads the same three forms back.
QString VirtualWirelessDevice::hexDash(const QByteArray &bytes)
{
    const QString digits = QString::fromLatin1(bytes.toHex());
    if (bytes.size() == 1)
        return QLatin1String("0x") + digits;
    return QString::fromLatin1(bytes.toHex('-'));
}

// Returns the bare digits: "0x41" gives "41" and "41-4a" gives "414a". An empty text is valid and
// gives no digits, while a lone "41" without its prefix is malformed and gives nothing.
std::optional<QByteArray> VirtualWirelessDevice::hexDigits(const QString &value)
{
    static const QRegularExpression single(QStringLiteral("^0x([0-9A-Fa-f]{2})$"));
    static const QRegularExpression list(QStringLiteral("^[0-9A-Fa-f]{2}(-[0-9A-Fa-f]{2})+$"));
    if (value.isEmpty())
        return QByteArray();
    if (const auto match = single.match(value); match.hasMatch())
        return match.captured(1).toLatin1();
    if (!list.match(value).hasMatch())
        return std::nullopt;
    return value.toLatin1().replace('-', QByteArray());
}

// The result has three meanings: nothing for a line that is not handled here, an empty array for
// one that is handled without a reply, and otherwise the reply to send.
std::optional<QByteArray> VirtualWirelessDevice::answer(const QByteArray &line)
{
    if (line.startsWith(objectWrite))
        return objectCommand(line, line.mid(objectWrite.size()));
    if (line == objectRead) {
        const QString value = inquire();
        if (value.isEmpty())
            return QByteArray();
        return PjlResponder::reply(line, {QLatin1Char('"') + value + QLatin1Char('"')});
    }
    if (line == scanCommand)
        return PjlResponder::reply(line, scanList());
    if (line == optionCommand) {
        if (!configuration.option)
            return QByteArray();
        return PjlResponder::reply(line, {*configuration.option});
    }
    return std::nullopt;
}

QByteArray VirtualWirelessDevice::objectCommand(const QByteArray &line, const QByteArray &command)
{
    // Exactly one pair of quotes, at the two ends; a quote inside makes the line malformed.
    const bool quoted =
        command.size() >= 2 && command.startsWith('"') && command.endsWith('"') && command.count('"') == 2;
    if (!quoted) {
        // A malformed line is kept with the writes it came among. Within a setting it causes the
        // refusal on completion; outside one it only shows up in the report. It never reaches the
        // store.
        std::vector<Write> &writes = setting ? *setting : looseWrites;
        writes.push_back({QString::fromUtf8(line.mid(objectWrite.size())), QString(), true});
        return QByteArray();
    }
    const QString pair = QString::fromUtf8(command.mid(1, command.size() - 2));
    // Only the first colon separates, as values may hold more: "458971.2:00:80:92:AB:CD:EF" has
    // the key 458971.2 and the whole MAC address as its value. A text without a colon selects the
    // object that later reads return.
    const qsizetype colon = pair.indexOf(QLatin1Char(':'));
    if (colon < 0)
        selected = pair;
    else
        write(pair.left(colon), pair.mid(colon + 1));
    return QByteArray();
}

void VirtualWirelessDevice::write(const QString &key, const QString &value)
{
    // Stored whether or not a setting is open, so a read returns the last value written even if
    // the setting is refused.
    store.insert(key, value);
    if (key == statusObject) {
        if (setting)
            endJob();   // an unfinished setting is reported before the next one starts
        setting.emplace();
        // The previous verdict must not answer for the new setting; until this one completes,
        // status reads return the stored value.
        verdict.reset();
    }
    if (!setting) {
        looseWrites.push_back({key, value});
        // Each scan request loads both counters afresh, so a second scan goes through the waiting
        // and incomplete rounds again. Inside a setting the same write starts nothing.
        if (key == scanObject && value == QLatin1String("31-3a")) {
            scanRequested = true;
            scanRoundsLeft = configuration.scanRounds;
            incompleteRoundsLeft = configuration.incompleteRounds;
        }
        return;
    }
    // Added before the check below, so that the closing write is itself part of what is judged and
    // reported.
    setting->push_back({key, value});
    if (key == procedureObject)
        completeSetting();
}

void VirtualWirelessDevice::completeSetting()
{
    QMap<QString, QString> objects;
    bool malformed = false;
    for (const Write &w : *setting) {
        // A key written twice counts with its last value, although the report lists both writes.
        objects.insert(w.key, w.value);
        malformed = malformed || w.malformed;
    }
    const QString why = malformed ? QStringLiteral("a malformed line") : refusal(objects);
    // Status reads return 1 for an applied setting and 2 for a refused one, once the polls set
    // below have run out.
    verdict = why.isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
    statusPollsLeft = configuration.statusPolls;
    report(QStringLiteral("wireless setting %1: %2")
               .arg(why.isEmpty() ? QStringLiteral("applied") : QStringLiteral("refused (%1)").arg(why),
                    recorded(*setting)));
    // Comes last because the report still reads the writes; from here on, writes count as loose
    // again.
    setting.reset();
}

// Returns the first reason found, or an empty text when the setting is accepted. The general
// objects are checked before any network is looked at.
QString VirtualWirelessDevice::refusal(const QMap<QString, QString> &objects) const
{
    const auto ssid = bytesOf(objects.value(QStringLiteral("458877")));
    // The presence test is needed because an absent object reads as an empty text, which decodes
    // without error.
    if (!objects.contains(QStringLiteral("458877")) || !ssid)
        return QStringLiteral("malformed network name");
    if (objects.value(QStringLiteral("459138.2")) != QLatin1String("1") ||
        objects.value(QStringLiteral("459138.1")) != QLatin1String("0"))
        return QStringLiteral("interfaces not switched to wireless");
    if (objects.value(QStringLiteral("458971.2")) != configuration.mac)
        return QStringLiteral("not this device's MAC address");
    if (!addressesWellFormed(objects))
        return QStringLiteral("malformed address");
    const QString authentication = objects.value(QStringLiteral("458881"));
    const QString encryption = objects.value(QStringLiteral("458880"));
    // Several networks may share a name, so a mismatch moves on to the next one, and these flags
    // remember how far any of them got. If one fails on its methods and another on its key, the
    // reason given is the key.
    bool named = false, methodsAccepted = false;
    for (const VirtualWirelessNetwork &network : networks) {
        if (network.ssid.toUtf8() != *ssid)
            continue;
        named = true;
        // Compared as text, so the number must be written plainly: "07" does not match 7.
        if (authentication != QString::number(network.joinAuthentication()) ||
            encryption != QString::number(network.joinEncryption()))
            continue;
        methodsAccepted = true;
        if (!secretsMatch(objects, network))
            continue;
        const bool certificateKnown =
            std::any_of(configuration.certificates.begin(), configuration.certificates.end(),
                        [&](const VirtualWirelessCertificate &c) {
                            return objects.value(QStringLiteral("459340")) == QString::number(c.index);
                        });
        // Only method 17 needs a certificate index from the device's list. An unknown one refuses
        // the setting at once, without trying further networks of the same name.
        if (network.joinAuthentication() == 17 && !certificateKnown)
            return QStringLiteral("no such client certificate");
        return QString();
    }
    if (!named)
        return QStringLiteral("no network of that name");
    return methodsAccepted ? QStringLiteral("key does not match")
                           : QStringLiteral("authentication or encryption not accepted");
}

QString VirtualWirelessDevice::inquire()
{
    if (selected.isEmpty())
        return QString();
    // An object never written still gets a reply, with nothing after the colon.
    QString value = store.value(selected);
    if (selected == statusObject) {
        if (configuration.statusSilent)
            return QString();
        // With two polls configured, the first two reads after a setting give 0 and the third
        // gives the verdict. Only reads of this object use them up.
        if (verdict && statusPollsLeft > 0) {
            --statusPollsLeft;
            value = QStringLiteral("0");
        } else if (verdict) {
            value = *verdict;
        }
    } else if (selected == reportObject) {
        // Comes from the configuration whatever was written to the object or decided about the
        // setting.
        value = configuration.reportCode;
    }
    return selected + QLatin1Char(':') + value;
}

QStringList VirtualWirelessDevice::scanList()
{
    if (configuration.scanFails)
        return {QStringLiteral("-2")};
    // Until a scan has been requested the answer stays -1. With two rounds configured, the two
    // reads after the request give -1 and the third gives the list; the floor of 0 keeps earlier
    // reads from driving the counter negative.
    if (!scanRequested || scanRoundsLeft > 0) {
        scanRoundsLeft = std::max(0, scanRoundsLeft - 1);
        return {QStringLiteral("-1")};
    }
    QStringList lines = scanLines();
    // Taken before the list is cut, so an incomplete answer still announces the full number: of 7
    // lines it says 7 and sends 3. The count line does not count itself.
    const QString count = QString::number(lines.size());
    if (incompleteRoundsLeft > 0) {
        --incompleteRoundsLeft;
        lines = lines.mid(0, lines.size() / 2);
    }
    lines.prepend(count);
    return lines;
}

QStringList VirtualWirelessDevice::scanLines() const
{
    // Each line starting with L names the columns of the V lines after it, so both need the same
    // number of fields: five for the device, nine for a network, two for a certificate.
    QStringList lines = {
        QStringLiteral("LDEV,458842,458843,Auth,459333,458971.2"),
        QStringList{QStringLiteral("VDEV"), field(configuration.modes), field(configuration.channels),
                    field(configuration.authMask), QString::number(configuration.caCertificates),
                    field(configuration.mac)}
            .join(QLatin1Char(',')),
        QStringLiteral(
            "LAP,458848.*,459884.*,458850.*,458851.*,458852.*,458853.*,458854.*,459713.*,459714.*")};
    for (const VirtualWirelessNetwork &n : networks) {
        // A configured value wins. Otherwise enterprise methods give 3, authentication 1 with
        // encryption 1 gives 1, and the rest give 2, such as authentication 1 with encryption 2.
        const int security =
            n.security
                ? n.security
                : (isEnterprise(n.authentication) ? 3 : (n.authentication == 1 && n.encryption == 1 ? 1 : 2));
        const int encrypted = n.encrypted ? n.encrypted : (n.encryption == 1 ? 1 : 2);
        QStringList fields = {QStringLiteral("VAP"), field(n.ssid)};
        for (const int value :
             {n.band, n.mode, n.channel, n.signal, security, encrypted, n.authentication, n.encryption})
            fields.append(QString::number(value));
        lines.append(fields.join(QLatin1Char(',')));
    }
    if (!configuration.certificates.empty()) {
        lines.append(QStringLiteral("LCE,459331.*,459332.*"));
        // The name goes out as hex bytes and so cannot contain a comma that would need escaping.
        for (const VirtualWirelessCertificate &c : configuration.certificates)
            lines.append(QStringLiteral("VCE,%1,%2").arg(c.index).arg(hexDash(c.name.toUtf8())));
    }
    return lines;
}

void VirtualWirelessDevice::endJob()
{
    // A setting cut off before its closing write is reported and dropped without a verdict, so
    // status reads keep returning the stored value.
    if (setting) {
        report(QStringLiteral("wireless setting unfinished: %1").arg(recorded(*setting)));
        setting.reset();
    }
    if (looseWrites.empty())
        return;
    QMap<QString, QString> objects;
    for (const Write &w : looseWrites)
        objects.insert(w.key, w.value);
    // The sizes count writes, not distinct keys, so the short reports appear only when nothing
    // else was written; a repeated scan request is listed in full.
    if (looseWrites.size() == 1 && objects.value(scanObject) == QLatin1String("31-3a"))
        report(QStringLiteral("wireless scan requested"));
    else if (looseWrites.size() == 2 && objects.value(QStringLiteral("459138.2")) == QLatin1String("0") &&
             objects.value(QStringLiteral("459138.1")) == QLatin1String("1"))
        report(QStringLiteral("wireless back to wired"));
    else
        report(QStringLiteral("wireless objects: %1").arg(recorded(looseWrites)));
    looseWrites.clear();
}

QString VirtualWirelessDevice::recorded(const std::vector<Write> &writes)
{
    QStringList shown;
    for (const Write &w : writes) {
        if (w.malformed) {
            // Only the length is shown, since a malformed line may hold a key or password.
            shown.append(QStringLiteral("<malformed %1>").arg(w.key.size()));
            continue;
        }
        if (!secretObjects.contains(w.key)) {
            shown.append(w.key + QLatin1Char(':') + w.value);
            continue;
        }
        // The join marks of a pair are removed first, or bytesOf() would call a correct half
        // malformed. A full first half then shows as 32 bytes.
        QString value = w.value;
        if (w.key.endsWith(QLatin1String(".0")) && value.endsWith(QLatin1Char('=')))
            value.chop(1);
        else if (w.key.endsWith(QLatin1String(".1")) && value.startsWith(QLatin1String("=-")))
            value.remove(0, 2);
        const auto bytes = bytesOf(value);
        shown.append(w.key + QLatin1Char(':') +
                     (bytes ? QStringLiteral("<secret %1 bytes>").arg(bytes->size())
                            : QStringLiteral("<secret, malformed>")));
    }
    return shown.join(QLatin1Char(' '));
}
