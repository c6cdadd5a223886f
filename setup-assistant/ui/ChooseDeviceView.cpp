/*
 * Searches for devices by the connection type read at construction and keeps the table the user
 * picks from. Bonjour calls and USB notifications meet in the same add and remove methods, which
 * drop models not searched for; USB records then change the list directly, while network records
 * pass through the check queue first. A device named by address is asked separately and joins the
 * same list. Row changes drive the column widths and the empty-list text, and selection changes
 * post the notifications that switch Next. The model list has to be set before the search starts,
 * since records are filtered as they arrive.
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
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBrandCompany = QStringLiteral("QNBrandCompany");
// The key under which a list row keeps the device's own record; logValues reads the model name
// through it.
const QString kRowQNDevice = QStringLiteral("qndevice");

// A silent device takes 3 attempts of 2 exchanges of 2 s at each address; checks run side by side
// so that it holds up nobody else, and one is given up once each of its addresses had that time.
constexpr int kChecksInFlight = 8;

// The USB search reports through one pair of callbacks per process; each accepted record becomes
// a notification on the main thread.
void postUSBRecord(const QString &name, const QNUSBDeviceRecord &record)
{
    // A record lacking its make, model or URI is dropped here, for removals as well as additions.
    if (record.make.isEmpty() || record.model.isEmpty() || record.deviceURI.isEmpty())
        return;
    const QVariantMap device = QNDevice::initWithUsbMFG(record.make, record.model, record.deviceURI);
    NotificationCenter::defaultCenter().post(name, nullptr, device);
}

// Why a device named by address is not listed.
QString notAddedText(const DeviceByAddress::Answer &answer, const QString &host)
{
    // Empty when the record names no model; the OtherModel case then needs a text of its own.
    const QString model = Dict::stringOr(answer.record, QNDeviceKey::modelName);
    switch (answer.verdict) {
    case DeviceByAddress::Verdict::Found:
        break;
    case DeviceByAddress::Verdict::NotResolved:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_NOT_RESOLVED"),
                                  "No address is known for %1.")
            .arg(host);
    case DeviceByAddress::Verdict::NoAnswer:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_NO_ANSWER"),
                                  "No device answered at %1.")
            .arg(host);
    case DeviceByAddress::Verdict::OtherModel:
        if (model.isEmpty())
            return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_UNKNOWN_MODEL"),
                                      "The device at %1 does not say which model it is.")
                .arg(host);
        // Both values go in with one arg call: a "%2" inside the host text stays as typed, where a
        // chained second arg would replace it with the model.
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_OTHER_MODEL"),
                                  "The device at %1 is a %2, which this software does not set up.")
            .arg(host, model);
    case DeviceByAddress::Verdict::OtherConnection:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_OTHER_CONNECTION"),
                                  "The %2 at %1 is not connected the way you chose.")
            .arg(host, model);
    }
    // Reached for Found, which has nothing to explain.
    return {};
}

const QNUSBSearchCallbacks &usbCallbacks()
{
    // Static, so the callbacks outlive any view. They hold no pointer to one: a record reaches a
    // view only through the observers that startBrowsing registers.
    static const QNUSBSearchCallbacks callbacks{
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::addInternal, record); },
        [](const QNUSBDeviceRecord &record) { postUSBRecord(OndaraNotification::removeInternal, record); }};
    return callbacks;
}

}   // namespace

ChooseDeviceView::ChooseDeviceView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::ChooseDeviceView>()), connectionType(gConnectionType),
      brandCompany(Settings::instance().string(kBrandCompany)),
      deviceChecks(
          [type = connectionType, brand = brandCompany](const DeviceCheckQueue::Job &job) {
              // The check runs on worker threads, so it uses its own copies of type and brand and
              // leaves the view alone. They are copied from the members, which therefore must stay
              // declared before deviceChecks in the class.
              return DeviceChoiceFilter::checkDeviceIF(job.record, type, brand);
          },
          kChecksInFlight)
{
    ui->setupUi(this);
    connect(&deviceChecks, &DeviceCheckQueue::checked, this, &ChooseDeviceView::deviceChecked);
    ui->deviceListTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST"), "INST_TXT_DEVLIST"));

    // Over USB there is no address to add a device by.
    ui->deviceListInstruction->setText(
        connectionType == ConnectionUSB
            ? Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST_DESC_USB"),
                                 "Choose your device in the list, then click Next.")
            : Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST_DESC"),
                                 "Choose your device in the list, then click Next."));
    ui->refreshButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_REFRESH"), "INST_TXT_REFRESH"));
    connect(ui->refreshButton, &QPushButton::clicked, this, &ChooseDeviceView::refreshBrowsing);
    ui->addByAddressButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADD_BY_ADDRESS"), "Add by Address..."));
    connect(ui->addByAddressButton, &QPushButton::clicked, this, &ChooseDeviceView::addByAddress);
    // A USB device has no address to name.
    ui->addByAddressButton->setVisible(connectionType != ConnectionUSB);
    // The wireless wizard by its name; a medium without it offers no such command.
    QString wizardName;
    // For the other connection types the name stays empty, which hides the button below.
    if (gConnectionType == ConnectionWirelessLAN || gConnectionType == ConnectionWirelessOption) {
        const Bundle tamsin(QNInstallerInfo().TamsinURL().toLocalFile());
        wizardName = Dict::stringOr(tamsin.infoDictionary(), QStringLiteral("CFBundleDisplayName"));
    }
    ui->setupWizardButton->setVisible(!wizardName.isEmpty());
    // Its first letter is the button's shortcut; an "&" in the name is shown as it is.
    ui->setupWizardButton->setText(
        QStringLiteral("&%1…").arg(QString(wizardName).replace(QLatin1Char('&'), QLatin1String("&&"))));
    connect(ui->setupWizardButton, &QPushButton::clicked, this, &ChooseDeviceView::setupWizardMenu);

    // Has to come before the selectionModel() connection further down: setModel gives the view a
    // new selection model, and a connection to the former one would report nothing.
    ui->deviceListView->setModel(&deviceArrayController);
    ui->deviceListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->deviceListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->deviceListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->deviceListView->horizontalHeader()->setSectionsMovable(false);
    ui->deviceListView->horizontalHeader()->setSectionsClickable(false);
    // The name takes the room the other columns leave; these are as wide as their texts on one
    // line, taken again after the rows change (the header alone measures only itself).
    ui->deviceListView->setWordWrap(false);
    ui->deviceListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->deviceListView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The columns are fitted at once after a quiet spell, then at most every 100 ms while rows keep
    // coming: a fit per row held up the window with a thousand devices.
    columnFit.setSingleShot(true);
    // Starts at column 1 because column 0 stretches. The clock restarts after the fit, so the 100
    // ms count from its end.
    connect(&columnFit, &QTimer::timeout, this, [this] {
        for (int column = 1; column < deviceArrayController.columnCount(); ++column)
            ui->deviceListView->resizeColumnToContents(column);
        lastColumnFit.start();
    });
    const auto fitColumnsSoon = [this] {
        // A pending fit is not restarted, or a steady stream of rows would put it off for as long
        // as it lasts. The first change fits with delay 0, a change 30 ms after a fit waits 100
        // ms, and one 150 ms after it again waits 0.
        if (!columnFit.isActive())
            columnFit.start(lastColumnFit.isValid() && lastColumnFit.elapsed() < 100 ? 100 : 0);
    };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&deviceArrayController, signal, this, fitColumnsSoon);
    connect(&deviceArrayController, &QAbstractItemModel::dataChanged, this, fitColumnsSoon);
    connect(&deviceArrayController, &QAbstractItemModel::modelReset, this, fitColumnsSoon);
    ui->deviceListView->verticalHeader()->hide();
    // A USB device has no address, and its record's location is this computer's name.
    ui->deviceListView->setColumnHidden(2, connectionType == ConnectionUSB);
    ui->deviceListView->setColumnHidden(3, connectionType == ConnectionUSB);
    connect(ui->deviceListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooseDeviceView::checkSelectDeviceState);

    // While the list is empty it says why: still searching, or nothing found.
    emptyListLabel = new QLabel(ui->deviceListView->viewport());
    emptyListLabel->setObjectName(QStringLiteral("emptyListLabel"));
    emptyListLabel->setTextFormat(Qt::PlainText);
    emptyListLabel->setAlignment(Qt::AlignCenter);
    emptyListLabel->setWordWrap(true);
    auto *overlay = new QVBoxLayout(ui->deviceListView->viewport());
    overlay->addWidget(emptyListLabel);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&deviceArrayController, signal, this, &ChooseDeviceView::updateEmptyListText);
    connect(&deviceArrayController, &QAbstractItemModel::modelReset, this,
            &ChooseDeviceView::updateEmptyListText);
    // Covers a device that turns up only after the wait. During the wait nothing is chosen, since
    // more rows may follow; progressON makes the choice when it ends.
    connect(&deviceArrayController, &QAbstractItemModel::rowsInserted, this, [this] {
        if (searchWaitEnded && !isBusy())
            selectSingleDevice();
    });

    ui->progressTxtField->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_WAIT"), "INST_WAIT"));
    // Needs emptyListLabel, so it comes after the label is made. On a page that is not busy it
    // hides the indicator and leaves searchWaitEnded false, because no wait has run yet.
    progressON(false);
}

// The Bonjour search and the notification center both hold references to this view; they are
// withdrawn here, or a later report would call into a destroyed object.
ChooseDeviceView::~ChooseDeviceView()
{
    stopBrowsing();
}

// Applies to records that arrive from now on; rows already listed are not filtered again.
void ChooseDeviceView::setSearchModelList(const QStringList &models)
{
    searchModelList = models;
}

void ChooseDeviceView::startBrowsing()
{
    // Ends a search that is still running, so that a second call does not register the observers
    // twice and report each device double.
    stopBrowsing();
    if (connectionType != ConnectionUSB) {
        QString type = Dict::stringOr(QNODOSXCD::initWithCDInfo(), QNKey::kBonjourServiceTypeForBrowsing);
        // The search compares the types of found services in their full form, which ends in ".".
        if (!type.isEmpty() && !type.endsWith(QLatin1Char('.')))
            type += QLatin1Char('.');
        // "_ipp._tcp" has become "_ipp._tcp." by now; an empty type is passed on as it is.
        mBonjourSearch = std::make_unique<QNBonjourSearch>(QStringList{type});
        // The observer is added before the search starts, so that an early find is not missed. The
        // USB branch keeps the same order.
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

// Ends either kind of search and leaves the rows listed. With no search running it just clears the
// check queue, so it can be called from the destructor and before each start.
void ChooseDeviceView::stopBrowsing()
{
    deviceChecks.clear();
    if (mBonjourSearch) {
        mBonjourSearch->stopBrowsing();
        mBonjourSearch->removeQNDeviceObserver(this);
        mBonjourSearch.reset();
    }
    // The observers go before the USB search stops, so a record reported while it is stopping no
    // longer changes this list.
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
    // The search and its queued checks end before the rows are cleared, so a waiting check cannot
    // put an old device back into the emptied list. Devices added by address share the list and go
    // too.
    stopBrowsing();
    deviceArrayController.deviceRows().clear();
    startBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::deviceWait, this,
                                             {{OndaraNotification::waitTime, 3}});
}

void ChooseDeviceView::setupWizardMenu()
{
    // The search does not run on beside the wireless wizard; the rows found so far stay until the
    // list is cleared.
    stopBrowsing();
    NotificationCenter::defaultCenter().post(OndaraNotification::launchTamsin);
}

void ChooseDeviceView::addQNDevice(const QVariantMap &device)
{
    if (!doesMatchedModel(device))
        return;
    // A USB record is listed at once, as there is no network interface to ask. A network device
    // shows up only when its check comes back accepted, so it may appear well after it was found.
    if (connectionType == ConnectionUSB)
        setServiceToList(device);
    else
        checkNetworkDevice(DeviceCheckQueue::Event::Added, device);
}

void ChooseDeviceView::updateQNDevice(const QVariantMap &device)
{
    // Adding a listed device again replaces its row, so an update needs no path of its own; a
    // network device is checked again first.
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
    // The whole record travels with the job and comes back in deviceChecked. The time limit is
    // worked out for each record: by the figures at kChecksInFlight, 3 attempts of 2 exchanges of
    // 2 s make 12 s for one address and 24 s for two.
    deviceChecks.enqueue({event, device, Dict::stringOr(device, QNDeviceKey::displayName),
                          DeviceChoiceFilter::checkTimeLimit(device)});
}

void ChooseDeviceView::deviceChecked(DeviceCheckQueue::Event event, const QVariantMap &device, bool accepted)
{
    // A refusal leaves the list alone for both events: a device reported as added is not listed,
    // and one reported as removed keeps its row.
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
    // Read before the list changes, because taking out the selected row also drops the selection.
    const std::optional<QVariantMap> selected = choosedDevice();
    deviceArrayController.deviceRows().setServiceToList(device, connectionType);
    keepSelection(selected);
}

void ChooseDeviceView::removeServiceFromList(const QVariantMap &device)
{
    const std::optional<QVariantMap> selected = choosedDevice();
    deviceArrayController.deviceRows().removeServiceFromList(device, connectionType);
    keepSelection(selected);
    // Comes after keepSelection, so the last notification posted matches the selection as it
    // finally stands.
    checkSelectDeviceState();
}

void ChooseDeviceView::keepSelection(const std::optional<QVariantMap> &selected)
{
    // A row reported again goes out and in: the selection follows it to its place.
    if (!selected || choosedDevice() == selected)
        return;
    // Whole rows are compared. If the selected device moved from row 2 to row 0, this finds 0 and
    // selects it; if it is gone or came back with other contents, the result is -1 and the
    // selection stays as the view left it.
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
    // While rows are being changed the selection can briefly name a row past the end of the list;
    // that counts as no choice.
    if (selected.isEmpty() || selected.first().row() >= deviceArrayController.rows().size())
        return std::nullopt;
    return deviceArrayController.rows().at(selected.first().row());
}

void ChooseDeviceView::deviceListPopupButtonEnable(bool enable)
{
    ui->refreshButton->setEnabled(enable);
    // An address question keeps this button off even when the others come back, so a second one
    // cannot be started; deviceAnswered turns it on again.
    ui->addByAddressButton->setEnabled(enable && !askingByAddress);
    ui->setupWizardButton->setEnabled(enable);
}

void ChooseDeviceView::progressON(bool on)
{
    // Read before setBusy changes the answer. Turning on gives false for both values; turning off
    // then gives true for both; turning off once more gives waitEnds false while searchWaitEnded
    // stays true, so the automatic choice is not repeated.
    const bool waitEnds = isBusy() && !on;
    searchWaitEnded = waitEnds || (searchWaitEnded && !on);
    setBusy(on);
    updateActivity();
    if (waitEnds)
        selectSingleDevice();
}

void ChooseDeviceView::updateActivity()
{
    // When the search wait ends during an address question, the indicator stays until the answer
    // is in.
    ui->progress->setVisible(isBusy() || askingByAddress);
    ui->progressTxtField->setVisible(isBusy() || askingByAddress);
    updateEmptyListText();
}

void ChooseDeviceView::selectSingleDevice()
{
    // A choice the user already made is kept, and with two or more rows the choice is left to the
    // user. Selecting the row also enables Next, through the selectionChanged connection.
    if (deviceArrayControllerCnt() == 1 && !ui->deviceListView->selectionModel()->hasSelection())
        ui->deviceListView->selectRow(0);
}

QString ChooseDeviceView::emptyListText() const
{
    if (deviceArrayControllerCnt() > 0)
        return {};
    // Goes by the wait, not by the search: once the wait is over the text says that nothing was
    // found, although the search runs on and may still add rows.
    return isBusy()
               ? Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST_SEARCHING"), "Searching...")
               : Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_DEVLIST_EMPTY"), "No devices found");
}

void ChooseDeviceView::updateEmptyListText()
{
    const QString text = emptyListText();
    emptyListLabel->setText(text);
    emptyListLabel->setVisible(!text.isEmpty());
}

void ChooseDeviceView::addByAddress()
{
    // One dialog at a time; the pointer turns null by itself when the closed dialog is deleted.
    if (addDialog)
        return;
    addDialog = new AddDeviceDialog(this);
    addDialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the address is collected by signal. WA_DeleteOnClose deletes the
    // dialog later, from the event loop, so addDialog is still valid when accepted arrives.
    connect(addDialog, &QDialog::accepted, this, [this] { askDeviceByAddress(addDialog->address()); });
    addDialog->open();
}

void ChooseDeviceView::askDeviceByAddress(const QString &hostOrAddress)
{
    // The dialog has checked the text already, but this method is public and can be called without
    // it. A question still in progress makes a new one a no-op.
    if (askingByAddress || !DeviceByAddress::isHostOrAddress(hostOrAddress))
        return;
    // Set before updateActivity, which reads it to show the indicator.
    askingByAddress = true;
    // The keyboard waits on the list, not on whatever follows the disabled button.
    ui->deviceListView->setFocus(Qt::OtherFocusReason);
    ui->addByAddressButton->setEnabled(false);
    ui->progressTxtField->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ASKING_ADDRESS"), "Asking the device at %1...")
            .arg(hostOrAddress));
    updateActivity();
    // The host text is copied into the callback, since the parameter is a reference that need not
    // outlive this call.
    DeviceByAddress::askDeviceInBackground(this, hostOrAddress, searchModelList, connectionType, brandCompany,
                                           [this, hostOrAddress](const DeviceByAddress::Answer &answer) {
                                               deviceAnswered(hostOrAddress, answer);
                                           });
}

void ChooseDeviceView::deviceAnswered(const QString &hostOrAddress, const DeviceByAddress::Answer &answer)
{
    askingByAddress = false;
    // The refresh button shows what deviceListPopupButtonEnable last set, so the add button does
    // not come back while the others are disabled.
    ui->addByAddressButton->setEnabled(ui->refreshButton->isEnabled());
    // A search wait may still be running and uses the same text field, so its usual text is put
    // back.
    ui->progressTxtField->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_WAIT"), "INST_WAIT"));
    updateActivity();
    if (answer.verdict == DeviceByAddress::Verdict::Found) {
        setServiceToList(answer.record);
        // The list holds rows built from records, not the records themselves, so the same row is
        // built again to find its place. The device is then selected even if another was chosen
        // before, because the user asked for this one.
        const qsizetype at = deviceArrayController.rows().indexOf(
            DeviceChoiceFilter::deviceRow(answer.record, connectionType));
        if (at >= 0)
            ui->deviceListView->selectRow(int(at));
        return;
    }
    const QString why = notAddedText(answer, hostOrAddress);
    mSheet.open(this,
                {QMessageBox::Information,
                 {},
                 Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADDRESS_NOT_ADDED"),
                                    "The device was not added"),
                 why,
                 {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "OK"), QMessageBox::AcceptRole}}});
}

void ChooseDeviceView::checkSelectDeviceState()
{
    // Next follows the selection alone: it is enabled with a row selected and disabled without
    // one.
    const bool any = ui->deviceListView->selectionModel()->hasSelection();
    NotificationCenter::defaultCenter().post(any ? OndaraNotification::nextButtonEnable
                                                 : OndaraNotification::nextButtonDisable);
}

QVariantMap ChooseDeviceView::logValues() const
{
    const std::optional<QVariantMap> row = choosedDevice();
    // With no row selected there is no model to log, so the entry is left out.
    if (!row)
        return {};
    return {{QStringLiteral("Installer.OndaraMac.DeviceDevice"),
             Dict::stringOr(row->value(kRowQNDevice).toMap(), QNDeviceKey::modelName)}};
}
