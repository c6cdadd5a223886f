/*
 * Turns a parsed firmware document into lists that can be read by index, however the XML was
 * nested. setInfo() is the one way in: it finds the request or response part, takes its models and
 * then flattens models and firmware parts into the expanded list. The const accessors read these
 * lists and answer a bad index with nullopt, an empty list or a count of 0.
 */
#include "QNInfoFirmUpdate.h"

#include "Dictionary.h"

namespace {

const QString kRequestInfo = QStringLiteral("RequestInfo");
const QString kResponseInfo = QStringLiteral("ResponseInfo");
const QString kModelInfo = QStringLiteral("ModelInfo");
const QString kFirmInfo = QStringLiteral("FirmInfo");
const QString kName = QStringLiteral("Name");
const QString kDescription = QStringLiteral("Description");
const QString kFirmupdateTool = QStringLiteral("FirmupdateTool");
const QString kJump = QStringLiteral("Jump");

// A list entry or a single dictionary (a one-element list in XML) as a list.
QVariantList asList(const QVariant &value)
{
    // Text, null or a missing entry gives an empty list, so callers can loop over the result
    // without a test.
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QVariantMap)
        return {value};
    return {};
}

std::optional<QVariantMap> mapAt(const QVariantList &list, int index)
{
    // An element that is not a dictionary is treated like an index out of range.
    if (index < 0 || index >= list.size() || list.at(index).typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list.at(index).toMap();
}

std::optional<QVariant> valueIn(const std::optional<QVariantMap> &entry, const QString &key)
{
    if (!entry || !entry->contains(key))
        return std::nullopt;
    return entry->value(key);
}

}   // namespace

void QNInfoFirmUpdate::setInfo(const QVariant &document)
{
    // Everything is cleared first, so a document that is not a dictionary leaves the object empty
    // and hasDocument() false.
    mDictInfoFirmUpdate.clear();
    mType.clear();
    mArrayModelInfo.clear();
    mArrayExpandedInfoFirmUpdate.clear();
    if (document.typeId() != QMetaType::QVariantMap)
        return;
    mDictInfoFirmUpdate = document.toMap();
    // A document with both keys counts as a request. A non-empty one with neither is kept, so
    // hasDocument() is true, but its type and lists stay empty.
    for (const QString &type : {kRequestInfo, kResponseInfo})
        if (mDictInfoFirmUpdate.contains(type)) {
            mType = type;
            break;
        }
    // The order matters: the expanded list is built from the models the first call stores.
    expandModelInfo();
    expandDictInfoFirmUpdate();
}

void QNInfoFirmUpdate::expandModelInfo()
{
    if (mType.isEmpty())
        return;
    mArrayModelInfo = asList(Dict::mapOr(mDictInfoFirmUpdate, mType).value(kModelInfo));
}

void QNInfoFirmUpdate::expandDictInfoFirmUpdate()
{
    // Expanded indexes are not model indexes: a model with two firmware parts followed by a model
    // with none gives three entries, the second model's at index 2.
    for (const QVariant &model : mArrayModelInfo) {
        if (model.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = model.toMap();
        QVariantMap names;
        // Null names are left out so that they cannot overwrite the firmware part's own in the
        // merge below.
        for (const QString &key : {kName, kDescription})
            if (entry.contains(key) && !entry.value(key).isNull())
                names.insert(key, entry.value(key));
        const QVariantList firmware = asList(entry.value(kFirmInfo));
        if (firmware.isEmpty()) {
            mArrayExpandedInfoFirmUpdate.append(names);
            continue;
        }
        for (const QVariant &part : firmware) {
            // A part that is not a dictionary becomes an empty one, so its entry holds just the
            // model's names.
            QVariantMap expanded = part.toMap();
            // Inserting a map overwrites equal keys, so the model's "Name" and "Description" win
            // over the part's.
            expanded.insert(names);
            mArrayExpandedInfoFirmUpdate.append(expanded);
        }
    }
}

std::optional<QVariantMap> QNInfoFirmUpdate::modelInfoAtIndex(int index) const
{
    return mapAt(mArrayModelInfo, index);
}

std::optional<QVariant> QNInfoFirmUpdate::valueOfModelInfoAtIndex(int index, const QString &forKey) const
{
    return valueIn(modelInfoAtIndex(index), forKey);
}

QVariantList QNInfoFirmUpdate::firmInfoInModel(int model) const
{
    const std::optional<QVariantMap> entry = modelInfoAtIndex(model);
    return entry ? asList(entry->value(kFirmInfo)) : QVariantList();
}

int QNInfoFirmUpdate::firmInfoCountInModel(int model) const
{
    return int(firmInfoInModel(model).size());
}

std::optional<QVariantMap> QNInfoFirmUpdate::firmInfoAtIndex(int index, int inModel) const
{
    return mapAt(firmInfoInModel(inModel), index);
}

std::optional<QVariant> QNInfoFirmUpdate::valueOfFirmInfoAtIndex(int index, int inModel,
                                                                 const QString &forKey) const
{
    return valueIn(firmInfoAtIndex(index, inModel), forKey);
}

std::optional<QVariantMap> QNInfoFirmUpdate::expandedInfoAtIndex(int index) const
{
    return mapAt(mArrayExpandedInfoFirmUpdate, index);
}

std::optional<QVariant> QNInfoFirmUpdate::valueOfExpandedInfoAtIndex(int index, const QString &forKey) const
{
    return valueIn(expandedInfoAtIndex(index), forKey);
}

std::optional<QString> QNInfoFirmUpdate::firmUpdateToolJumpPathInExpandedInfoAtIndex(int index) const
{
    const std::optional<QVariantMap> entry = expandedInfoAtIndex(index);
    if (!entry)
        return std::nullopt;
    // A tool given as text instead of an element counts as missing.
    return Dict::stringOr(Dict::mapOr(*entry, kFirmupdateTool), kJump, QString(""));
}
