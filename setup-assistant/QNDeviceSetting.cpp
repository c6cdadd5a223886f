/*
 * Reads and switches the product research settings of a device and fetches its serial number.
 * Network exchanges follow one path: take the record's first address, choose the community by the
 * device's brand, then ask or write through the SNMP controller. The remaining methods are pure
 * decisions on values already read, so they can be evaluated without a device. Reads report
 * failure through an optional flag besides the value, because 0 is also a valid setting.
 */
#include "QNDeviceSetting.h"

#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNSNMPController.h"
#include "QNUSBMonitorAgent.h"
#include "Settings.h"

namespace {

// QT_TRANSLATE_NOOP merely marks the key for the translation tools; the text stays a key until a
// caller translates it in the context "QN".
const QLatin1String kEnableMessage{QT_TRANSLATE_NOOP("QN", "KOC_LOG_ENABLE_MESSAGE")};
const QLatin1String kDisableMessage{QT_TRANSLATE_NOOP("QN", "KOC_LOG_DISABLE_MESSAGE")};

}   // namespace

QList<QNDeviceSetting::SettingWrite> QNDeviceSetting::kocServerSettingWrites(bool on)
{
    QList<SettingWrite> writes;
    // Switching on gives three writes of 1, this one first; switching off gives two writes of 0
    // and leaves this setting as it is.
    if (on)
        writes.append({kMyLumoSettingOID, 1});
    writes.append({kKOCServerSettingOID, on ? 1 : 0});
    writes.append({kKOCOpeHistorySettingOID, on ? 1 : 0});
    return writes;
}

void QNDeviceSetting::sendKOCServerSetting(const QVariantMap &device, bool check)
{
    const QString address = ipAddressOf(device);
    // Without an address the request is dropped silently; the caller gets no sign of it.
    if (address.isEmpty())
        return;
    QNSNMPController controller;
    // The writes go out in list order, and a failed one does not stop those after it.
    for (const SettingWrite &write : kocServerSettingWrites(check)) {
        useCommunityFor(device);
        controller.setDeviceInformationsWithObjectID(write.objectID, QNInformationTypeInteger, write.value,
                                                     address);
    }
}

int QNDeviceSetting::getKOCServerSetting(const QVariantMap &device, bool *connectionErrorStatus)
{
    return readInteger(device, kKOCServerSettingOID, connectionErrorStatus);
}

int QNDeviceSetting::getKOCOpeHistorySetting(const QVariantMap &device, bool *connectionErrorStatus)
{
    return readInteger(device, kKOCOpeHistorySettingOID, connectionErrorStatus);
}

QString QNDeviceSetting::getDeviceSerialNumber(const QVariantMap &device, bool *connectionErrorStatus)
{
    // Cleared here because the USB path never touches the flag; an unavailable USB serial number
    // therefore shows as "" with the flag false.
    if (connectionErrorStatus)
        *connectionErrorStatus = false;
    if (Dict::boolOr(device, QNKey::kIsUSB))
        return getUSBSerialNumber(device);
    return getNetworkSerialNumber(device, connectionErrorStatus);
}

QString QNDeviceSetting::getUSBSerialNumber(const QVariantMap &device)
{
    const auto agent =
        QNUSBMonitorAgent::initWithDeviceURIAndPrinterID(Dict::stringOr(device, QNKey::kDeviceURI));
    if (!agent)
        return QString();
    return agent->getSerialNumberFromDevice().value_or(QString());
}

QString QNDeviceSetting::getNetworkSerialNumber(const QVariantMap &device, bool *connectionErrorStatus)
{
    // Kept locally since the caller may pass a null flag.
    bool failed = false;
    const QString address = ipAddressOf(device);
    std::optional<QVariant> value;
    if (!address.isEmpty()) {
        useCommunityFor(device);
        value = QNSNMPController().getDeviceInformationWithObjectID(kSerialNumberOID, QNInformationTypeString,
                                                                    address, &failed);
    } else {
        // A record without an address counts as a connection error, though no exchange was tried.
        failed = true;
    }
    if (connectionErrorStatus)
        *connectionErrorStatus = failed;
    // An answer that is not text gives "" without raising the flag, so the flag alone does not
    // prove that a serial number was read.
    if (!value || !Dict::isString(*value))
        return QString();
    return value->toString();
}

bool QNDeviceSetting::isOwnBrandDevice(const QVariantMap &device)
{
    const QString brand = Settings::instance().string(QNKey::kQNBrandCompany);
    const QString maker = Dict::stringOr(device, QNKey::kUSBMFG);
    // An empty brand setting matches nothing; without that test a device with an empty maker text
    // would count as own brand.
    return !brand.isEmpty() && maker.compare(brand, Qt::CaseInsensitive) == 0;
}

int QNDeviceSetting::kocInitStatusOf(int value, bool readFailed)
{
    if (readFailed)
        return -1;
    // Bits above the low byte are ignored: 0x101 gives 1, while 0x100 gives 0.
    return (value & 0xFF) != 0 ? 1 : 0;
}

bool QNDeviceSetting::shouldSwitchOnAfterHistoryRead(int kocInitStatus, bool historyReadFailed, int history)
{
    // Applies when the status was on but the history setting reads 0, which leaves the programme
    // half switched on. A failed read also returns 0, so the failure flag has to be tested as
    // well.
    return !historyReadFailed && history == 0 && kocInitStatus == 1;
}

bool QNDeviceSetting::shouldSwitchOnAndShowScreen(bool isUSB, int kocInitStatus)
{
    // A failed status read is -1, not 0, and so never switches the programme on.
    return !isUSB && kocInitStatus == 0;
}

QLatin1String QNDeviceSetting::customizeMessageKey(int serverSetting)
{
    // Low bytes from 2 to 255 have no text, so callers have to expect an empty key.
    switch (serverSetting & 0xFF) {
    case 0:
        return kEnableMessage;
    case 1:
        return kDisableMessage;
    default:
        return QLatin1String("");
    }
}

bool QNDeviceSetting::customizeNewValue(int serverSetting)
{
    // Toggles: 0 leads to on, any other low byte to off, including those for which
    // customizeMessageKey has no text.
    return (serverSetting & 0xFF) == 0;
}

QString QNDeviceSetting::ipAddressOf(const QVariantMap &device)
{
    const QVariantList addresses = Dict::list(device, QNKey::kIPAddressList).value_or(QVariantList());
    // An empty result stands for a missing list, an empty one or a first entry that is not text;
    // callers then skip the exchange.
    if (addresses.isEmpty() || !Dict::isString(addresses.first()))
        return QString();
    return addresses.first().toString();
}

// The community follows the device of each exchange: a choice made once for the process would
// let a device of the other brand be asked with a community it does not accept.
void QNDeviceSetting::useCommunityFor(const QVariantMap &device)
{
    if (isOwnBrandDevice(device))
        setSNMPRWCommunityStringForQNAsIs();
    else
        setSNMPRWCommunityStringForOem();
}

int QNDeviceSetting::readInteger(const QVariantMap &device, const QString &objectID,
                                 bool *connectionErrorStatus)
{
    bool failed = false;
    const QString address = ipAddressOf(device);
    std::optional<QVariant> value;
    if (!address.isEmpty()) {
        // Set before the exchange, which would otherwise run with the community of the device
        // asked before.
        useCommunityFor(device);
        value = QNSNMPController().getDeviceInformationWithObjectID(objectID, QNInformationTypeInteger,
                                                                    address, &failed);
    }
    // A refused or impossible read is a failure too: taking it for 0 would switch the programme
    // on for a device that never reported it off.
    if (!value || !Dict::isNumber(*value))
        failed = true;
    if (connectionErrorStatus)
        *connectionErrorStatus = failed;
    // The value is dereferenced only when nothing failed, which guarantees that it is present and
    // numeric.
    return failed ? 0 : value->toInt();
}
