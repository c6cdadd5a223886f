/*
 * Presents the observed row list as a read-only table for Qt views. The list calls the private
 * observer methods around its changes, and these pass the news on as Qt's begin and end calls.
 * Each begin call must come before the list changes and its end call after, or views would work
 * with wrong row numbers.
 */
#include "DeviceListModel.h"

#include "Localization.h"

// The order sets the column numbers, and headerData's cases must follow it. The strings are also
// the keys looked up in each row's map.
const QStringList DeviceListModel::columns{QStringLiteral("device"), QStringLiteral("interface"),
                                           QStringLiteral("location"), QStringLiteral("note")};

DeviceListModel::DeviceListModel(QObject *parent) : QAbstractTableModel(parent)
{
    mRows.setObserver(this);
}

void DeviceListModel::rowAboutToBeInserted(qsizetype at)
{
    // First and last are the same because one row is announced at a time.
    beginInsertRows({}, int(at), int(at));
}

void DeviceListModel::rowInserted()
{
    endInsertRows();
}

void DeviceListModel::rowAboutToBeRemoved(qsizetype at)
{
    beginRemoveRows({}, int(at), int(at));
}

void DeviceListModel::rowRemoved()
{
    endRemoveRows();
}

void DeviceListModel::aboutToBeCleared()
{
    // Clearing is announced as a reset, so views drop their selection and indexes instead of
    // handling every row.
    beginResetModel();
}

void DeviceListModel::cleared()
{
    endResetModel();
}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows().size());
}

int DeviceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows().size())
        return {};
    // A key missing from the row's map gives an empty text.
    return rows().at(index.row()).value(columns.value(index.column())).toString();
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case 0:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVICE"), "INST_TXT_DEVICE");
    case 1:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_CONNECTION"), "INST_TXT_CONNECTION");
    case 2:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_IPADDRESS"), "INST_TXT_IPADDRESS");
    case 3:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_LOCATION"), "Location");
    default:
        return {};
    }
}
