#pragma once
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

// One dictionary operation under a key given as a zero-terminated UTF-8 text. Each function does
// nothing (or answers none, 0 or false) when the dictionary, the key or a required value is
// missing, or when the key or text is not valid UTF-8. An invalid QVariant counts as a missing value.

std::optional<QVariant> QNCFDictionaryUtilityGetValue(const QVariantMap *dictionary, const char *key);
// The number under the key; 0 when absent, not a number or outside the range of the result.
int QNCFDictionaryUtilityGetInt(const QVariantMap *dictionary, const char *key);
int32_t QNCFDictionaryUtilityGetSInt32(const QVariantMap *dictionary, const char *key);
// The boolean under the key; false when absent or not a boolean.
bool QNCFDictionaryUtilityGetBoolean(const QVariantMap *dictionary, const char *key);

// Add leaves an existing entry alone; set replaces it.
void QNCFDictionaryUtilityAddValue(QVariantMap *dictionary, const char *key, const QVariant &value);
void QNCFDictionaryUtilityAddNumber(QVariantMap *dictionary, const char *key, int32_t number);
void QNCFDictionaryUtilityAddCString(QVariantMap *dictionary, const char *key, const char *text);
void QNCFDictionaryUtilitySetValue(QVariantMap *dictionary, const char *key, const QVariant &value);
void QNCFDictionaryUtilitySetNumber(QVariantMap *dictionary, const char *key, int32_t number);
void QNCFDictionaryUtilitySetCString(QVariantMap *dictionary, const char *key, const char *text);
void QNCFDictionaryUtilitySetBoolean(QVariantMap *dictionary, const char *key, bool flag);
// Stores the bytes of the text, without its terminating zero, as data.
void QNCFDictionaryUtilitySetData(QVariantMap *dictionary, const char *key, const char *text);

// Sets every entry of the source into the destination, replacing existing keys.
// 0 on success; 1 when the source or the destination is missing.
int QNCFDictionaryUtilityMerge(QVariantMap *destination, const QVariantMap *source);
