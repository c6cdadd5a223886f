#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// A firmware request or answer document ({"RequestInfo"|"ResponseInfo": {"ModelInfo": ...}}) with
// its models and the expanded list: one entry per firmware part (its entries plus the model's
// "Name" and "Description"), or one per model without firmware parts.
class QNInfoFirmUpdate
{
public:
    void setInfo(const QVariant &document);

    QVariantMap infoFirmUpdate() const { return mDictInfoFirmUpdate; }
    QString type() const { return mType; }
    QVariantList modelInfo() const { return mArrayModelInfo; }
    int modelInfoCount() const { return int(mArrayModelInfo.size()); }
    std::optional<QVariantMap> modelInfoAtIndex(int index) const;
    std::optional<QVariant> valueOfModelInfoAtIndex(int index, const QString &forKey) const;
    QVariantList firmInfoInModel(int model) const;
    int firmInfoCountInModel(int model) const;
    std::optional<QVariantMap> firmInfoAtIndex(int index, int inModel) const;
    std::optional<QVariant> valueOfFirmInfoAtIndex(int index, int inModel, const QString &forKey) const;
    QVariantList expandedInfo() const { return mArrayExpandedInfoFirmUpdate; }
    int expandedInfoCount() const { return int(mArrayExpandedInfoFirmUpdate.size()); }
    std::optional<QVariantMap> expandedInfoAtIndex(int index) const;
    std::optional<QVariant> valueOfExpandedInfoAtIndex(int index, const QString &forKey) const;
    // The "Jump" text of the entry's "FirmupdateTool" dictionary; "" when the tool or its address
    // is missing, nullopt when there is no such entry.
    std::optional<QString> firmUpdateToolJumpPathInExpandedInfoAtIndex(int index) const;

    bool hasDocument() const { return !mDictInfoFirmUpdate.isEmpty(); }

private:
    void expandModelInfo();
    void expandDictInfoFirmUpdate();

    QVariantMap mDictInfoFirmUpdate;
    QString mType;
    QVariantList mArrayModelInfo;
    QVariantList mArrayExpandedInfoFirmUpdate;
};
