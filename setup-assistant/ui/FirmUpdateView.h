#pragma once
#include "QNURLDownload.h"

#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <memory>

namespace Ui {
class FirmUpdateView;
}
class QMessageBox;
class QProgressBar;
class QPushButton;

// The firmware update screen: on Update it downloads the tool named by the update check into the
// Downloads folder, opens the image, installs its signed package and waits for the installer.
// Next is disabled (notificationNextButtonDisable) from Update until the work has ended.
class FirmUpdateView : public QWidget, public QNURLDownloadDelegate
{
    Q_OBJECT
public:
    static const QString notificationNextButtonDisable;
    static const QString notificationNextButtonEnable;

    explicit FirmUpdateView(QWidget *parent = nullptr);
    ~FirmUpdateView() override;

    // The firmware update check for a device record (QNDevice: "is USB", "device URI", "IP address list"):
    // the update tool's address, "" when the server offers none, a null string without an answer.
    // Blocks for up to about 4 seconds; run it off the main thread.
    static QString shouldFirmUpdate(const QVariantMap &device);

    QString downloadURL() const;
    void setDownloadURL(const QString &downloadURL);

    void launchBrowser();
    void clickCancel();
    // Records that the user asked for the update, for the analytics.
    void sendLog();

    void updateProgress(float percent) override;
    void didDownloadSuccess(const QByteArray &data, const QVariant &userState) override;
    void downloadFailWithError(const QString &error) override;

    void openPackage(const QString &imagePath);

    QProgressBar *downloadProgress() const;
    QPushButton *supportButton() const;
    // The failure sheet while it is shown.
    QMessageBox *failureSheet() const { return sheet; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::unique_ptr<Ui::FirmUpdateView> ui;
    mutable QMutex urlLock;
    QString _downloadURL;
    std::unique_ptr<QNURLDownload> urlDownload;
    QMessageBox *sheet = nullptr;
};
