#include "ZAVINetworkTableModel.h"

#include "ZAVINetworkChoice.h"
#include "ZAVIPictures.h"
#include "ZAVIText.h"

void ZAVINetworkTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int ZAVINetworkTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mTableData.size());
}

int ZAVINetworkTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ZAVINetworkTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mTableData.size())
        return {};
    const QVariantMap network = mTableData[index.row()].toMap();
    using namespace ZAVINetworkChoice;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case SSIDColumn:
            return network.value(kSSID).toString();
        case ChannelColumn:
            return network.value(kChannel).toString();
        case WirelessModeColumn:
            return bandText(network.value(kBand).toString());
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole) {
        if (index.column() == CommunicateModeColumn)
            return ZAVIPictures::picture(communicateModePicture(network.value(kCommunicateMode).toString()));
        if (index.column() == SignalColumn)
            return ZAVIPictures::picture(signalPicture(network.value(kSignal).toString()));
    }
    return {};
}

QVariant ZAVINetworkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CommunicateModeColumn:
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040030"));
    case SSIDColumn:
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040040"));
    case ChannelColumn:
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040050"));
    case WirelessModeColumn:
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040200"));
    case SignalColumn:
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040070"));
    default:
        return {};
    }
}

QString ZAVINetworkTableModel::communicateModePicture(const QString &mode)
{
    if (mode == QLatin1String("1"))
        return QStringLiteral("accesspoint.gif");
    if (mode == QLatin1String("2"))
        return QStringLiteral("adhoc.gif");
    return {};
}

QString ZAVINetworkTableModel::signalPicture(const QString &level)
{
    bool number = false;
    const int value = level.toInt(&number);
    if (!number || value < 0 || value > 5)
        return {};
    static const char *const names[] = {"wavepower01.gif", "wavepower02.gif", "wavepower03.gif",
                                        "wavepower04.gif"};
    return QString::fromLatin1(names[std::min(value, 3)]);
}

QString ZAVINetworkTableModel::bandText(const QString &band)
{
    if (band == QLatin1String("1"))
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040210"));
    if (band == QLatin1String("2"))
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040220"));
    if (band == QLatin1String("3"))
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040230"));
    return QStringLiteral("UnKnown");
}
