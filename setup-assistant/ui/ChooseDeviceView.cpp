/*
 * Searches for devices by Bonjour or USB and keeps the matching ones in a table from which the
 * user picks one. Both searches feed addQNDevice and removeQNDevice, which filter by model. USB
 * devices then go straight to the list, while network devices pass through deviceChecks and reach
 * it in deviceChecked. Changes to the rows travel through DeviceListModel to the table view, and
 * the selection decides whether Next is enabled. setSearchModelList supplies the models for the
 * filter, and stopBrowsing ends either kind of search.
 */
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

// A silent device takes 3 attempts of 2 exchanges of 2 s at each address; checks run side by side
// so that it holds up nobody else, and one is given up once it has had the time of one address.
constexpr int kChecksInFlight = 8;
constexpr Clock::Duration kCheckDeadline = std::chrono::seconds(12);

// The USB search reports through one pair of callbacks per process; each accepted record becomes
// a notification on the main thread.
void postUSBRecord(const QString &name, const QNUSBDeviceRecord &record)
{
    // A record without make, model or URI is dropped, so observers never see a device with one of
    // these empty.
    if (record.make.isEmpty() || record.model.isEmpty() || record.deviceURI.isEmpty())
        return;
    const QVariantMap device = QNDevice::initWithUsbMFG(record.make, record.model, record.deviceURI);
    NotificationCenter::defaultCenter().post(name, nullptr, device);
}

const QNUSBSearchCallbacks &usbCallbacks()
{
    // Being static, the pair outlives every view, and the lambdas capture nothing. A view is
    // reached only through the notifications it observes, so its destruction leaves no dangling
    // pointer in the callbacks.
    static const QNUSBSearchCallbacks callbacks{
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::addInternal, record); },
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::removeInternal, record); }};
    return callbacks;
}

}   // namespace

// These names are also the keys that data() looks up in a row's dictionary, and their order must
// match the section numbers in headerData.
const QStringList DeviceListModel::columns{QStringLiteral("device"), QStringLiteral("interface"),
                                           QStringLiteral("location")};

DeviceListModel::DeviceListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // From here on each change to mRows is announced to this model before and after it happens,
    // which the begin and end calls of Qt's models require. Rows must therefore be changed through
    // deviceRows().
    mRows.setObserver(this);
}

void DeviceListModel::rowAboutToBeInserted(qsizetype at)
{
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
    // Clearing is reported as a reset, not as row removals, so attached views drop their selection
    // and indexes at once.
    beginResetModel();
}

void DeviceListModel::cleared()
{
    endResetModel();
}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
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
    default:
        return {};
    }
}

// The connection type is copied from gConnectionType once, so a later change of the global does
// not affect this view's search or list. The check gets its own copies of type and brand because
// it runs on worker threads and must not reach into the view. Both members are declared before
// deviceChecks, so they are already set when the lambda captures them.
ChooseDeviceView::ChooseDeviceView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::ChooseDeviceView>()), connectionType(gConnectionType),
      brandCompany(Settings::instance().string(kBrandCompany)),
      deviceChecks(
          [type = connectionType, brand = brandCompany](const DeviceCheckQueue::Job &job) {
              return DeviceChoiceFilter::checkDeviceIF(job.record, type, brand);
          },
          kChecksInFlight, kCheckDeadline)
{
    ui->setupUi(this);
    connect(&deviceChecks, &DeviceCheckQueue::checked, this, &ChooseDeviceView::deviceChecked);
    ui->deviceListTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST"), "INST_TXT_DEVLIST"));

    auto *menu = new QMenu(ui->deviceListPopupButton);
    // The wizard's entry, named after its bundle's display name, appears only for the two wireless
    // kinds; the refresh entry is there for every connection.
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
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the wrong object.
    connect(ui->deviceListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooseDeviceView::checkSelectDeviceState);

    ui->progressTxtField->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_WAIT"), "INST_WAIT"));
    progressON(false);
}

ChooseDeviceView::~ChooseDeviceView()
{
    // The USB observers capture this and the Bonjour search holds it as an observer, so both must
    // be released before the members go.
    stopBrowsing();
}

void ChooseDeviceView::setSearchModelList(const QStringList &models)
{
    searchModelList = models;
}

void ChooseDeviceView::startBrowsing()
{
    // Stopping first makes a repeated start harmless: otherwise the USB observers would be
    // registered twice and each device handled twice.
    stopBrowsing();
    if (connectionType != ConnectionUSB) {
        QString type = Dict::stringOr(QNODOSXCD::initWithCDInfo(), QNKey::kBonjourServiceTypeForBrowsing);
        // The search compares the types of found services in their full form, which ends in ".".
        if (!type.isEmpty() && !type.endsWith(QLatin1Char('.')))
            type += QLatin1Char('.');
        // For example, "_ipp._tcp" is searched as "_ipp._tcp.", while a type already ending in "."
        // stays as it is.
        mBonjourSearch = std::make_unique<QNBonjourSearch>(QStringList{type});
        mBonjourSearch->addQNDeviceObserver(this);
        mBonjourSearch->startBrowsing();
        return;
    }
    // The observers are in place before the search starts, so a device reported immediately is not
    // missed.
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
    deviceChecks.clear();
    if (mBonjourSearch) {
        mBonjourSearch->stopBrowsing();
        mBonjourSearch->removeQNDeviceObserver(this);
        mBonjourSearch.reset();
    }
    // The USB search belongs to the whole process, so it is stopped only if this view has started
    // it or still holds observers. With no search running, this function merely clears the checks
    // and can be called at any time.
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
    // The search stops before the rows are cleared, so nothing from the old search is added
    // between clearing and restarting.
    stopBrowsing();
    deviceArrayController.deviceRows().clear();
    startBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::deviceWait, this,
                                             {{OndaraNotification::waitTime, 3}});
}

void ChooseDeviceView::setupWizardMenu()
{
    // The rows found so far stay in the list; only the search ends.
    stopBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::launchTamsin);
}

void ChooseDeviceView::addQNDevice(const QVariantMap &device)
{
    if (!doesMatchedModel(device))
        return;
    if (connectionType == ConnectionUSB)
        setServiceToList(device);
    else
        checkNetworkDevice(DeviceCheckQueue::Event::Added, device);
}

void ChooseDeviceView::updateQNDevice(const QVariantMap &device)
{
    // An update takes the path of an addition, including the model filter and, on the network, a
    // new check.
    addQNDevice(device);
}

void ChooseDeviceView::removeQNDevice(const QVariantMap &device)
{
    if (!doesMatchedModel(device))
        return;
    // A network device is asked again: one that no longer answers keeps its row.
    if (connectionType == ConnectionUSB)
        removeServiceFromList(device);
    else
        checkNetworkDevice(DeviceCheckQueue::Event::Removed, device);
}

void ChooseDeviceView::checkNetworkDevice(DeviceCheckQueue::Event event, const QVariantMap &device)
{
    deviceChecks.enqueue({event, device, Dict::stringOr(device, QNDeviceKey::displayName),
                          DeviceChoiceFilter::communityGroup(device, brandCompany)});
}

void ChooseDeviceView::deviceChecked(DeviceCheckQueue::Event event, const QVariantMap &device, bool accepted)
{
    // A refusal leaves the list as it was for both events: an added device gets no row, and a
    // removed one keeps the row it has.
    if (!accepted)
        return;
    if (event == DeviceCheckQueue::Event::Added)
        setServiceToList(device);
    else
        removeServiceFromList(device);
}

bool ChooseDeviceView::doesMatchedModel(const QVariantMap &device) const
{
    return DeviceChoiceFilter::doesMatchedModel(device, searchModelList);
}

void ChooseDeviceView::setServiceToList(const QVariantMap &device)
{
    // The selected row is copied before the change, because afterwards its index may belong to
    // another device or to none.
    const std::optional<QVariantMap> selected = choosedDevice();
    deviceArrayController.deviceRows().setServiceToList(device, connectionType);
    keepSelection(selected);
}

void ChooseDeviceView::removeServiceFromList(const QVariantMap &device)
{
    const std::optional<QVariantMap> selected = choosedDevice();
    deviceArrayController.deviceRows().removeServiceFromList(device, connectionType);
    keepSelection(selected);
    // This runs after keepSelection so that Next reflects the final selection: it is disabled if
    // the selected device is gone and stays enabled if its row was found again.
    checkSelectDeviceState();
}

void ChooseDeviceView::keepSelection(const std::optional<QVariantMap> &selected)
{
    // A row reported again goes out and in: the selection follows it to its place.
    if (!selected || choosedDevice() == selected)
        return;
    // The row is found by comparing whole dictionaries. If the selected row leaves position 2 and
    // returns unchanged at 4, row 4 is selected; if any of its values changed, indexOf gives -1
    // and the selection is not restored.
    const qsizetype at = deviceArrayController.rows().indexOf(*selected);
    if (at >= 0)
        ui->deviceListView->selectRow(int(at));
}

int ChooseDeviceView::deviceArrayControllerCnt() const
{
    return deviceArrayController.rowCount();
}

std::optional<QVariantMap> ChooseDeviceView::choosedDevice() const
{
    const QModelIndexList selected = ui->deviceListView->selectionModel()->selectedRows();
    // The range check covers a selection that still names a row beyond the end of the list.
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
    // The model name comes from the device dictionary nested in the row under "qndevice", not from
    // the displayed columns. Without a selection nothing is logged.
    return {{QStringLiteral("Installer.OndaraMac.DeviceDevice"),
             Dict::stringOr(row->value(kRowQNDevice).toMap(), QNDeviceKey::modelName)}};
}
