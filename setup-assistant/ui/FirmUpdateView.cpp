/*
 * Runs a firmware update from one screen: download, store, install, report. launchBrowser starts
 * the download with this object as its delegate; didDownloadSuccess stores the file and, after a
 * short delay, calls openPackage, which runs the installer on a worker and brings the result back
 * to the main thread. Errors from each stage meet in fail, which makes Update available again.
 * Next is disabled when the work starts and enabled at either end, so a new way out of the
 * sequence must post notificationNextButtonEnable too.
 */
#include "FirmUpdateView.h"

#include "FirmUpdateInstaller.h"
#include "Localization.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ui_FirmUpdateView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

const QString FirmUpdateView::notificationNextButtonDisable = QStringLiteral("notificationNextButtonDisable");
const QString FirmUpdateView::notificationNextButtonEnable = QStringLiteral("notificationNextButtonEnable");

namespace {

// The pause between the end of the download and the next step, be it the installation or the
// failure sheet.
constexpr int kOpenDelayMs = 500;
const QString kFirmUpdateButtonLogKey = QStringLiteral("Installer.OndaraMac.FirmUpdateButton");

}   // namespace

FirmUpdateView::FirmUpdateView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::FirmUpdateView>())
{
    ui->setupUi(this);
    ui->downloadProgress->hide();
    ui->firmwareVersions->hide();
    ui->updateStatus->hide();
    connect(ui->supportButton, &QPushButton::clicked, this, &FirmUpdateView::launchBrowser);
    retranslate();
}

FirmUpdateView::~FirmUpdateView()
{
    // This object is the download's delegate, so a download that is still held is cancelled before
    // the screen goes away.
    clickCancel();
}

QString FirmUpdateView::downloadURL() const
{
    // The lock covers the copy made for the caller, so a setDownloadURL on another thread cannot
    // change the string halfway through.
    QMutexLocker locker(&urlLock);
    return _downloadURL;
}

void FirmUpdateView::setDownloadURL(const QString &downloadURL)
{
    QMutexLocker locker(&urlLock);
    _downloadURL = downloadURL;
}

QProgressBar *FirmUpdateView::downloadProgress() const
{
    return ui->downloadProgress;
}

QPushButton *FirmUpdateView::supportButton() const
{
    return ui->supportButton;
}

void FirmUpdateView::setOffer(const QString &name, const QList<FirmUpdateOffer::FirmwarePart> &offered)
{
    deviceName = name;
    parts = offered;
    const QString text = versionsText();
    ui->firmwareVersions->setText(text);
    // With no device name and no known version the text is empty, and the label takes no room.
    ui->firmwareVersions->setVisible(!text.isEmpty());
}

QString FirmUpdateView::versionsText() const
{
    QStringList lines;
    if (!deviceName.isEmpty())
        lines.append(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_DEVICE"), "Printer: %1")
                         .arg(deviceName));
    for (const FirmUpdateOffer::FirmwarePart &part : parts) {
        if (!part.installed.isEmpty() && !part.offered.isEmpty())
            lines.append(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_PART_BOTH"),
                                            "Firmware %1: installed %2, offered %3")
                             .arg(part.id, part.installed, part.offered));
        else if (!part.offered.isEmpty())
            lines.append(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_PART_OFFERED"),
                                            "Firmware %1: offered %2")
                             .arg(part.id, part.offered));
        else if (!part.installed.isEmpty())
            lines.append(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_PART_INSTALLED"),
                                            "Firmware %1: installed %2")
                             .arg(part.id, part.installed));
    }
    return lines.join(QLatin1Char('\n'));
}

QString FirmUpdateView::statusText() const
{
    // isVisibleTo ignores whether the screen itself is shown, so the text can also be read while
    // another wizard page is in front.
    return ui->updateStatus->isVisibleTo(this) ? ui->updateStatus->text() : QString();
}

void FirmUpdateView::setStatus(const QString &text)
{
    ui->updateStatus->setText(text);
    ui->updateStatus->setVisible(!text.isEmpty());
}

QString FirmUpdateView::failureText(Failure failure)
{
    // The switch has no default, so a compiler can warn when a new Failure has no sentence here.
    switch (failure) {
    case Failure::Download:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE"),
                                  "Update Firmware");
    case Failure::Store:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_ERROR_STORE"),
                                  "The update could not be saved in the Downloads folder.");
    case Failure::NoVolume:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_ERROR_IMAGE"),
                                  "The downloaded update could not be opened.");
    case Failure::NoPackage:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_ERROR_PACKAGE"),
                                  "The downloaded update holds no installer package.");
    case Failure::NotSigned:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_ERROR_SIGNATURE"),
                                  "The downloaded update is not signed by the maker.");
    case Failure::NotInstalled:
        return Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_ERROR_INSTALL"),
                                  "The installer did not finish.");
    }
    return {};
}

void FirmUpdateView::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed. It still goes to the base
    // class afterwards.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FirmUpdateView::retranslate()
{
    ui->updateFirmwareTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_FIRMUPDATE_TITLE"), "Update Firmware"));
    ui->updateFirmwareDescription->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ALERT_FIRMUPDATE_DESC"), "Update Firmware"));
    ui->supportButton->setText(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_UPDATE"), "Update"));
}

// Starts the download; no browser is opened here. Called again after a failure, it replaces the
// earlier download object with a new one that reads the address afresh.
void FirmUpdateView::launchBrowser()
{
    NotificationCenter::defaultCenter().post(notificationNextButtonDisable, this);
    ui->downloadProgress->setValue(0);
    ui->downloadProgress->show();
    // Stays disabled while the work runs, so a second click cannot replace the download in
    // progress. Only fail enables it again; after a successful installation it remains off.
    ui->supportButton->setEnabled(false);
    updateProgress(0);
    urlDownload = std::make_unique<QNURLDownload>(downloadURL());
    // Set before the start, so that no progress or result can arrive without a receiver.
    urlDownload->setDelegate(this);
    urlDownload->startDownloadWithuserState();
    sendLog();
}

QVariantMap FirmUpdateView::logValues() const
{
    return {{kFirmUpdateButtonLogKey, QStringLiteral("Yes")}};
}

void FirmUpdateView::clickCancel()
{
    // There is no download object until Update has been pressed for the first time.
    if (urlDownload)
        urlDownload->cacelDownload();
}

void FirmUpdateView::updateProgress(float percent)
{
    // The value is limited first and then cut to a whole number: 37.9 shows as 37, 120 as 100 and
    // -1 as 0.
    const int value = int(std::clamp(percent, 0.0f, 100.0f));
    ui->downloadProgress->setValue(value);
    setStatus(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_DOWNLOADING"),
                                 "Downloading the update: %1 %")
                  .arg(value));
}

// Moves on from the downloaded file to the path that FirmUpdateInstaller derives from the address.
// Only a successful store that leaves a regular file there leads to openPackage; otherwise the
// failure is Store, with the target path as the detail for the log.
void FirmUpdateView::didDownloadSuccess(const QString &filePath, const QVariant &)
{
    ui->downloadProgress->setValue(100);
    const QString path = FirmUpdateInstaller::downloadPath(downloadURL());
    if (FirmUpdateInstaller::storeDownload(filePath, path) && QFileInfo(path).isFile())
        QTimer::singleShot(kOpenDelayMs, this, [this, path] { openPackage(path); });
    else
        QTimer::singleShot(kOpenDelayMs, this, [this, path] { fail(Failure::Store, path); });
}

void FirmUpdateView::openPackage(const QString &imagePath)
{
    setStatus(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_INSTALLING"),
                                 "Installing the update..."));
    // The installer may take minutes: it is waited for on a worker, so the window stays alive.
    QThreadPool::globalInstance()->start([screen = QPointer<FirmUpdateView>(this), imagePath] {
        // Blocks the worker until the installer has ended. The worker uses only its own copy of
        // the path and does not touch the screen.
        const FirmUpdateInstaller::Result result = FirmUpdateInstaller::openPackage(imagePath);
        // Widgets may be used only on the main thread, so the result is queued to the application
        // object, which lives there and outlasts the screen. The QPointer is checked inside that
        // call, where the screen cannot be destroyed between the check and its use.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [screen, result] {
            if (!screen)
                return;
            switch (result) {
            case FirmUpdateInstaller::Result::Installed:
                screen->setStatus(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_DONE"),
                                                     "The update is installed."));
                NotificationCenter::defaultCenter().post(notificationNextButtonEnable, screen.data());
                screen->ui->downloadProgress->hide();
                break;
            case FirmUpdateInstaller::Result::NoVolume:
                // The result carries no further detail, so the log line holds just the failure's
                // number.
                screen->fail(Failure::NoVolume, {});
                break;
            case FirmUpdateInstaller::Result::NoPackage:
                screen->fail(Failure::NoPackage, {});
                break;
            case FirmUpdateInstaller::Result::NotSigned:
                screen->fail(Failure::NotSigned, {});
                break;
            case FirmUpdateInstaller::Result::NotInstalled:
                screen->fail(Failure::NotInstalled, {});
                break;
            }
        });
    });
}

void FirmUpdateView::downloadFailWithError(const QString &error)
{
    fail(Failure::Download, error);
}

// The common end of every failed attempt: it logs, tells the user, and puts the screen back so
// that Update can be pressed again. The log shows the enum's number, so Store appears as 1,
// followed by the path.
void FirmUpdateView::fail(Failure failure, const QString &detail)
{
    qnLog(QStringLiteral("! Firmware update failed (%1): %2").arg(int(failure)).arg(detail));
    const QString why = failureText(failure);
    setStatus(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_FIRMUPDATE_FAILED"), "The update failed. %1")
            .arg(why));
    // One sheet at a time: if one is still open, a further failure changes only the status line
    // and the log.
    if (!sheet.isOpen()) {
        const QString title = Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TITLE_ALERT_ERROR_FIRMUPDATE"),
                                                 "Update Firmware");
        sheet.open(
            this, {QMessageBox::Information,
                   title,
                   title,
                   why,
                   {{Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_OK"), "OK"), QMessageBox::AcceptRole}}});
    }
    // Must come before setFocus, because a disabled button cannot take the focus.
    ui->supportButton->setEnabled(true);
    // The keyboard goes back to Update, for another try.
    ui->supportButton->setFocus(Qt::OtherFocusReason);
    ui->downloadProgress->hide();
    ui->downloadProgress->setValue(0);
    NotificationCenter::defaultCenter().post(notificationNextButtonEnable, this);
}
