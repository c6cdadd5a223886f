#include "ChooseDeviceView.h"
#include "ui_ChooseDeviceView.h"

#include "AssistantState.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Localization.h"
#include "OndaraNotifications.h"
#include "QNDictionaryKeys.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNUSBDeviceSearch.h"
#include "Settings.h"
#include "WizardSequence.h"

#include <QHeaderView>
#include <QMenu>

namespace {

const QString kBrandCompany = QStringLiteral("QNBrandCompany");
const QString kRowQNDevice = QStringLiteral("qndevice");

// The USB search reports through one pair of callbacks per process; each accepted record becomes
// a notification on the main thread.
void postUSBRecord(const QString &name, const QNUSBDeviceRecord &record)
{
    if (record.make.isEmpty() || record.model.isEmpty() || record.deviceURI.isEmpty())
        return;
    const QVariantMap device = QNDevice::initWithUsbMFG(record.make, record.model, record.deviceURI);
    NotificationCenter::defaultCenter().post(name, nullptr, device);
}

const QNUSBSearchCallbacks &usbCallbacks()
{
    static const QNUSBSearchCallbacks callbacks{
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::addInternal, record); },
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::removeInternal, record); }};
    return callbacks;
}

}   // namespace

const QStringList DeviceListModel::columns{QStringLiteral("device"), QStringLiteral("interface"),
                                           QStringLiteral("location")};

void DeviceListModel::setRows(const QList<QVariantMap> &rows)
{
    beginResetModel();
    mRows = rows;
    endResetModel();
}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int DeviceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= mRows.size())
        return {};
    return mRows.at(index.row()).value(columns.value(index.column())).toString();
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
    default:
        return {};
    }
}

ChooseDeviceView::ChooseDeviceView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::ChooseDeviceView>())
{
    ui->setupUi(this);
    ui->deviceListTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST"), "INST_TXT_DEVLIST"));

    auto *menu = new QMenu(ui->deviceListPopupButton);
    if (gConnectionType == ConnectionWirelessLAN || gConnectionType == ConnectionWirelessOption) {
        const Bundle tamsin(QNInstallerInfo().TamsinURL().toLocalFile());
        const QString name = Dict::stringOr(tamsin.infoDictionary(), QStringLiteral("CFBundleDisplayName"));
        menu->addAction(QStringLiteral("%1...").arg(name), this, &ChooseDeviceView::setupWizardMenu);
    }
    menu->addAction(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_REFRESH"), "INST_TXT_REFRESH"), this,
                    &ChooseDeviceView::refreshBrowsing);
    ui->deviceListPopupButton->setMenu(menu);

    ui->deviceListView->setModel(&deviceArrayController);
    ui->deviceListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->deviceListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->deviceListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->deviceListView->horizontalHeader()->setSectionsMovable(false);
    ui->deviceListView->horizontalHeader()->setSectionsClickable(false);
    ui->deviceListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->deviceListView->verticalHeader()->hide();
    connect(ui->deviceListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooseDeviceView::checkSelectDeviceState);

    ui->progressTxtField->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_WAIT"), "INST_WAIT"));
    progressON(false);
}

ChooseDeviceView::~ChooseDeviceView()
{
    stopBrowsing();
}

void ChooseDeviceView::setSearchModelList(const QStringList &models)
{
    searchModelList = models;
}

void ChooseDeviceView::startBrowsing()
{
    stopBrowsing();
    if (gConnectionType != ConnectionUSB) {
        QString type = Dict::stringOr(QNODOSXCD::initWithCDInfo(), QNKey::kBonjourServiceTypeForBrowsing);
        // The search compares the types of found services in their full form, which ends in ".".
        if (!type.isEmpty() && !type.endsWith(QLatin1Char('.')))
            type += QLatin1Char('.');
        mBonjourSearch = std::make_unique<QNBonjourSearch>(QStringList{type});
        mBonjourSearch->addQNDeviceObserver(this);
        mBonjourSearch->startBrowsing();
        return;
    }
    auto &center = NotificationCenter::defaultCenter();
    usbObservers.append(center.addObserver(OndaraNotification::addInternal, nullptr,
                                           [this](const Notification &n) { addQNDevice(n.userInfo); }));
    usbObservers.append(center.addObserver(OndaraNotification::removeInternal, nullptr,
                                           [this](const Notification &n) { removeQNDevice(n.userInfo); }));
    usbSearching = true;
    QNUSBSearchStart(usbCallbacks());
}

void ChooseDeviceView::stopBrowsing()
{
    if (mBonjourSearch) {
        mBonjourSearch->stopBrowsing();
        mBonjourSearch->removeQNDeviceObserver(this);
        mBonjourSearch.reset();
    }
    if (usbSearching || !usbObservers.isEmpty()) {
        for (NotificationCenter::Token token : std::as_const(usbObservers))
            NotificationCenter::defaultCenter().removeObserver(token);
        usbObservers.clear();
        QNUSBSearchStop();
        usbSearching = false;
    }
}

void ChooseDeviceView::refreshBrowsing()
{
    stopBrowsing();
    rows.clear();
    deviceArrayController.setRows(rows.list());
    startBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::deviceWait, this,
                                             {{OndaraNotification::waitTime, 3}});
}

void ChooseDeviceView::setupWizardMenu()
{
    stopBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::launchTamsin);
}

void ChooseDeviceView::addQNDevice(const QVariantMap &device)
{
    if (doesMatchedModel(device) && (gConnectionType == ConnectionUSB || checkDeviceIF(device)))
        setServiceToList(device);
}

void ChooseDeviceView::updateQNDevice(const QVariantMap &device)
{
    addQNDevice(device);
}

void ChooseDeviceView::removeQNDevice(const QVariantMap &device)
{
    // A network device is asked again: one that no longer answers keeps its row.
    if (doesMatchedModel(device) && (gConnectionType == ConnectionUSB || checkDeviceIF(device)))
        removeServiceFromList(device);
}

bool ChooseDeviceView::doesMatchedModel(const QVariantMap &device) const
{
    return DeviceChoiceFilter::doesMatchedModel(device, searchModelList);
}

bool ChooseDeviceView::checkDeviceIF(const QVariantMap &device) const
{
    return DeviceChoiceFilter::checkDeviceIF(device, gConnectionType,
                                             Settings::instance().string(kBrandCompany));
}

void ChooseDeviceView::setServiceToList(const QVariantMap &device)
{
    const std::optional<QVariantMap> selected = choosedDevice();
    rows.setServiceToList(device, gConnectionType);
    deviceArrayController.setRows(rows.list());
    // The selection follows its row through the re-sorted list.
    if (selected) {
        const qsizetype at = rows.list().indexOf(*selected);
        if (at >= 0)
            ui->deviceListView->selectRow(int(at));
    }
}

void ChooseDeviceView::removeServiceFromList(const QVariantMap &device)
{
    const std::optional<QVariantMap> selected = choosedDevice();
    rows.removeServiceFromList(device, gConnectionType);
    deviceArrayController.setRows(rows.list());
    if (selected) {
        const qsizetype at = rows.list().indexOf(*selected);
        if (at >= 0)
            ui->deviceListView->selectRow(int(at));
    }
    checkSelectDeviceState();
}

int ChooseDeviceView::deviceArrayControllerCnt() const
{
    return deviceArrayController.rowCount();
}

std::optional<QVariantMap> ChooseDeviceView::choosedDevice() const
{
    const QModelIndexList selected = ui->deviceListView->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= deviceArrayController.rows().size())
        return std::nullopt;
    return deviceArrayController.rows().at(selected.first().row());
}

void ChooseDeviceView::deviceListPopupButtonEnable(bool enable)
{
    ui->deviceListPopupButton->setEnabled(enable);
}

void ChooseDeviceView::progressON(bool on)
{
    setBusy(on);
    ui->progress->setVisible(on);
    ui->progressTxtField->setVisible(on);
}

void ChooseDeviceView::checkSelectDeviceState()
{
    const bool any = ui->deviceListView->selectionModel()->hasSelection();
    NotificationCenter::defaultCenter().post(any ? OndaraNotification::nextButtonEnable
                                                 : OndaraNotification::nextButtonDisable);
}

QVariantMap ChooseDeviceView::logValues() const
{
    const std::optional<QVariantMap> row = choosedDevice();
    if (!row)
        return {};
    return {{QStringLiteral("Installer.OndaraMac.DeviceDevice"),
             Dict::stringOr(row->value(kRowQNDevice).toMap(), QNDeviceKey::modelName)}};
}
