#include "QNODOSXModel.h"

#include "Dictionary.h"
#include "MediumFiles.h"
#include "QNDictionaryKeys.h"

QVariantMap QNODOSXModel::initWithName(const QString &name)
{
    const QVariantMap common = MediumFiles::commonInfo().value_or(QVariantMap());
    return initWithName(name, MediumFiles::linkedInfo(common, QNKey::kModelInfo).value_or(QVariantMap()));
}

QVariantMap QNODOSXModel::initWithName(const QString &name, const QVariantMap &modelInfoPlist)
{
    const QVariantMap entry = Dict::mapOr(Dict::mapOr(modelInfoPlist, QNKey::kModel), name);
    const QVariantMap interfaces = Dict::mapOr(entry, QNKey::kInterfaces);
    return {
        {QNKey::kName, name},
        {QNKey::kNSCModelID, Dict::stringOr(entry, QNKey::kNSCID, QString())},
        // Every model is taken to have USB unless its entry says otherwise.
        {QNKey::kSupportUSB, Dict::boolOr(interfaces, QNKey::kUSB, true)},
        {QNKey::kSupportEthernet, Dict::boolOr(interfaces, QNKey::kWiredLAN)},
        {QNKey::kSupportWiFi, Dict::boolOr(interfaces, QNKey::kWirelessLAN)},
        {QNKey::kSupportBluetooth, Dict::boolOr(interfaces, QNKey::kBluetooth)},
        {QNKey::kSupportWiFiOption, Dict::boolOr(interfaces, QNKey::kOptionWirelessLAN)},
        {QNKey::kPrintQueueModel, Dict::stringOr(entry, QNKey::kCUPSModel, QString())},
    };
}

QString QNODOSXModel::convertRelativePathToFullPath(const QString &relativePath)
{
    return MediumFiles::fullPath(relativePath);
}
