#pragma once
#include "WizardPage.h"

#include <QPointer>
#include <memory>

class PrinterQueueSetup;

namespace Ui {
class SetupCompleteView;
}

// The end of the wizard: the printer added to the print service (with its test page), the online
// registration and, for products with a mobile setup, the window with the mobile application's code.
class SetupCompleteView : public WizardPage
{
    Q_OBJECT
public:
    explicit SetupCompleteView(QWidget *parent = nullptr);
    ~SetupCompleteView() override;

    void setURL(const QString &address);
    QString registrationURL() const { return mRegistrationURL; }
    // YES leaves only the registration block; NO the combined block.
    void hiddleMobileAppSetup(bool hide);
    void onlineRegistrationBtnAction();
    void onlyRegistrationBtnAction();
    void mobileAppBtnAction();
    void showMobileAppDialog();
    // Follows the print queue of the chosen device: hidden while none is being made.
    void showPrinterQueue(PrinterQueueSetup &setup);
    PrinterQueueSetup *printerQueueSetup() const { return printerQueue; }
    QVariantMap logValues() const override;

    Ui::SetupCompleteView &controls() { return *ui; }

private:
    void printerQueueChanged();
    void showTestPage();

    std::unique_ptr<Ui::SetupCompleteView> ui;
    QPointer<PrinterQueueSetup> printerQueue;
    QString mRegistrationURL;
};
