#pragma once
#include "MessageSheet.h"
#include "QNURLDownload.h"
#include "WizardPage.h"

#include <QMutex>
#include <QString>
#include <memory>

namespace Ui {
class FirmUpdateView;
}
class QProgressBar;
class QPushButton;

// The firmware update screen: on Update it downloads the tool named by the update check into the
// Downloads folder, opens the image, installs its signed package and waits for the installer.
// Next is disabled (notificationNextButtonDisable) from Update until the work has ended.
class FirmUpdateView : public WizardPage, public QNURLDownloadDelegate
{
    Q_OBJECT
public:
    static const QString notificationNextButtonDisable;
    static const QString notificationNextButtonEnable;

    explicit FirmUpdateView(QWidget *parent = nullptr);
    ~FirmUpdateView() override;

    QString downloadURL() const;
    void setDownloadURL(const QString &downloadURL);

    void launchBrowser();
    void clickCancel();
    // That the user asked for the update.
    QVariantMap logValues() const override;

    void updateProgress(float percent) override;
    void didDownloadSuccess(const QString &filePath, const QVariant &userState) override;
    void downloadFailWithError(const QString &error) override;

    void openPackage(const QString &imagePath);

    QProgressBar *downloadProgress() const;
    QPushButton *supportButton() const;
    // The failure sheet while it is shown.
    QMessageBox *failureSheet() const { return sheet.current(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::unique_ptr<Ui::FirmUpdateView> ui;
    mutable QMutex urlLock;
    QString _downloadURL;
    std::unique_ptr<QNURLDownload> urlDownload;
    MessageSheet sheet;
};
