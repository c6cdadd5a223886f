#pragma once
#include "DeviceCheckQueue.h"
#include "DeviceChoiceFilter.h"
#include "NotificationCenter.h"
#include "QNBonjourSearch.h"
#include "WizardPage.h"

#include <QAbstractTableModel>
#include <memory>

namespace Ui {
class ChooseDeviceView;
}

// The rows of the device list as a table: the columns "device", "interface" and "location". Rows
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

// The devices of the searched models that can be set up, found on the network or on USB by the
// connection type chosen before. Network devices are asked for their interface on worker threads;
// the list follows their answers for as long as the search runs.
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
    // Interface checks queued or running.
    int pendingDeviceChecks() const { return deviceChecks.outstanding(); }

private:
    void checkSelectDeviceState();
    void checkNetworkDevice(DeviceCheckQueue::Event event, const QVariantMap &device);
    void deviceChecked(DeviceCheckQueue::Event event, const QVariantMap &device, bool accepted);
    void keepSelection(const std::optional<QVariantMap> &selected);

    std::unique_ptr<Ui::ChooseDeviceView> ui;
    DeviceListModel deviceArrayController;
    const int connectionType;
    const QString brandCompany;
    DeviceCheckQueue deviceChecks;
    std::unique_ptr<QNBonjourSearch> mBonjourSearch;
    QStringList searchModelList;
    bool usbSearching = false;
    QList<NotificationCenter::Token> usbObservers;
};
