/*
 * Fills a small page with a QR code, a text and a close button. The constructor reads the medium's
 * QR code type and turns it into a picture resource through qrCodePictureName. A click on the
 * button posts a notification instead of closing anything, so whoever owns the surrounding window
 * decides what happens. The window title is set when the page is shown.
 */
#include "MobileSetupView.h"
#include "ui_MobileSetupView.h"

#include "Dictionary.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXCD.h"

#include <QPixmap>

MobileSetupView::MobileSetupView(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::MobileSetupView>())
{
    ui->setupUi(this);
    const QString picture =
        qrCodePictureName(Dict::stringOr(QNODOSXCD::initWithCDInfo(), QNKey::kQRCodeType));
    // "FB" loads :/ondara/qrcode_setup_url_ec_fb.png; a type that matches no name gives an empty
    // string, and the image keeps what the form gave it.
    if (!picture.isEmpty())
        ui->qrCodeImage->setPixmap(QPixmap(QStringLiteral(":/ondara/%1.png").arg(picture)));
    ui->qrCodeImage->setAccessibleName(Localization::text(
        QT_TRANSLATE_NOOP("QN", "INST_TXT_MOBILEAPP_QRCODE"), "QR code of the mobile app's download page"));
    ui->mobileText->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_MOBILEAPP2_DOWNLOAD_DESC"),
                                               "Mobile DeviceSetup"));
    ui->closeButton->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CLOSE"), "CLOSE"));
    connect(ui->closeButton, &QPushButton::clicked, this, &MobileSetupView::closeBtnClick);
}

MobileSetupView::~MobileSetupView() = default;

QPushButton *MobileSetupView::closeButton() const
{
    return ui->closeButton;
}

// The comparison is exact and case-sensitive, so "fb" finds no picture.
QString MobileSetupView::qrCodePictureName(const QString &qrCodeType)
{
    if (qrCodeType == QLatin1String("FB"))
        return QStringLiteral("qrcode_setup_url_ec_fb");
    if (qrCodeType == QLatin1String("PRT"))
        return QStringLiteral("qrcode_setup_url_ec_prt");
    if (qrCodeType == QLatin1String("TQ42"))
        return QStringLiteral("qrcode_setup_url_vxtq42");
    if (qrCodeType == QLatin1String("TQ42X"))
        return QStringLiteral("qrcode_setup_url_vxtq42x");
    return {};
}

void MobileSetupView::closeBtnClick()
{
    NotificationCenter::defaultCenter().post(OndaraNotification::mobileDownloadCloseBtnClick);
}

void MobileSetupView::showEvent(QShowEvent *event)
{
    // window() returns the page itself when it has no parent window, and then no title is set.
    if (QWidget *top = window(); top != this)
        top->setWindowTitle(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_MOBILEAPP_DOWNLOAD_TITLE"),
                                               "Mobile DeviceSetup"));
    QWidget::showEvent(event);
}
