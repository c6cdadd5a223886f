#pragma once
#include "DeviceChoiceFilter.h"
#include "NotificationCenter.h"
#include "QNBonjourSearch.h"
#include "WizardPage.h"

#include <QAbstractTableModel>
#include <memory>

namespace Ui {
class ChooseDeviceView;
}

// The rows of the device list as a table: the columns "device", "interface" and "location".
class DeviceListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    static const QStringList columns;
    void setRows(const QList<QVariantMap> &rows);
    const QList<QVariantMap> &rows() const { return mRows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QVariantMap> mRows;
};

// The devices of the searched models that can be set up, found on the network or on USB by the
// connection type chosen before.
class ChooseDeviceView : public WizardPage, public QNDeviceObserver
{
    Q_OBJECT
public:
    explicit ChooseDeviceView(QWidget *parent = nullptr);
    ~ChooseDeviceView() override;

    void setSearchModelList(const QStringList &models);
    void startBrowsing();
    void stopBrowsing();
    void refreshBrowsing();
    void setupWizardMenu();

    void addQNDevice(const QVariantMap &device) override;
    void updateQNDevice(const QVariantMap &device) override;
    void removeQNDevice(const QVariantMap &device) override;

    bool doesMatchedModel(const QVariantMap &device) const;
    bool checkDeviceIF(const QVariantMap &device) const;
    void setServiceToList(const QVariantMap &device);
    void removeServiceFromList(const QVariantMap &device);

    int deviceArrayControllerCnt() const;
    // The first selected row; nullopt when none is selected.
    std::optional<QVariantMap> choosedDevice() const;
    void deviceListPopupButtonEnable(bool enable);
    // The progress indicator; the screen is busy while it shows.
    void progressON(bool on);
    QVariantMap logValues() const override;

    Ui::ChooseDeviceView &controls() { return *ui; }
    bool isSearching() const { return mBonjourSearch != nullptr || usbSearching; }

private:
    void checkSelectDeviceState();

    std::unique_ptr<Ui::ChooseDeviceView> ui;
    DeviceListModel deviceArrayController;
    DeviceChoiceFilter::DeviceRows rows;
    std::unique_ptr<QNBonjourSearch> mBonjourSearch;
    QStringList searchModelList;
    bool usbSearching = false;
    QList<NotificationCenter::Token> usbObservers;
};
