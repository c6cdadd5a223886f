/*
 * Fills the last screen with its texts and icons and wires its three buttons. Both registration
 * buttons end in openURL with the one stored address, while the mobile button posts a
 * notification. The form holds two layouts for the same purpose, a combined block and a
 * registration-only block, and hiddleMobileAppSetup switches between them.
 */
#include "SetupCompleteView.h"
#include "ui_SetupCompleteView.h"

#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "OpenURL.h"

SetupCompleteView::SetupCompleteView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::SetupCompleteView>())
{
    ui->setupUi(this);
    ui->setupCompleteTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_SETUPCOMPLETE"), "Setup Complete"));
    ui->setupCompleteTextField->setText(Localization::text(
        QT_TRANSLATE_NOOP("QN", "INST_TXT_SETUPCOMPLETE_DESC"), "Driver installation is finished!"));
    ui->mobileAppText->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_MOBILEAPP_DOWNLOAD_TITLE"), "Mobile DeviceSetup"));
    ui->onlyOnlineRegistration->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "BS_BTN_ONLINEREGIST"), "Online Registration"));
    ui->onlineRegistration->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "BS_BTN_ONLINEREGIST"), "DOnline Registration"));
    const QIcon mobile(QStringLiteral(":/ondara/download_mobileapp.png"));
    const QIcon registration(QStringLiteral(":/ondara/online_registration.png"));
    ui->mobileAppButton->setIcon(mobile);
    ui->onlyOnlineRegistrationButton->setIcon(registration);
    ui->onlineRegistrationButton->setIcon(registration);
    for (QToolButton *button :
         {ui->mobileAppButton, ui->onlyOnlineRegistrationButton, ui->onlineRegistrationButton})
        button->setIconSize(QSize(64, 64));
    connect(ui->onlineRegistrationButton, &QToolButton::clicked, this,
            &SetupCompleteView::onlineRegistrationBtnAction);
    connect(ui->onlyOnlineRegistrationButton, &QToolButton::clicked, this,
            &SetupCompleteView::onlyRegistrationBtnAction);
    connect(ui->mobileAppButton, &QToolButton::clicked, this, &SetupCompleteView::mobileAppBtnAction);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
SetupCompleteView::~SetupCompleteView() = default;

// The address is read when a button is clicked, so a later call replaces it for both buttons.
// While it is empty a click does nothing, as openURL ignores an empty address.
void SetupCompleteView::setURL(const QString &address)
{
    mRegistrationURL = address;
}

void SetupCompleteView::hiddleMobileAppSetup(bool hide)
{
    // The casts give labels and buttons one common type, which the braced list needs. With hide
    // true these four disappear and the two registration-only widgets below appear; with false it
    // is the reverse, so the blocks are never switched on together.
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->mobileAppText), static_cast<QWidget *>(ui->onlineRegistration),
          static_cast<QWidget *>(ui->mobileAppButton), static_cast<QWidget *>(ui->onlineRegistrationButton)})
        widget->setVisible(!hide);
    ui->onlyOnlineRegistration->setVisible(hide);
    ui->onlyOnlineRegistrationButton->setVisible(hide);
}

void SetupCompleteView::onlineRegistrationBtnAction()
{
    openURL(mRegistrationURL, this);
}

void SetupCompleteView::onlyRegistrationBtnAction()
{
    openURL(mRegistrationURL, this);
}

void SetupCompleteView::mobileAppBtnAction()
{
    showMobileAppDialog();
}

void SetupCompleteView::showMobileAppDialog()
{
    // Posting keeps this screen free of any reference to the window that shows the mobile setup
    // picture.
    NotificationCenter::defaultCenter().post(OndaraNotification::mobileSetupViewDisplay);
}

QVariantMap SetupCompleteView::logValues() const
{
    return {{QStringLiteral("Installer.kKFFirmUpdateButton.kKFSetupComplete"), QStringLiteral("Yes")}};
}
