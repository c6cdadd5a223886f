#include "ZAVIKeyRules.h"

#include <algorithm>

namespace {

bool allHexadecimal(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

}   // namespace

namespace ZAVIKeyRules {

std::optional<int> wepKeyProblem(const QString &key)
{
    switch (key.size()) {
    case 5:
    case 13:
        return std::nullopt;
    case 10:
    case 26:
        return allHexadecimal(key) ? std::nullopt : std::optional<int>(kNotHexadecimal);
    default:
        return kWrongWepLength;
    }
}

std::optional<int> passphraseProblem(const QString &key)
{
    if (key.size() >= 8 && key.size() <= 63)
        return std::nullopt;
    return kWrongPassphraseLength;
}

}   // namespace ZAVIKeyRules
