/*
 * Reads and changes entries of a QVariantMap whose keys arrive as C strings. Lookups turn the key
 * into a QString and then ask Dict, and the typed getters build on the plain one and narrow its
 * answer. The add and set functions end in one shared helper, where a flag decides whether an
 * existing entry is kept. The merge walks the source map directly and does not pass through that
 * helper.
 */
#include "QNCFDictionaryUtility.h"

#include "Dictionary.h"

#include <QStringDecoder>
#include <limits>

namespace {

// The text as a string; nullopt when it is missing or not valid UTF-8.
std::optional<QString> fromUtf8(const char *text)
{
    if (!text)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The result is declared as QString because decode() returns a lazy object: the conversion to
    // QString does the decoding, and hasError() tells nothing before it. Stateless makes a
    // sequence cut off at the end of the text an error too.
    QString result = decoder.decode(QByteArrayView(text));
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

template <typename Int>
Int boundedNumber(const QVariantMap *dictionary, const char *key)
{
    const std::optional<QVariant> value = QNCFDictionaryUtilityGetValue(dictionary, key);
    if (!value)
        return 0;
    const std::optional<qint64> number = Dict::wholeNumber(*value);
    // The range is checked in 64 bits before the cast: 3000000000 is above the int maximum of
    // 2147483647 and gives 0 instead of a wrapped negative number.
    if (!number || *number < std::numeric_limits<Int>::min() || *number > std::numeric_limits<Int>::max())
        return 0;
    return Int(*number);
}

void store(QVariantMap *dictionary, const char *key, const QVariant &value, bool replace)
{
    if (!dictionary || !value.isValid())
        return;
    const std::optional<QString> name = fromUtf8(key);
    if (!name)
        return;
    if (replace || !dictionary->contains(*name))
        dictionary->insert(*name, value);
}

}   // namespace

std::optional<QVariant> QNCFDictionaryUtilityGetValue(const QVariantMap *dictionary, const char *key)
{
    if (!dictionary)
        return std::nullopt;
    const std::optional<QString> name = fromUtf8(key);
    if (!name)
        return std::nullopt;
    return Dict::value(*dictionary, *name);
}

int QNCFDictionaryUtilityGetInt(const QVariantMap *dictionary, const char *key)
{
    return boundedNumber<int>(dictionary, key);
}

int32_t QNCFDictionaryUtilityGetSInt32(const QVariantMap *dictionary, const char *key)
{
    return boundedNumber<int32_t>(dictionary, key);
}

bool QNCFDictionaryUtilityGetBoolean(const QVariantMap *dictionary, const char *key)
{
    const std::optional<QVariant> value = QNCFDictionaryUtilityGetValue(dictionary, key);
    return value && Dict::isBoolean(*value) && value->toBool();
}

void QNCFDictionaryUtilityAddValue(QVariantMap *dictionary, const char *key, const QVariant &value)
{
    store(dictionary, key, value, false);
}

void QNCFDictionaryUtilityAddNumber(QVariantMap *dictionary, const char *key, int32_t number)
{
    store(dictionary, key, QVariant(int(number)), false);
}

void QNCFDictionaryUtilityAddCString(QVariantMap *dictionary, const char *key, const char *text)
{
    if (const std::optional<QString> value = fromUtf8(text))
        store(dictionary, key, *value, false);
}

void QNCFDictionaryUtilitySetValue(QVariantMap *dictionary, const char *key, const QVariant &value)
{
    store(dictionary, key, value, true);
}

void QNCFDictionaryUtilitySetNumber(QVariantMap *dictionary, const char *key, int32_t number)
{
    store(dictionary, key, QVariant(int(number)), true);
}

void QNCFDictionaryUtilitySetCString(QVariantMap *dictionary, const char *key, const char *text)
{
    // Undecodable text skips the store, so an entry already under the key keeps its old value.
    if (const std::optional<QString> value = fromUtf8(text))
        store(dictionary, key, *value, true);
}

void QNCFDictionaryUtilitySetBoolean(QVariantMap *dictionary, const char *key, bool flag)
{
    store(dictionary, key, QVariant(flag), true);
}

void QNCFDictionaryUtilitySetData(QVariantMap *dictionary, const char *key, const char *text)
{
    if (text)
        store(dictionary, key, QByteArray(text), true);
}

int QNCFDictionaryUtilityMerge(QVariantMap *destination, const QVariantMap *source)
{
    if (!source || !destination)
        return 1;
    // Values are copied as they stand, without the validity check that store() makes.
    for (auto it = source->cbegin(); it != source->cend(); ++it)
        destination->insert(it.key(), it.value());
    return 0;
}
