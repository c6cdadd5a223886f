#include "InterfaceCode.h"

#include "Dictionary.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXModel.h"

int interfaceCombinationCode(const QVariantMap &modelDescription)
{
    const bool usb = Dict::boolOr(modelDescription, QNKey::kSupportUSB);
    const bool ethernet = Dict::boolOr(modelDescription, QNKey::kSupportEthernet);
    const bool wifi = Dict::boolOr(modelDescription, QNKey::kSupportWiFi);
    const bool bluetooth = Dict::boolOr(modelDescription, QNKey::kSupportBluetooth);
    const bool option = Dict::boolOr(modelDescription, QNKey::kSupportWiFiOption);
    if (wifi && option)
        return 0;
    // Six codes per group of wired interfaces, in the order USB+LAN, USB, LAN, neither.
    const int group = usb && ethernet ? 0 : usb ? 1 : ethernet ? 2 : 3;
    int wireless = 6;
    if (wifi && bluetooth)
        wireless = 1;
    else if (option && bluetooth)
        wireless = 2;
    else if (wifi)
        wireless = 3;
    else if (option)
        wireless = 4;
    else if (bluetooth)
        wireless = 5;
    return 6 * group + wireless;
}

int isIFType(const QString &modelName)
{
    return interfaceCombinationCode(QNODOSXModel::initWithName(modelName));
}

int checkIF(const QStringList &modelNames)
{
    // A medium without models (or whose model list cannot be read) has nothing to pick from.
    if (modelNames.isEmpty())
        return kNoInterfaceCode;
    const int first = isIFType(modelNames.first());
    for (qsizetype i = 1; i < modelNames.size(); ++i)
        if (isIFType(modelNames.at(i)) != first)
            return 0;
    return first;
}
