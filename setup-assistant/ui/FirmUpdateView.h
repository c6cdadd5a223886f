#pragma once
#include "FirmUpdateInstaller.h"
#include "FirmUpdateOffer.h"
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

// The firmware update screen: it says what is offered (the device's firmware parts with the
// installed and offered versions where known); on Update it downloads the tool named by the update
// check into the Downloads folder, showing the progress, opens the image, installs its signed
// package and waits for the installer, then says that it is done, or why it failed.
// Next is disabled (notificationNextButtonDisable) from Update until the work has ended.
class FirmUpdateView : public WizardPage, public QNURLDownloadDelegate
{
    Q_OBJECT
public:
    static const QString notificationNextButtonDisable;
    static const QString notificationNextButtonEnable;

    explicit FirmUpdateView(QWidget *parent = nullptr);
    ~FirmUpdateView() override;

    // Why an update failed.
    enum class Failure
    {
        Download,       // the download failed
        Store,          // the download could not be written to the Downloads folder
        NoVolume,       // the image could not be opened
        NoPackage,      // the image holds no package
        NotSigned,      // the package is not signed by the maker
        NotInstalled,   // the installer failed or could not be started
    };

    QString downloadURL() const;
    void setDownloadURL(const QString &downloadURL);
    // What the update check found; the device's name goes into the description.
    void setOffer(const QString &deviceName, const QList<FirmUpdateOffer::FirmwarePart> &parts);

    void launchBrowser();
    void clickCancel();
    // That the user asked for the update.
    QVariantMap logValues() const override;

    void updateProgress(float percent) override;
    void didDownloadSuccess(const QString &filePath, const QVariant &userState) override;
    void downloadFailWithError(const QString &error) override;

    void openPackage(const QString &imagePath);

    // The texts of the screen's lines: the offer's versions (empty when none are known) and the
    // state of the update (empty before Update).
    QString versionsText() const;
    QString statusText() const;
    // The sentence that says why an update failed.
    static QString failureText(Failure failure);

    QProgressBar *downloadProgress() const;
    QPushButton *supportButton() const;
    // The failure sheet while it is shown.
    QMessageBox *failureSheet() const { return sheet.current(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fail(Failure failure, const QString &detail);
    void setStatus(const QString &text);

    std::unique_ptr<Ui::FirmUpdateView> ui;
    mutable QMutex urlLock;
    QString _downloadURL;
    std::unique_ptr<QNURLDownload> urlDownload;
    MessageSheet sheet;
    QString deviceName;
    QList<FirmUpdateOffer::FirmwarePart> parts;
};
