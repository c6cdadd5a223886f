// Reads program settings from a property list and from the environment, as every setting is read.
// Input: an environment value up to the first NUL byte, then the settings property list.
#include "PropertyList.h"
#include "Settings.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

bool isEnvironmentName(const QString &name)
{
    // The bare prefix "QN_" passes too, since the loop checks characters but asks for none after
    // it.
    if (!name.startsWith(QLatin1String("QN_")))
        return false;
    for (const QChar c : name)
        if (!(c == QLatin1Char('_') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

void readEveryForm(const QString &key)
{
    // The results are dropped: these reads only have to survive whatever value or type the key
    // holds.
    Settings &settings = Settings::instance();
    settings.value(key);
    settings.string(key, QStringLiteral("fallback"));
    settings.integer(key, 7);
    settings.boolean(key, true);
    settings.contains(key);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    // Without a NUL the whole input is the environment value and no property list is read; "ab",
    // NUL, then a list splits at 2.
    const QByteArray environmentValue = split < 0 ? input : input.left(split);
    // The value holds no NUL, so setenv takes all of it; the final 1 overwrites what the previous
    // input left.
    setenv("QN_FUZZ_SETTING", environmentValue.constData(), 1);
    readEveryForm(QStringLiteral("FuzzSetting"));

    const std::optional<QVariant> plist =
        split < 0 ? std::nullopt : PropertyList::fromData(input.mid(split + 1));
    if (plist && plist->typeId() == QMetaType::QVariantMap) {
        Settings::instance().setValues(plist->toMap());
        for (const QString &key : plist->toMap().keys()) {
            // Keys are arbitrary text from the input, yet the derived name must keep to "QN_",
            // capitals, digits and underscores.
            if (!isEnvironmentName(Settings::environmentName(key)))
                __builtin_trap();
            readEveryForm(key);
        }
        // The settings instance outlives this call, so it is emptied to keep one input's keys out
        // of the next run.
        Settings::instance().setValues({});
    }
    return 0;
}
