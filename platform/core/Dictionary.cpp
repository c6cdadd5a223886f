/*
 * Reads typed values out of a variant map by the type stored, not by what QVariant could convert.
 * The keyed readers go through value(), so a missing key and an invalid entry both come back as
 * nullopt, as does a value of the wrong type. numberKind() sorts the numeric types for the number
 * readers and keeps booleans apart from integers.
 */
#include "Dictionary.h"

#include <limits>

namespace Dict {

namespace {

enum class NumberKind
{
    None,
    Boolean,
    Integer,
    Real
};

NumberKind numberKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return NumberKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return NumberKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Real;
    default:
        return NumberKind::None;
    }
}

}   // namespace

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isBoolean(const QVariant &value)
{
    return numberKind(value) == NumberKind::Boolean;
}

bool isNumber(const QVariant &value)
{
    return numberKind(value) != NumberKind::None;
}

// Gives nullopt for a boolean, so a caller that accepts one must handle it first, as integer()
// does. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (numberKind(value)) {
    case NumberKind::Integer:
        // Without this check a quint64 of 2^63 would come back as a negative number.
        if (value.typeId() == QMetaType::ULongLong &&
            value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    case NumberKind::Real: {
        // The largest qint64 rounds up to 2^63 as a double, which qint64 cannot hold, so the upper
        // bound is strict. The lower bound is exactly -2^63 and is allowed.
        const double d = value.toDouble();
        // Also false for NaN.
        if (!(d >= double(std::numeric_limits<qint64>::min()) &&
              d < double(std::numeric_limits<qint64>::max())))
            return std::nullopt;
        return qint64(d);
    }
    case NumberKind::Boolean:
    case NumberKind::None:
        break;
    }
    return std::nullopt;
}

std::optional<QVariant> value(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || !it->isValid())
        return std::nullopt;
    return *it;
}

std::optional<QString> string(const QVariantMap &dict, const QString &key)
{
    const std::optional<QVariant> v = value(dict, key);
    if (!v || !isString(*v))
        return std::nullopt;
    return v->toString();
}

std::optional<bool> boolean(const QVariantMap &dict, const QString &key)
{
    const std::optional<QVariant> v = value(dict, key);
    if (!v)
        return std::nullopt;
    switch (numberKind(*v)) {
    case NumberKind::Real:
        // Compared as a double, so 0.25 counts as true; made a whole number first, it would become
        // 0.
        return v->toDouble() != 0.0;
    case NumberKind::Boolean:
    case NumberKind::Integer:
        return v->toLongLong() != 0;
    case NumberKind::None:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> integer(const QVariantMap &dict, const QString &key)
{
    const std::optional<QVariant> v = value(dict, key);
    if (!v)
        return std::nullopt;
    if (isBoolean(*v))
        return v->toBool() ? 1 : 0;
    return wholeNumber(*v);
}

std::optional<QVariantMap> map(const QVariantMap &dict, const QString &key)
{
    const std::optional<QVariant> v = value(dict, key);
    if (!v || v->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v->toMap();
}

std::optional<QVariantList> list(const QVariantMap &dict, const QString &key)
{
    const std::optional<QVariant> v = value(dict, key);
    // A string list is accepted too, and toList() turns its strings into variants.
    if (!v || (v->typeId() != QMetaType::QVariantList && v->typeId() != QMetaType::QStringList))
        return std::nullopt;
    return v->toList();
}

}   // namespace Dict
