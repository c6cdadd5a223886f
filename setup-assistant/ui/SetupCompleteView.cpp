#include "SetupCompleteView.h"
#include "ui_SetupCompleteView.h"

#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "OpenURL.h"
#include "PrinterQueueSetup.h"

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
    // The picture buttons are named by the text beside them.
    ui->mobileAppButton->setAccessibleName(ui->mobileAppText->text());
    ui->onlyOnlineRegistrationButton->setAccessibleName(ui->onlyOnlineRegistration->text());
    ui->onlineRegistrationButton->setAccessibleName(ui->onlineRegistration->text());
    connect(ui->onlineRegistrationButton, &QToolButton::clicked, this,
            &SetupCompleteView::onlineRegistrationBtnAction);
    connect(ui->onlyOnlineRegistrationButton, &QToolButton::clicked, this,
            &SetupCompleteView::onlyRegistrationBtnAction);
    connect(ui->mobileAppButton, &QToolButton::clicked, this, &SetupCompleteView::mobileAppBtnAction);
    ui->printTestPageButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_PRINT_TEST_PAGE"), "Print Test Page"));
    ui->retryPrinterQueueButton->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_RETRY"), "Retry"));
    ui->printerQueueBlock->hide();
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

void SetupCompleteView::showPrinterQueue(PrinterQueueSetup &setup)
{
    printerQueue = &setup;
    connect(&setup, &PrinterQueueSetup::changed, this, &SetupCompleteView::printerQueueChanged);
    connect(ui->printTestPageButton, &QPushButton::clicked, &setup, &PrinterQueueSetup::printTestPage);
    connect(ui->retryPrinterQueueButton, &QPushButton::clicked, &setup, &PrinterQueueSetup::retry);
    printerQueueChanged();
}

void SetupCompleteView::printerQueueChanged()
{
    using Phase = PrinterQueueSetup::Phase;
    using Outcome = QueueResult::Outcome;
    const PrinterQueueSetup &setup = *printerQueue;
    ui->printerQueueBlock->setVisible(setup.phase() != Phase::NotStarted);
    const QString printer = setup.printerName();
    const QueueResult &result = setup.queueResult();
    QString text;
    QString detail;
    bool canRetry = false;
    switch (setup.phase()) {
    case Phase::NotStarted:
        return;
    case Phase::Adding:
        text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_ADDING"),
                                  "Adding the printer \u201c%1\u201d to this computer\u2026")
                   .arg(printer);
        break;
    case Phase::NoDriver:
        text = Localization::text(
                   QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_NO_DRIVER"),
                   "The printer \u201c%1\u201d was not added to this computer: the driver package has "
                   "no driver for it, and it offers no driverless printing. Add it in the system's "
                   "printer settings with a driver from the printer's maker.")
                   .arg(printer);
        break;
    case Phase::Finished:
        switch (result.outcome) {
        case Outcome::Added:
            text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_ADDED"),
                                      "The printer \u201c%1\u201d is ready: it was added to this computer as "
                                      "\u201c%2\u201d.")
                       .arg(printer, result.queueName);
            break;
        case Outcome::Reused:
            text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_REUSED"),
                                      "The printer \u201c%1\u201d was already set up on this computer as "
                                      "\u201c%2\u201d. That printer is used.")
                       .arg(printer, result.queueName);
            break;
        case Outcome::NotPermitted:
            text = Localization::text(
                       QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_NOT_PERMITTED"),
                       "The printer \u201c%1\u201d could not be added: your account may not manage "
                       "printers. Ask an administrator for printer administration rights (the "
                       "lpadmin group), then choose Retry.")
                       .arg(printer);
            detail = result.detail;
            canRetry = true;
            break;
        case Outcome::Unreachable:
            text =
                Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_UNREACHABLE"),
                                   "The printer \u201c%1\u201d could not be added: the print service of this "
                                   "computer (CUPS) does not answer. Start it, then choose Retry.")
                    .arg(printer);
            detail = result.detail;
            canRetry = true;
            break;
        case Outcome::Failed:
            text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_PRINTER_FAILED"),
                                      "The printer \u201c%1\u201d could not be added. The print service "
                                      "answered:")
                       .arg(printer);
            detail = result.detail;
            canRetry = true;
            break;
        }
        break;
    }
    ui->printerQueueText->setText(text);
    ui->printerQueueDetail->setText(detail);
    ui->printerQueueDetail->setVisible(!detail.isEmpty());
    ui->printerQueueBusy->setVisible(setup.phase() == Phase::Adding || setup.isPrintingTestPage());
    ui->retryPrinterQueueButton->setVisible(canRetry);
    ui->printTestPageButton->setVisible(setup.hasQueue());
    ui->printTestPageButton->setEnabled(!setup.isPrintingTestPage());
    showTestPage();
}

void SetupCompleteView::showTestPage()
{
    const PrinterQueueSetup &setup = *printerQueue;
    QString text;
    QString detail;
    if (setup.isPrintingTestPage()) {
        text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_TESTPAGE_PRINTING"),
                                  "Printing the test page\u2026");
    } else if (const std::optional<TestPageResult> &page = setup.testPageResult()) {
        switch (page->outcome) {
        case TestPageResult::Outcome::Printed:
            text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_TESTPAGE_PRINTED"),
                                      "The test page has been printed.");
            break;
        case TestPageResult::Outcome::StillPrinting:
            text =
                Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_TESTPAGE_WAITING"),
                                   "The test page has been sent and is still waiting to be printed. The "
                                   "printer's queue in the system's printer settings shows how it goes on.");
            detail = page->detail;
            break;
        case TestPageResult::Outcome::Failed:
            text = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_TESTPAGE_FAILED"),
                                      "The test page could not be printed. Check that the printer is on and "
                                      "connected, then print it again. The print service answered:");
            detail = page->detail;
            break;
        }
    }
    ui->testPageText->setText(text);
    ui->testPageText->setVisible(!text.isEmpty());
    ui->testPageDetail->setText(detail);
    ui->testPageDetail->setVisible(!detail.isEmpty());
}
