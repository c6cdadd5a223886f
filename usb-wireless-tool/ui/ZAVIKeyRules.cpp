#include "ZAVIKeyRules.h"

#include "ZAVIUserSettings.h"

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

void setWepKeySizeAndType(ZAVIUserSettings &settings, const QString &key)
{
    const qsizetype length = key.size();
    settings.setWepKeySize(length == 5 || length == 10 ? 1 : (length == 13 || length == 26 ? 2 : 0));
    settings.setWepKeyType(length == 10 || length == 26 ? 1 : (length == 5 || length == 13 ? 2 : 0));
}

}   // namespace ZAVIKeyRules
