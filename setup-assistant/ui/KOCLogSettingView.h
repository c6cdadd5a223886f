#pragma once
#include "MessageSheet.h"
#include "WizardPage.h"

#include <QVariantMap>
#include <memory>

namespace Ui {
class KOCLogSettingView;
}

// The product research programme: what it is, its policy, and the button that turns it off or on.
class KOCLogSettingView : public WizardPage
{
    Q_OBJECT
public:
    explicit KOCLogSettingView(QWidget *parent = nullptr);
    ~KOCLogSettingView() override;

    void setDeviceInfo(const std::optional<QVariantMap> &device);
    void openPolicyLink();
    // Reads the device's setting on a worker, then offers to switch it in a sheet.
    void sendKocSettingToDevice();

    Ui::KOCLogSettingView &controls() { return *ui; }
    QMessageBox *sheet() const { return mSheet.current(); }   // the customize sheet while it is open

private:
    void showCustomizeSheet(int value, bool failed);

    std::unique_ptr<Ui::KOCLogSettingView> ui;
    std::optional<QVariantMap> mQNDeviceInfo;
    MessageSheet mSheet;
};
