#include "Dictionary.h"

namespace Dict {

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<QString> string(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || !isString(*it))
        return std::nullopt;
    return it->toString();
}

std::optional<bool> boolean(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || !isNumber(*it))
        return std::nullopt;
    if (it->typeId() == QMetaType::Double || it->typeId() == QMetaType::Float)
        return it->toDouble() != 0.0;
    return it->toLongLong() != 0;
}

std::optional<qint64> integer(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || !isNumber(*it))
        return std::nullopt;
    return it->toLongLong();
}

std::optional<QVariantMap> map(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || it->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return it->toMap();
}

std::optional<QVariantList> list(const QVariantMap &dict, const QString &key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend())
        return std::nullopt;
    if (it->typeId() != QMetaType::QVariantList && it->typeId() != QMetaType::QStringList)
        return std::nullopt;
    return it->toList();
}

}   // namespace Dict
