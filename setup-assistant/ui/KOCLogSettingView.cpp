#include "KOCLogSettingView.h"
#include "ui_KOCLogSettingView.h"

#include "AssistantState.h"
#include "Localization.h"
#include "QNDeviceSetting.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

KOCLogSettingView::KOCLogSettingView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::KOCLogSettingView>())
{
    ui->setupUi(this);
    ui->kocLogSettingTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_TITLE"), "KOC_LOG_TITLE"));
    ui->kocLogDescriptionTextField->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_DESC"), "KOC_LOG_DESC"));
    ui->kocLogPolicyLinkButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_POLICYLINK"), "KOC_LOG_POLICYLINK"));
    // StrictMode turns a malformed address into an invalid URL instead of correcting it.
    ui->kocLogPolicyLinkButton->setUrl(
        QUrl(Settings::instance().string(QStringLiteral("KOCPolicyLink")), QUrl::StrictMode));
    // The cast is unchecked, so the form's top layout must be a box layout.
    static_cast<QBoxLayout *>(layout())->setAlignment(ui->kocLogPolicyLinkButton, Qt::AlignHCenter);
    ui->kocLogSettingButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_CUSTOMIZE_BTN"), "KOC_LOG_CUSTOMIZE_BTN"));
    connect(ui->kocLogSettingButton, &QPushButton::clicked, this, &KOCLogSettingView::sendKocSettingToDevice);
}

KOCLogSettingView::~KOCLogSettingView() = default;

void KOCLogSettingView::setDeviceInfo(const std::optional<QVariantMap> &device)
{
    mQNDeviceInfo = device;
}

void KOCLogSettingView::openPolicyLink()
{
    ui->kocLogPolicyLinkButton->click();
}

void KOCLogSettingView::sendKocSettingToDevice()
{
    // Without a device there is nothing to read, and a busy screen means that a read is already
    // running.
    if (!mQNDeviceInfo || isBusy())
        return;
    // The read retries for seconds when the device does not answer: on a worker, the screen busy
    // until its answer, which is dropped when the screen is gone by then.
    setBusy(true);
    QThreadPool::globalInstance()->start([device = *mQNDeviceInfo, screen = QPointer(this)] {
        bool failed = false;
        const int value = QNDeviceSetting::getKOCServerSetting(device, &failed);
        // qApp is the context, so the lambda runs on the main thread. The pointer is tested there,
        // where widgets are destroyed, and so cannot become null between the test and the call.
        QMetaObject::invokeMethod(qApp, [screen, value, failed] {
            if (screen)
                screen->showCustomizeSheet(value, failed);
        });
    });
}

void KOCLogSettingView::showCustomizeSheet(int value, bool failed)
{
    // Lifted before the checks, so a failed read also gives the screen back; it then ends without
    // a sheet. The device may have been cleared during the read, hence the second test.
    setBusy(false);
    if (failed || !mQNDeviceInfo)
        return;
    const QLatin1String key = QNDeviceSetting::customizeMessageKey(value);
    // The key doubles as the fallback text. A value without a key gives a sheet with no further
    // explanation.
    const QString informative = key.isEmpty() ? QString() : Localization::text(QString(key), QString(key));
    const Message message{
        QMessageBox::Information,
        {},
        Localization::text(QT_TRANSLATE_NOOP("QN", "KOC_LOG_TITLE"), "KOC_LOG_TITLE"),
        informative,
        {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "OK"), QMessageBox::AcceptRole},
         {Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CANCEL"), "Cancel"), QMessageBox::RejectRole}}};
    // Worked out from the same value as the message, so the sheet's text and the setting sent on
    // OK belong together.
    const bool on = QNDeviceSetting::customizeNewValue(value);
    mSheet.open(this, message, [this, on](int button) {
        if (button != 0)
            return;
        // The writes retry for seconds when the device does not answer: off the main thread, on a
        // copy of the record, as the screen may be gone before they end.
        QThreadPool::globalInstance()->start(
            [device = *mQNDeviceInfo, on] { QNDeviceSetting::sendKOCServerSetting(device, on); });
    });
}
