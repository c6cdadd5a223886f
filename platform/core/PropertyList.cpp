#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <plist/plist++.h>

#include <memory>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

constexpr int kMaxDepth = 64;

QVariant toVariant(const PList::Node *node, int depth)
{
    if (!node || depth > kMaxDepth)
        return {};
    switch (node->GetType()) {
    case PLIST_BOOLEAN:
        return static_cast<const PList::Boolean *>(node)->GetValue();
    case PLIST_UINT:
        return qint64(static_cast<const PList::Integer *>(node)->GetValue());
    case PLIST_REAL:
        return static_cast<const PList::Real *>(node)->GetValue();
    case PLIST_STRING:
        return QString::fromStdString(static_cast<const PList::String *>(node)->GetValue());
    case PLIST_DATA: {
        const std::vector<char> bytes = static_cast<const PList::Data *>(node)->GetValue();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    case PLIST_DATE: {
        const timeval tv = static_cast<const PList::Date *>(node)->GetValue();
        return referenceDate().addMSecs(qint64(tv.tv_sec) * 1000 + tv.tv_usec / 1000);
    }
    case PLIST_ARRAY: {
        auto *array = const_cast<PList::Array *>(static_cast<const PList::Array *>(node));
        QVariantList list;
        for (uint32_t i = 0; i < array->GetSize(); ++i)
            list.append(toVariant((*array)[i], depth + 1));
        return list;
    }
    case PLIST_DICT: {
        const auto *dict = static_cast<const PList::Dictionary *>(node);
        QVariantMap map;
        for (auto it = dict->Begin(); it != dict->End(); ++it)
            map.insert(QString::fromStdString(it->first), toVariant(it->second, depth + 1));
        return map;
    }
    default:
        return {};
    }
}

std::unique_ptr<PList::Node> fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return std::make_unique<PList::Boolean>(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return std::make_unique<PList::Integer>(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return std::make_unique<PList::Real>(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return std::make_unique<PList::Data>(std::vector<char>(bytes.begin(), bytes.end()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        timeval tv{};
        tv.tv_sec = time_t(ms / 1000);
        tv.tv_usec = suseconds_t((ms % 1000) * 1000);
        return std::make_unique<PList::Date>(tv);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        auto array = std::make_unique<PList::Array>();
        for (const QVariant &item : value.toList())
            array->Append(fromVariant(item).get());   // Append stores a copy
        return array;
    }
    case QMetaType::QVariantMap: {
        auto dict = std::make_unique<PList::Dictionary>();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            dict->Set(it.key().toStdString(), fromVariant(it.value()).get());
        return dict;
    }
    default:
        return std::make_unique<PList::String>(value.toString().toStdString());
    }
}

} // namespace

namespace PropertyList {

std::optional<QVariant> fromData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    std::unique_ptr<PList::Structure> root;
    if (plist_is_binary(data.constData(), uint32_t(data.size())))
        root.reset(PList::Structure::FromBin(std::vector<char>(data.begin(), data.end())));
    else
        root.reset(PList::Structure::FromXml(data.toStdString()));
    if (!root)
        return std::nullopt;
    return toVariant(root.get(), 0);
}

std::optional<QVariant> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromData(file.readAll());
}

QVariantMap readDictionary(const QString &path)
{
    const std::optional<QVariant> value = readFile(path);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return {};
    return value->toMap();
}

QByteArray toData(const QVariant &value, Format format)
{
    std::unique_ptr<PList::Node> root = fromVariant(value);
    auto *structure = dynamic_cast<PList::Structure *>(root.get());
    if (!structure)
        return {};   // a property list file holds a dictionary or an array at its top
    if (format == Format::Binary) {
        const std::vector<char> bytes = structure->ToBin();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    return QByteArray::fromStdString(structure->ToXml());
}

bool writeFile(const QString &path, const QVariant &value, Format format)
{
    const QByteArray bytes = toData(value, format);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace PropertyList
