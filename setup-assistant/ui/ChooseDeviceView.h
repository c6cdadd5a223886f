#pragma once
#include "AddDeviceDialog.h"
#include "DeviceByAddress.h"
#include "DeviceCheckQueue.h"
#include "DeviceChoiceFilter.h"
#include "DeviceListModel.h"
#include "MessageSheet.h"
#include "NotificationCenter.h"
#include "QNBonjourSearch.h"
#include "WizardPage.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;

namespace Ui {
class ChooseDeviceView;
}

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
    // Opens the dialog for a printer that the search did not find.
    void addByAddress();
    // Asks the device at a host name or address on a worker; it is listed and chosen when it is a
    // searched model on the chosen kind of connection, else a sheet says why not.
    void askDeviceByAddress(const QString &hostOrAddress);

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
    bool isAskingByAddress() const { return askingByAddress; }
    AddDeviceDialog *addDeviceDialog() const { return addDialog; }
    // The sheet that says why a device named by address was not listed.
    QMessageBox *sheet() const { return mSheet.current(); }
    // The text shown inside the empty list; empty while rows are listed.
    QString emptyListText() const;

private:
    void checkSelectDeviceState();
    void checkNetworkDevice(DeviceCheckQueue::Event event, const QVariantMap &device);
    void deviceChecked(DeviceCheckQueue::Event event, const QVariantMap &device, bool accepted);
    void keepSelection(const std::optional<QVariantMap> &selected);
    // A single device listed after the wait is chosen for the user.
    void selectSingleDevice();
    void updateEmptyListText();
    // The indicator shows while the search waits or a device named by address is asked.
    void updateActivity();
    void deviceAnswered(const QString &hostOrAddress, const DeviceByAddress::Answer &answer);

    std::unique_ptr<Ui::ChooseDeviceView> ui;
    DeviceListModel deviceArrayController;
    const int connectionType;
    const QString brandCompany;
    DeviceCheckQueue deviceChecks;
    std::unique_ptr<QNBonjourSearch> mBonjourSearch;
    QStringList searchModelList;
    bool usbSearching = false;
    bool askingByAddress = false;
    bool searchWaitEnded = false;   // a wait has ended and no other runs
    QLabel *emptyListLabel = nullptr;
    // Fits the columns to their texts after the rows change, once for a whole stream of changes
    // rather than once per row; lastColumnFit says when it last ran.
    QTimer columnFit;
    QElapsedTimer lastColumnFit;
    QPointer<AddDeviceDialog> addDialog;
    MessageSheet mSheet;
    QList<NotificationCenter::Token> usbObservers;
};
