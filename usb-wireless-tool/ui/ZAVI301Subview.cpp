#include "ZAVI301Subview.h"

#include "QNWiFiInfoOfMac.h"
#include "ZAVI9902Controller.h"
#include "ZAVI9903Controller.h"
#include "ZAVI9905Controller.h"
#include "ZAVINetworkChoice.h"
#include "ZAVIPictures.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"
#include "ui_ZAVI301Subview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

ZAVI301Subview::ZAVI301Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI301"), parent), ui(std::make_unique<Ui::ZAVI301Subview>()),
      wifiReader([] { return QNWiFiInfoOfMac().getWiFiInformationForWLANAssistant(); })
{
    ui->setupUi(this);
    ui->mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040020")));
    ui->mRefreshButton->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010070")));
    ui->mAdvanceButton->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010100")));
    ui->mHelpButton->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010130")));
    ui->mAPText->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040080")));
    ui->mAdText->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040090")));
    ui->mAdvanceHelpText->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040100")));
    ui->mAPImage->setPixmap(ZAVIPictures::picture(QStringLiteral("accesspoint.gif")));
    ui->mAdImage->setPixmap(ZAVIPictures::picture(QStringLiteral("adhoc.gif")));
    // Only access-point networks are offered; the ad hoc legend stays hidden.
    ui->mAdImage->hide();
    ui->mAdText->hide();

    QTableView *table = ui->mWirelessNetworkTable;
    table->setModel(&model);
    table->setIconSize(QSize(32, 20));
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ZAVINetworkTableModel::SSIDColumn, QHeaderView::Stretch);
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    mSelectedRow = current.row();
            });

    connect(ui->mRefreshButton, &QPushButton::clicked, this, &ZAVI301Subview::doSearchNetworkList);
    connect(ui->mHelpButton, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("/help_howto_ssid.html")); });
    connect(ui->mAdvanceButton, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, &ZAVI301Subview::moveToSSIDInputView); });

    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05040010")));
    needHelpButtonFlg = enableHelpButtonFlg = true;
    needBackButtonFlg = enableBackButtonFlg = true;
    needNextButtonFlg = true;
    enableNextButtonFlg = false;   // until the list has a network
    needCancelButtonFlg = enableCancelButtonFlg = true;
}

ZAVI301Subview::~ZAVI301Subview() = default;

void ZAVI301Subview::onShiftIn()
{
    ZAVISettingInfo &setting = settingInfo();
    if (setting.isCheckFile()) {
        const std::optional<QVariantMap> wifi = wifiReader();
        setting.setIsCheckFile(false);
        mIsReadSuccess = ZAVINetworkChoice::readWiFiSetting(wifi, setting);
    }
    if (setting.isRefresh() && !setting.isFrom202())
        QTimer::singleShot(0, this, &ZAVI301Subview::doSearchNetworkList);
}

void ZAVI301Subview::doSearchNetworkList()
{
    model.editNetworks().clear();
    model.reload();
    if (!dialogController)
        dialogController = new ZAVI9905Controller(windowCode(), this);
    emit scanJobRequested(this);
    dialogController->showWindow();
}

ZAVI9905Controller *ZAVI301Subview::progressDialog() const
{
    return dialogController && dialogController->isRunning() ? dialogController.data() : nullptr;
}

void ZAVI301Subview::showResultAtSubview(const QVariant &result)
{
    updateWirelessNetworkList(result.isValid() ? std::optional(result.toList()) : std::nullopt);
}

void ZAVI301Subview::updateWirelessNetworkList(const std::optional<QVariantList> &result)
{
    QTableView *table = ui->mWirelessNetworkTable;
    table->setFocus();
    if (!result || result->isEmpty()) {
        if (dialogController)
            dialogController->closeWindow();
        ZAVI9903Controller(this).runModal();
        enableNextButtonFlg = false;
        updateMainWindow();
        ui->mAdvanceButton->setEnabled(false);
        mIsReadSuccess = false;
        settingInfo().userSettings().setSsid(QString());
        return;
    }
    ZAVINetworkChoice::takeScanResult(*result, settingInfo(), model.editNetworks());
    model.reload();
    const bool any = model.rowCount() > 0;
    if (any) {
        table->selectRow(0);
        mSelectedRow = 0;
        table->scrollTo(model.index(0, 0));
    }
    enableNextButtonFlg = any;
    updateMainWindow();
    ui->mAdvanceButton->setEnabled(true);
    if (dialogController)
        dialogController->closeWindow();
    if (mIsReadSuccess) {
        mIsReadSuccess = false;
        emit jumpRequested(QStringLiteral("ZAVI202"));
    }
}

QVariantMap ZAVI301Subview::selectedNetwork() const
{
    const QVariantList &rows = model.networks();
    return mSelectedRow >= 0 && mSelectedRow < rows.size() ? rows[mSelectedRow].toMap() : QVariantMap();
}

bool ZAVI301Subview::readyToNextWindow()
{
    const QVariantMap network = selectedNetwork();
    if (network.isEmpty())
        return false;
    if (!ZAVINetworkChoice::isOpenNetwork(network))
        return true;
    ZAVI9902Controller attention(network.value(ZAVINetworkChoice::kSSID).toString(), this);
    return attention.runModal() == ZAVIDialog::kModalResponseStop;
}

void ZAVI301Subview::onShiftOut()
{
    ZAVINetworkChoice::storeChoice(selectedNetwork(), settingInfo());
}

QString ZAVI301Subview::nextWinCode() const
{
    return ZAVINetworkChoice::nextWinCode(selectedNetwork(), settingInfo());
}

QString ZAVI301Subview::getHelpFile() const
{
    return QStringLiteral("/help_available_networks.html");
}

QTableView *ZAVI301Subview::networkTable() const
{
    return ui->mWirelessNetworkTable;
}

QPushButton *ZAVI301Subview::refreshButton() const
{
    return ui->mRefreshButton;
}

QPushButton *ZAVI301Subview::advanceButton() const
{
    return ui->mAdvanceButton;
}

QPushButton *ZAVI301Subview::helpLink() const
{
    return ui->mHelpButton;
}

void ZAVI301Subview::moveToSSIDInputView()
{
    ZAVISettingInfo &setting = settingInfo();
    setting.setIsFrom202(false);
    setting.cleanUserSettingsWithFlag(15);
    emit jumpRequested(QStringLiteral("ZAVI306"));
}
