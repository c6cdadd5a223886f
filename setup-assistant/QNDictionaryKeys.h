#pragma once
#include <QLatin1String>

// The texts that name entries of the medium's property lists and of the dictionaries built from
// them. Each text is defined here once; every reader uses these constants.
namespace QNKey {

// The application's Info dictionary.
inline constexpr QLatin1String kCommonResourcePath{"CommonResourcePath"};

// The common info property list.
inline constexpr QLatin1String kCDInfo{"CDInfo"};
inline constexpr QLatin1String kModelInfo{"ModelInfo"};
inline constexpr QLatin1String kVenderName{"VenderName"};
inline constexpr QLatin1String kBonjourNetwork{"BonjourNetwork"};
inline constexpr QLatin1String kPrintaro{"Printaro"};
inline constexpr QLatin1String kVeltroEditor{"VeltroEditor"};
inline constexpr QLatin1String kOnlineRegistration{"OnlineRegistration"};
inline constexpr QLatin1String kURL{"URL"};
inline constexpr QLatin1String kGrobal{"Grobal"};
inline constexpr QLatin1String kJPN{"JPN"};
inline constexpr QLatin1String kCHT{"CHT"};
inline constexpr QLatin1String kCHS{"CHS"};
inline constexpr QLatin1String kTamsin{"Tamsin"};
inline constexpr QLatin1String kSystemMin{"SystemMin"};
inline constexpr QLatin1String kSystemMax{"SystemMax"};
inline constexpr QLatin1String kSystemLimits{"SystemLimits"};
inline constexpr QLatin1String kMajor{"Major"};
inline constexpr QLatin1String kMinor{"Minor"};
inline constexpr QLatin1String kBugFix{"BugFix"};
inline constexpr QLatin1String kPkgInfo{"PkgInfo"};
inline constexpr QLatin1String kPkgLocation{"PkgLocation"};
inline constexpr QLatin1String kPkgName{"PkgName"};

// The CD info property list.
inline constexpr QLatin1String kContainedModel{"ContainedModel"};
// Written without spaces here; kNSCSeriesCodeEntry, "NSC Series Code", is the key in the
// distribution description.
inline constexpr QLatin1String kNSCSeriesCode{"NSCSeriesCode"};
// Differs from kSupportFirmUpdateTool, whose text is "Support FirmUpdate Tool".
inline constexpr QLatin1String kFirmUpdateTool{"FirmUpdateTool"};
inline constexpr QLatin1String kInstallPKG{"InstallPKG"};
// Also the two entries of the package information file.
inline constexpr QLatin1String kPKGMontageFont{"PKG_MontageFont"};
inline constexpr QLatin1String kPKGKVUtility{"PKG_KVUtility"};
// Not the same entry as "QRCode Type" of the distribution description.
inline constexpr QLatin1String kQRCode{"QRCode"};

// The model info property list.
inline constexpr QLatin1String kModel{"Model"};
inline constexpr QLatin1String kType{"Type"};
inline constexpr QLatin1String kInterfaces{"Interfaces"};
inline constexpr QLatin1String kUSB{"USB"};
inline constexpr QLatin1String kWiredLAN{"WiredLAN"};
inline constexpr QLatin1String kWirelessLAN{"WirelessLAN"};
inline constexpr QLatin1String kBluetooth{"Bluetooth"};
inline constexpr QLatin1String kOptionWirelessLAN{"OptionWirelessLAN"};
inline constexpr QLatin1String kNSCID{"NSCID"};
// Optional: the print queue's model, a PPD or driver name the driver package installs.
inline constexpr QLatin1String kCUPSModel{"CUPSModel"};

// Product kinds the assistant tells apart.
inline constexpr QLatin1String kTypeLabelPrinter{"LPRT"};
// A value to compare with, not a key to look up.
inline constexpr QLatin1String kTypeScanner{"SCANNER"};

// The distribution description.
inline constexpr QLatin1String kContainedModels{"contained models"};
inline constexpr QLatin1String kCDModelType{"CD Model Type"};
inline constexpr QLatin1String kNSCSeriesCodeEntry{"NSC Series Code"};
inline constexpr QLatin1String kSupportFirmUpdateTool{"Support FirmUpdate Tool"};
inline constexpr QLatin1String kBonjourServiceTypeForBrowsing{"bonjour service type for browsing"};
inline constexpr QLatin1String kURLOfPRA{"URL Of PRA"};
inline constexpr QLatin1String kURLOfVeltroEditor{"URL Of veltroEditor"};
// Capital letters are not uniform across these texts: this one starts with "support",
// kSupportFirmUpdateTool with "Support".
inline constexpr QLatin1String kSupportKvEMontageFont{"support KvE MontageFont"};
inline constexpr QLatin1String kSupportVeltroUtility{"support Veltro Utility"};
inline constexpr QLatin1String kInterfaceType{"Interface Type"};
// Supplies the base to which the registration address adds model, serial number and language.
inline constexpr QLatin1String kURLOnlineRegistration{"URL Online Registration"};
inline constexpr QLatin1String kQRCodeType{"QRCode Type"};

// The model description.
inline constexpr QLatin1String kName{"name"};
inline constexpr QLatin1String kNSCModelID{"NSC model ID"};
inline constexpr QLatin1String kSupportUSB{"support USB"};
inline constexpr QLatin1String kSupportEthernet{"support Ethernet"};
inline constexpr QLatin1String kSupportWiFi{"support WiFi"};
inline constexpr QLatin1String kSupportBluetooth{"support Bluetooth"};
inline constexpr QLatin1String kSupportWiFiOption{"support WiFi Option"};
inline constexpr QLatin1String kPrintQueueModel{"print queue model"};

// Delivery regions, chosen from the current locale.
inline constexpr QLatin1String kDeliveryGrobal{"delivery GROBAL"};
// Carries the prefix "delivery ", unlike kJPN, whose text is just "JPN".
inline constexpr QLatin1String kDeliveryJPN{"delivery JPN"};
inline constexpr QLatin1String kDeliveryCHT{"delivery CHT"};
inline constexpr QLatin1String kDeliveryCHS{"delivery CHS"};

// The device record.
inline constexpr QLatin1String kModelName{"model name"};
// QNDeviceSetting compares its value with the kQNBrandCompany setting, ignoring case, to choose
// the SNMP community.
inline constexpr QLatin1String kUSBMFG{"USB_MFG"};
// Decides the route for the serial number: PJL when true, SNMP otherwise, without a look at
// kIsNetwork.
inline constexpr QLatin1String kIsUSB{"is USB"};
inline constexpr QLatin1String kIsNetwork{"is Network"};
// Handed to the USB monitor agent to open the device.
inline constexpr QLatin1String kDeviceURI{"device URI"};
// A list, of which QNDeviceSetting uses the first entry and requires it to be text.
inline constexpr QLatin1String kIPAddressList{"IP address list"};

// The assistant's settings resource.
inline constexpr QLatin1String kQNBrandCompany{"QNBrandCompany"};
// The value is a pattern with %1, %2 and %3 for series, language and country.
inline constexpr QLatin1String kFAQURL{"FAQ_URL"};
inline constexpr QLatin1String kKOCPolicyLink{"KOCPolicyLink"};
inline constexpr QLatin1String kThankYouPageURLBaseLPRT{"ThankYouPageURLBaseLPRT"};
inline constexpr QLatin1String kThankYouPageURLBaseElse{"ThankYouPageURLBaseElse"};
// Here the leading "k" belongs to the text itself, as in the next constant; elsewhere it is just
// the constant's prefix. Dropping it from the text would break the lookup.
inline constexpr QLatin1String kKFBaseURLDeployPath{"kKFBaseURLDeployPath"};
inline constexpr QLatin1String kKFBaseURLDevelopmentPath{"kKFBaseURLDevelopmentPath"};

}   // namespace QNKey
