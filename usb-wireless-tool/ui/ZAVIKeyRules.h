#pragma once
#include <QString>
#include <optional>

// The checks of a typed network key. A refused key names the invalid key dialog's code: 0 a WEP
// key of the wrong length, 1 a WEP key of hexadecimal length with other characters, 2 a
// pre-shared key of the wrong length.
namespace ZAVIKeyRules {

inline constexpr int kWrongWepLength = 0;
inline constexpr int kNotHexadecimal = 1;
inline constexpr int kWrongPassphraseLength = 2;

std::optional<int> wepKeyProblem(const QString &key);
std::optional<int> passphraseProblem(const QString &key);

}   // namespace ZAVIKeyRules
