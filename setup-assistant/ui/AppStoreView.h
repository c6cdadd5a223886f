#pragma once
#include "WizardPage.h"

#include <memory>

namespace Ui {
class AppStoreView;
}

// Recommends the companion application of the product kind and opens its download page.
class AppStoreView : public WizardPage
{
    Q_OBJECT
public:
    explicit AppStoreView(QWidget *parent = nullptr);
    ~AppStoreView() override;

    void setURL(const QString &address);
    QString downloadURL() const { return mDownloadURL; }
    void appStoreButtonAction();
    void launchDownload();
    QVariantMap logValues() const override;

    Ui::AppStoreView &controls() { return *ui; }

private:
    std::unique_ptr<Ui::AppStoreView> ui;
    QString mDownloadURL;
};
