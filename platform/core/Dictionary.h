#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Typed reads from a dictionary in which a value of the wrong type counts as missing.
namespace Dict {

// The entry under the key; none when it is absent or holds an invalid value.
std::optional<QVariant> value(const QVariantMap &dict, const QString &key);

std::optional<QString> string(const QVariantMap &dict, const QString &key);
// Booleans are also read from numbers (non-zero is true), as property lists store them either way.
std::optional<bool> boolean(const QVariantMap &dict, const QString &key);
// Booleans read as 0 or 1, other numbers as their whole part (see wholeNumber).
std::optional<qint64> integer(const QVariantMap &dict, const QString &key);
std::optional<QVariantMap> map(const QVariantMap &dict, const QString &key);
std::optional<QVariantList> list(const QVariantMap &dict, const QString &key);

inline QString stringOr(const QVariantMap &dict, const QString &key, const QString &fallback = QString())
{
    return string(dict, key).value_or(fallback);
}
inline bool boolOr(const QVariantMap &dict, const QString &key, bool fallback = false)
{
    return boolean(dict, key).value_or(fallback);
}
inline qint64 intOr(const QVariantMap &dict, const QString &key, qint64 fallback = 0)
{
    return integer(dict, key).value_or(fallback);
}
inline QVariantMap mapOr(const QVariantMap &dict, const QString &key)
{
    return map(dict, key).value_or(QVariantMap());
}

bool isString(const QVariant &value);
bool isBoolean(const QVariant &value);
// Booleans, integers and floating-point values.
bool isNumber(const QVariant &value);
// The whole part of an integer or floating-point value (not a boolean); none when the value is
// outside the range of qint64.
std::optional<qint64> wholeNumber(const QVariant &value);

}   // namespace Dict
