#pragma once
#include <QAbstractTableModel>
#include <QVariantList>

// The network list's rows: the network entries of a scan, with their mode and signal as pictures
// and their band as text. Names come from the device and are shown as they came.
class ZAVINetworkTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int
    {
        CommunicateModeColumn,
        SSIDColumn,
        ChannelColumn,
        WirelessModeColumn,
        SignalColumn,
        ColumnCount,
    };

    using QAbstractTableModel::QAbstractTableModel;

    const QVariantList &networks() const { return mTableData; }
    QVariantList &editNetworks() { return mTableData; }
    // Tells the views the rows were changed through editNetworks().
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The picture name of a mode value ("458850.*") and a signal level ("458852.*"), empty for
    // none; the text of a band value ("459884.*").
    static QString communicateModePicture(const QString &mode);
    static QString signalPicture(const QString &level);
    static QString bandText(const QString &band);

private:
    QVariantList mTableData;
};
