#pragma once
#include <QString>
#include <optional>

// The value of `key` in an IEEE 1284 device ID ("MFG:Acme;MDL:X1;"), looked up case-insensitively;
// `alternativeKey` is tried only when `key` is absent. Leading spaces of the value are skipped, the
// value ends before the next ";" or at the end of the text. nullopt when neither key occurs.
std::optional<QString> QNDeviceIDCopyValue(const QString &deviceID, const QString &key,
                                           const QString &alternativeKey = QString());
