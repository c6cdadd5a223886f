#pragma once
#include "DeviceChoiceFilter.h"

#include <QAbstractTableModel>
#include <QStringList>

// The rows of the device list as a table: the columns "device", "interface", "location" and "note". Rows
// go in and out one at a time, so a long list is never laid out anew for each device.
class DeviceListModel : public QAbstractTableModel, private DeviceChoiceFilter::DeviceRows::Observer
{
    Q_OBJECT
public:
    explicit DeviceListModel(QObject *parent = nullptr);
    static const QStringList columns;
    DeviceChoiceFilter::DeviceRows &deviceRows() { return mRows; }
    const QList<QVariantMap> &rows() const { return mRows.list(); }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rowAboutToBeInserted(qsizetype at) override;
    void rowInserted() override;
    void rowAboutToBeRemoved(qsizetype at) override;
    void rowRemoved() override;
    void aboutToBeCleared() override;
    void cleared() override;

    DeviceChoiceFilter::DeviceRows mRows;
};
