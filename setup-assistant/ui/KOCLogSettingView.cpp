#include "KOCLogSettingView.h"
#include "ui_KOCLogSettingView.h"

#include "AssistantState.h"
#include "Localization.h"
#include "OpenURL.h"
#include "QNDeviceSetting.h"
#include "Settings.h"

#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>

KOCLogSettingView::KOCLogSettingView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::KOCLogSettingView>())
{
    ui->setupUi(this);
    ui->kocLogSettingTitle->setText(Localization::text("KOC_LOG_TITLE", "KOC_LOG_TITLE"));
    ui->kocLogDescriptionTextField->setText(Localization::text("KOC_LOG_DESC", "KOC_LOG_DESC"));
    ui->kocLogPolicyLinkButton->setText(Localization::text("KOC_LOG_POLICYLINK", "KOC_LOG_POLICYLINK"));
    QFont link = ui->kocLogPolicyLinkButton->font();
    link.setUnderline(true);
    ui->kocLogPolicyLinkButton->setFont(link);
    ui->kocLogPolicyLinkButton->setCursor(Qt::PointingHandCursor);
    ui->kocLogPolicyLinkButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    static_cast<QBoxLayout *>(layout())->setAlignment(ui->kocLogPolicyLinkButton, Qt::AlignHCenter);
    ui->kocLogSettingButton->setText(Localization::text("KOC_LOG_CUSTOMIZE_BTN", "KOC_LOG_CUSTOMIZE_BTN"));
    connect(ui->kocLogPolicyLinkButton, &QPushButton::clicked, this, &KOCLogSettingView::openPolicyLink);
    connect(ui->kocLogSettingButton, &QPushButton::clicked, this, &KOCLogSettingView::sendKocSettingToDevice);
}

KOCLogSettingView::~KOCLogSettingView() = default;

void KOCLogSettingView::setDeviceInfo(const std::optional<QVariantMap> &device)
{
    mQNDeviceInfo = device;
}

void KOCLogSettingView::openPolicyLink()
{
    openURL(Settings::instance().string(QStringLiteral("KOCPolicyLink")));
}

void KOCLogSettingView::sendKocSettingToDevice()
{
    if (!mQNDeviceInfo)
        return;
    bool failed = false;
    const int value = QNDeviceSetting::getKOCServerSetting(*mQNDeviceInfo, &failed);
    if (failed)
        return;
    const QLatin1String key = QNDeviceSetting::customizeMessageKey(value);
    const QString informative = key.isEmpty() ? QString() : Localization::text(QString(key), QString(key));
    auto *sheet = new QMessageBox(QMessageBox::Information, window()->windowTitle(),
                                  Localization::text("KOC_LOG_TITLE", "KOC_LOG_TITLE"), QMessageBox::NoButton,
                                  window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setTextFormat(Qt::PlainText);
    sheet->setInformativeText(informative);
    QPushButton *ok = sheet->addButton(Localization::text("BTN_OK", "OK"), QMessageBox::AcceptRole);
    sheet->addButton(Localization::text("BTN_CANCEL", "Cancel"), QMessageBox::RejectRole);
    const bool on = QNDeviceSetting::customizeNewValue(value);
    connect(ok, &QPushButton::clicked, this, [this, on] {
        // The writes retry for seconds when the device does not answer: off the main thread, on a
        // copy of the record, as the screen may be gone before they end.
        QThreadPool::globalInstance()->start(
            [device = *mQNDeviceInfo, on] { QNDeviceSetting::sendKOCServerSetting(device, on); });
    });
    mSheet = sheet;
    sheet->open();
}

void KOCLogSettingView::getKOCViewDeviceInitStatus(const std::optional<QVariantMap> &device)
{
    bool failed = true;
    const int value = device ? QNDeviceSetting::getKOCServerSetting(*device, &failed) : 0;
    gKOCInitStatus = QNDeviceSetting::kocInitStatusOf(value, failed);
}
