/*
 * Queries a device for its identity and firmware parts and turns the answer into a nested request
 * map. A USB device is asked with one PJL command, a network device with sixteen SNMP objects;
 * both ways end in a list of KEY="VALUE" lines. The decoder walks that list in order, since a
 * firmware part is spread over two neighbouring lines. Nothing is kept between calls, and a
 * failure at any stage gives nullopt instead of a partial request.
 */
#include "QNDeviceFirmInfoGetter.h"

#include "Dictionary.h"
#include "QNDevice.h"
#include "QNSNMPController.h"
#include "QNUSBMonitorAgent.h"

#include <vector>

namespace {

const QString kFIRMID = QStringLiteral("FIRMID");
const QString kFIRMVER = QStringLiteral("FIRMVER");

const QByteArray kFirmwareQuery = "@PJL INFO QNFIRMWARE\r\n";
constexpr uint32_t kReplyBufferSize = 2048;
constexpr uint32_t kNoDataTimeout = 10;
constexpr uint32_t kCompletionTimeout = 35;

}   // namespace

QStringList QNDeviceFirmInfoGetter::firmwareObjectIDs()
{
    QStringList ids;
    // The last number runs from 1 to 16, so the identifiers end in ".2.1" up to ".2.16". Their
    // order is the order of the decoded lines.
    for (int part = 1; part <= 16; ++part)
        ids.append(QStringLiteral("1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.%1").arg(part));
    return ids;
}

std::optional<QVariantMap> QNDeviceFirmInfoGetter::getDeviceFirmInfo(const QVariantMap &device)
{
    std::optional<QStringList> lines;
    if (Dict::boolOr(device, QNDeviceKey::isUSB)) {
        lines = getPJLFirmwareInfoFromUSBDevice(Dict::stringOr(device, QNDeviceKey::deviceURI));
    } else {
        const QVariantList addresses =
            Dict::list(device, QNDeviceKey::ipAddressList).value_or(QVariantList());
        // The first address alone is tried; later ones are not a fallback.
        if (addresses.isEmpty() || !Dict::isString(addresses.first()))
            return std::nullopt;
        bool failed = false;
        lines = getMIBInfoFromNetworkDevice(addresses.first().toString(), &failed);
        // A connection error discards the lines even if some values came back, so a half-read
        // device is not sent as a complete one.
        if (failed)
            return std::nullopt;
    }
    if (!lines || lines->isEmpty())
        return std::nullopt;
    return decodeFirmwareInfo(*lines);
}

std::optional<QStringList> QNDeviceFirmInfoGetter::getPJLFirmwareInfoFromUSBDevice(const QString &deviceURI)
{
    std::unique_ptr<QNUSBMonitorAgent> agent = QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(deviceURI);
    if (!agent)
        return std::nullopt;
    std::vector<uint8_t> reply(kReplyBufferSize);
    // Goes in as the buffer's capacity and is read back as the number of bytes received.
    uint32_t size = kReplyBufferSize;
    const IOReturn status =
        agent->commDeviceBidirectional(kFirmwareQuery, reply, size, kNoDataTimeout, kCompletionTimeout);
    // An error with bytes received is not fatal: what arrived is still decoded.
    if (status != kIOReturnSuccess && size == 0)
        return std::nullopt;
    // The count is capped at the buffer's size, so a larger reported number cannot read past its
    // end. Latin-1 maps each byte to one character, so no byte is rejected.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(reply.data()),
                                             qsizetype(std::min(size, kReplyBufferSize)));
    // A reply ending in a line break yields a final empty line: "A\r\nB\r\n" becomes "A", "B" and
    // "".
    return text.split(QStringLiteral("\r\n"));
}

std::optional<QStringList> QNDeviceFirmInfoGetter::getMIBInfoFromNetworkDevice(const QString &ipAddress,
                                                                               bool *connectionErrorStatus)
{
    const QStringList ids = firmwareObjectIDs();
    // One type per identifier, so the two lists must stay equally long.
    const QList<int> types(ids.size(), QNInformationTypeString);
    QNSNMPController controller;
    const std::optional<QVariantMap> values =
        controller.getDeviceInformationsWithObjectIDs(ids, types, ipAddress, connectionErrorStatus);
    if (!values)
        return std::nullopt;
    QStringList lines;
    // Walks the identifiers, not the map: a QVariantMap sorts its keys as text, which puts ".10"
    // before ".2" and would separate a FIRMID from its FIRMVER. Identifiers without a text value
    // are skipped and the lines close up.
    for (const QString &id : ids) {
        const QVariant value = values->value(id);
        if (value.typeId() == QMetaType::QByteArray)
            lines.append(QString::fromLatin1(value.toByteArray()));
        else if (Dict::isString(value))
            lines.append(value.toString());
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

void QNDeviceFirmInfoGetter::copyKeyAndValueFromString(const QString &line, QString *key, QString *value)
{
    *key = QString();
    *value = QString();
    // MODEL="A=B" splits into three parts and leaves both results null, whereas SPEC=12 gives the
    // key "SPEC" and a null value.
    const QStringList halves = line.split(QLatin1Char('='));
    if (halves.size() != 2)
        return;
    *key = halves.at(0);
    const QStringList quoted = halves.at(1).split(QLatin1Char('"'));
    // Three pieces mean one quoted text; whatever stands before or after the quotes is dropped.
    if (quoted.size() == 3)
        *value = quoted.at(1);
}

std::optional<QString> QNDeviceFirmInfoGetter::suiteKeyForServerWithString(const QString &key)
{
    if (key == QLatin1String("SPEC"))
        return QStringLiteral("Spec");
    if (key == QLatin1String("MODEL"))
        return QStringLiteral("Name");
    if (key == kFIRMID)
        return QStringLiteral("Id");
    // Reached from the decoder for a FIRMVER that does not directly follow a FIRMID; its value
    // then becomes the model's "Version", not a firmware part.
    if (key == kFIRMVER)
        return QStringLiteral("Version");
    return std::nullopt;
}

std::optional<QVariantMap> QNDeviceFirmInfoGetter::decodeFirmwareInfo(const QStringList &lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    QVariantMap modelInfo;
    QVariantList firmInfo;
    const qsizetype n = lines.size();
    // The last line is read solely as the partner of a FIRMID before it. For MODEL="M1",
    // FIRMID="X", FIRMVER="1.0" and an empty line, i is 0 for the name, 1 for the pair and then 3,
    // where the loop ends with one part, X at 1.0.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        QString key, value;
        copyKeyAndValueFromString(lines.at(i), &key, &value);
        if (key.isNull() || value.isNull())
            continue;
        if (key == kFIRMID) {
            QString nextKey, nextValue;
            copyKeyAndValueFromString(lines.at(i + 1), &nextKey, &nextValue);
            ++i;   // the partner line is consumed whatever it holds
            if (nextKey.isNull() || nextValue.isNull() || nextKey == kFIRMID)
                continue;
            if (nextKey == kFIRMVER) {
                // A pair with an empty half is dropped whole, so "FirmInfo" holds complete parts
                // alone.
                if (!value.isEmpty() && !nextValue.isEmpty())
                    firmInfo.append(
                        QVariantMap{{QStringLiteral("Id"), value}, {QStringLiteral("Version"), nextValue}});
                continue;
            }
            // A FIRMID whose partner is another readable key is taken as the model's own "Id".
            modelInfo.insert(QStringLiteral("Id"), value);
            continue;
        }
        // Unknown keys are ignored; for a repeated key the last value wins.
        if (const std::optional<QString> requestKey = suiteKeyForServerWithString(key))
            modelInfo.insert(*requestKey, value);
    }
    // The result is the fixed text "ORDER_1", as a single device is described.
    modelInfo.insert(QStringLiteral("OrderNumber"),
                     QStringLiteral("%1%2").arg(QStringLiteral("ORDER_")).arg(1));
    // Inserted even when empty, so readers of the request find the list in any case.
    modelInfo.insert(QStringLiteral("FirmInfo"), firmInfo);
    return QVariantMap{
        {QStringLiteral("RequestInfo"), QVariantMap{{QStringLiteral("DisplayLevel"), QStringLiteral("0")},
                                                    {QStringLiteral("ModelInfo"), modelInfo}}}};
}
