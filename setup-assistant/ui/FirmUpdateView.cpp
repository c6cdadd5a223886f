#include "FirmUpdateView.h"

#include "FirmUpdateInstaller.h"
#include "Localization.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ui_FirmUpdateView.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>

const QString FirmUpdateView::notificationNextButtonDisable = QStringLiteral("notificationNextButtonDisable");
const QString FirmUpdateView::notificationNextButtonEnable = QStringLiteral("notificationNextButtonEnable");

namespace {

constexpr int kOpenDelayMs = 500;
const QString kFirmUpdateButtonLogKey = QStringLiteral("Installer.OndaraMac.FirmUpdateButton");

}   // namespace

FirmUpdateView::FirmUpdateView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::FirmUpdateView>())
{
    ui->setupUi(this);
    ui->downloadProgress->hide();
    connect(ui->supportButton, &QPushButton::clicked, this, &FirmUpdateView::launchBrowser);
    retranslate();
}

FirmUpdateView::~FirmUpdateView()
{
    clickCancel();
}

QString FirmUpdateView::downloadURL() const
{
    QMutexLocker locker(&urlLock);
    return _downloadURL;
}

void FirmUpdateView::setDownloadURL(const QString &downloadURL)
{
    QMutexLocker locker(&urlLock);
    _downloadURL = downloadURL;
}

QProgressBar *FirmUpdateView::downloadProgress() const
{
    return ui->downloadProgress;
}

QPushButton *FirmUpdateView::supportButton() const
{
    return ui->supportButton;
}

void FirmUpdateView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FirmUpdateView::retranslate()
{
    ui->updateFirmwareTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_FIRMUPDATE_TITLE"), "Update Firmware"));
    ui->updateFirmwareDescription->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_FIRMUPDATE_DESC"), "Update Firmware"));
    ui->supportButton->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_UPDATE"), "Update"));
}

void FirmUpdateView::launchBrowser()
{
    NotificationCenter::defaultCenter().post(notificationNextButtonDisable, this);
    ui->downloadProgress->show();
    ui->supportButton->setEnabled(false);
    urlDownload = std::make_unique<QNURLDownload>(downloadURL());
    urlDownload->setDelegate(this);
    urlDownload->startDownloadWithuserState();
    sendLog();
}

QVariantMap FirmUpdateView::logValues() const
{
    return {{kFirmUpdateButtonLogKey, QStringLiteral("Yes")}};
}

void FirmUpdateView::clickCancel()
{
    if (urlDownload)
        urlDownload->cacelDownload();
}

void FirmUpdateView::updateProgress(float percent)
{
    ui->downloadProgress->setValue(int(std::clamp(percent, 0.0f, 100.0f)));
}

void FirmUpdateView::didDownloadSuccess(const QString &filePath, const QVariant &)
{
    ui->downloadProgress->setValue(100);
    const QString path = FirmUpdateInstaller::downloadPath(downloadURL());
    if (FirmUpdateInstaller::storeDownload(filePath, path) && QFileInfo(path).isFile())
        QTimer::singleShot(kOpenDelayMs, this, [this, path] { openPackage(path); });
    else
        QTimer::singleShot(kOpenDelayMs, this,
                           [this] { downloadFailWithError(QStringLiteral("Not stored")); });
}

void FirmUpdateView::openPackage(const QString &imagePath)
{
    const FirmUpdateInstaller::Result result = FirmUpdateInstaller::openPackage(imagePath);
    if (result != FirmUpdateInstaller::Result::Installed) {
        downloadFailWithError(QStringLiteral("The update tool was not installed"));
        return;
    }
    NotificationCenter::defaultCenter().post(notificationNextButtonEnable, this);
    ui->downloadProgress->hide();
}

void FirmUpdateView::downloadFailWithError(const QString &error)
{
    qnLog(QStringLiteral("! Firmware update failed: %1").arg(error));
    if (!sheet.isOpen()) {
        const QString title = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TITLE_ALERT_ERROR_FIRMUPDATE"),
                                                 "Update Firmware");
        sheet.open(
            this, {QMessageBox::Information,
                   title,
                   title,
                   Localization::text(QT_TRANSLATE_NOOP("QN", "INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE"),
                                      "Update Firmware"),
                   {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "OK"), QMessageBox::AcceptRole}}});
    }
    ui->supportButton->setEnabled(true);
    ui->downloadProgress->hide();
    ui->downloadProgress->setValue(0);
    NotificationCenter::defaultCenter().post(notificationNextButtonEnable, this);
}
