/*
 * Keeps one constant row per connection type and builds everything else from these five. An
 * interface code selects which rows are shown and in what order; the title the user picks is
 * turned back into a connection type by comparing localized titles, and that type leads to the
 * analytics value.
 */
#include "ConnectionTypeRows.h"

#include "Localization.h"
#include "WizardSequence.h"

namespace {

// QT_TRANSLATE_NOOP only marks the key for translation; the lookup happens in title(), at the time
// of the call.
const ConnectionRow kWireless{ConnectionWirelessLAN, QT_TRANSLATE_NOOP("QN", "INST_TXT_WIFI"),
                              "wirelessLan.png", "WiFi"};
const ConnectionRow kWired{ConnectionWiredLAN, QT_TRANSLATE_NOOP("QN", "INST_TXT_ETHERNET"), "wiredLan.png",
                           "LAN"};
const ConnectionRow kUSB{ConnectionUSB, QT_TRANSLATE_NOOP("QN", "INST_TXT_USB"), "usb.png", "USB"};
const ConnectionRow kBluetooth{ConnectionBluetooth, QT_TRANSLATE_NOOP("QN", "INST_TXT_BLUETOOTH"),
                               "bluetooth.png", "Bluetooth"};
// The wireless option uses the wireless LAN picture.
const ConnectionRow kOption{ConnectionWirelessOption, QT_TRANSLATE_NOOP("QN", "INST_TXT_WIFI_Option"),
                            "wirelessLan.png", "WiFi Option"};

}   // namespace

namespace ConnectionTypeRows {

const ConnectionRow &row(int connectionType)
{
    switch (connectionType) {
    case ConnectionWirelessLAN:
        return kWireless;
    case ConnectionUSB:
        return kUSB;
    case ConnectionBluetooth:
        return kBluetooth;
    case ConnectionWirelessOption:
        return kOption;
    default:
        return kWired;
    }
}

// Codes 13 to 18 give the same rows as 1 to 6. Codes without a case, such as 9 or 12, get wireless
// LAN and USB.
QList<ConnectionRow> rowsForCode(int interfaceCode)
{
    switch (interfaceCode) {
    case 1:
    case 13:
        return {kWireless, kWired, kUSB, kBluetooth};
    case 2:
    case 14:
        return {kWired, kUSB, kOption, kBluetooth};
    case 3:
    case 15:
        return {kWireless, kWired, kUSB};
    case 4:
    case 16:
        return {kWired, kUSB, kOption};
    case 5:
    case 17:
        return {kBluetooth, kWired, kUSB};
    case 6:
    case 18:
        return {kWired, kUSB};
    case 7:
        return {kWireless, kUSB, kBluetooth};
    case 8:
        return {kUSB, kOption, kBluetooth};
    case 10:
        return {kUSB, kOption};
    case 11:
        return {kBluetooth, kUSB};
    case 19:
        return {kWireless, kBluetooth};
    case 20:
        return {kOption, kBluetooth};
    default:
        return {kWireless, kUSB};
    }
}

QString title(const ConnectionRow &row)
{
    return Localization::text(row.titleKey, row.titleKey);
}

int valueForTitle(const QString &selectedTitle)
{
    // Should two titles read the same in some language, the earlier row in this order wins.
    for (const ConnectionRow *candidate : {&kWireless, &kBluetooth, &kUSB, &kWired, &kOption})
        if (title(*candidate) == selectedTitle)
            return candidate->value;
    return ConnectionWiredLAN;
}

QString analyticsValue(int connectionType)
{
    // The range is tested first because row() answers an unknown value with wired LAN, while
    // analytics wants USB: 7 gives "USB" here, not "LAN".
    if (connectionType < ConnectionWirelessLAN || connectionType > ConnectionWirelessOption)
        return QString::fromLatin1(kUSB.analyticsValue);
    return QString::fromLatin1(row(connectionType).analyticsValue);
}

QString imagesFolderRelativePath()
{
    return QStringLiteral("MacResources/Images");
}

}   // namespace ConnectionTypeRows
