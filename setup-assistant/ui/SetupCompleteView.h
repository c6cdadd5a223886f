#pragma once
#include "WizardPage.h"

#include <memory>

namespace Ui {
class SetupCompleteView;
}

// The end of the wizard: the online registration and, for products with a mobile setup, the
// window with the mobile application's code.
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
    QVariantMap logValues() const override;

    Ui::SetupCompleteView &controls() { return *ui; }

private:
    std::unique_ptr<Ui::SetupCompleteView> ui;
    QString mRegistrationURL;
};
