/*
 * Shows the title and description of one of two applications, chosen by the medium's model type,
 * and opens its download page on request. The address must be given through setURL before the
 * button is clicked, because launchDownload passes on whatever is stored, at first an empty
 * string.
 */
#include "AppStoreView.h"
#include "ui_AppStoreView.h"

#include "Dictionary.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "OpenURL.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXCD.h"

AppStoreView::AppStoreView(QWidget *parent) : WizardPage(parent), ui(std::make_unique<Ui::AppStoreView>())
{
    ui->setupUi(this);
    // The medium is read once, here, so the texts stay fixed for the life of the page.
    if (Dict::stringOr(QNODOSXCD::initWithCDInfo(), QNKey::kCDModelType) == QNKey::kTypeLabelPrinter) {
        ui->appStoreTitle->setText(
            Localization::text(QT_TRANSLATE_NOOP("QN", "BS_BTN_KVE"), "Veltro Editor"));
        ui->appStoreDescriptionTextField->setText(Localization::text(
            QT_TRANSLATE_NOOP("QN", "KVE_DESC1_TEXT"),
            "This application allows to create, edit, and print labels. An internet connection "
            "is required to download and install this application."));
    } else {
        ui->appStoreTitle->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BS_BTN_PRA"), "Printaro"));
        ui->appStoreDescriptionTextField->setText(
            Localization::text(QT_TRANSLATE_NOOP("QN", "PRINTARO_DESC1_TEXT"),
                               "This application provides access to printing, scanning and workflow "
                               "functionality. An Internet connection is required to download and install "
                               "this software."));
    }
    ui->appStoreButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "PRINTARO_BTN"), "Download from App Store"));
    connect(ui->appStoreButton, &QPushButton::clicked, this, &AppStoreView::appStoreButtonAction);
}

AppStoreView::~AppStoreView() = default;

void AppStoreView::setURL(const QString &address)
{
    mDownloadURL = address;
}

void AppStoreView::appStoreButtonAction()
{
    // Next is disabled when this screen is entered (see buttonsOnEntry), and the click releases
    // it. Posting before the download is opened means that Next does not depend on how the opening
    // turns out.
    NotificationCenter::defaultCenter().post(OndaraNotification::nextButtonEnable);
    launchDownload();
    sendLog();
}

void AppStoreView::launchDownload()
{
    openURL(mDownloadURL, this);
}

QVariantMap AppStoreView::logValues() const
{
    return {{QStringLiteral("Installer.OndaraMac.AppStore"), QStringLiteral("Yes")}};
}
