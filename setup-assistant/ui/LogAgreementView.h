#pragma once
#include "WizardPage.h"

#include <memory>

namespace Ui {
class LogAgreementView;
}

// The usage-information agreement: the privacy terms, the box allowing usage information to be
// sent and, except on scanner media, the box accepting the terms.
class LogAgreementView : public WizardPage
{
    Q_OBJECT
public:
    explicit LogAgreementView(QWidget *parent = nullptr);
    ~LogAgreementView() override;

    // NO for scanner media: no acceptance box, the usage box usable at once.
    void showAgreeCheckBoxAsModelType(bool show);
    // Stores the usage answer in the agreement file.
    void instLogAgreementPlist();

    Ui::LogAgreementView &controls() { return *ui; }

public slots:
    void checkBoxButtonState();

private:
    std::unique_ptr<Ui::LogAgreementView> ui;
};
