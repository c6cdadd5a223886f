#pragma once
#include <QList>
#include <QString>
#include <optional>

// The choices of the security screen and what they mean: which authentication methods are
// offered, the inner authentication and encryption methods each allows, whether it needs a key,
// and where the wizard goes after it. Items are the text keys of the lists.
namespace ZAVISecurityChoices {

// The methods a device with this support mask (hexadecimal, as reported) offers when the network
// is entered by hand; the client certificate method only when the device holds certificates.
QList<const char *> advancedAuthenticationItems(const QString &supportMask, bool hasClientCertificates);
// The enterprise methods offered for an enterprise network chosen from the device's list.
QList<const char *> enterpriseAuthenticationItems(bool hasClientCertificates);
// The entry preselected in the enterprise list.
inline constexpr int kEnterprisePreselected = 1;

// The inner methods of an authentication item; empty when it has none.
QList<const char *> innerAuthenticationItems(const char *authentication);
QList<const char *> encryptionItems(const char *authentication);

// The encryption item of a WEP key, whose rules the network key screen applies.
bool isWep(const char *encryption);
// Whether the chosen pair is used with a key the user types.
bool keyRequired(const char *authentication, const char *encryption);
// Whether the pair's key is a pre-shared key whose length is checked before leaving.
bool needsPassphraseLength(const char *authentication);

// Codes of the setting model for an item, and the item of a code; nullopt / null when none.
std::optional<int> authenticationCode(const QString &item);
std::optional<int> innerAuthenticationCode(const QString &item);
std::optional<int> encryptionCode(const QString &item);
const char *authenticationItem(int code);
const char *innerAuthenticationItem(int code);
const char *encryptionItem(int code);

// The screen after the security screen for an authentication code.
QString nextWinCode(int authentication);
// The user data that a method does not use, as a mask of ZAVISettingInfo::cleanUserSettingsWithFlag.
int unusedDataMask(int authentication);

}   // namespace ZAVISecurityChoices
