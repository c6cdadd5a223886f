/*
 * Shows the privacy terms with a box for sending usage information and, when asked for, a second
 * box for accepting the terms. The acceptance box controls two things through checkBoxButtonState:
 * whether the usage box can be changed and, by notification, whether Next is enabled. The usage
 * answer is stored only when instLogAgreementPlist is called.
 */
#include "LogAgreementView.h"
#include "ui_LogAgreementView.h"

#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "QNLogAgreement.h"

LogAgreementView::LogAgreementView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::LogAgreementView>())
{
    ui->setupUi(this);
    ui->userInfomationTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "USAGEINFORMATION_TITLE"), "USAGEINFORMATION_TITLE"));
    ui->userInfomationDescription->setText(Localization::text(
        QT_TRANSLATE_NOOP("QN", "USAGEINFORMATION_DESCRIPTION"), "USAGEINFORMATION_DESCRIPTION"));

    QString terms = Localization::text(QT_TRANSLATE_NOOP("QN", "AGREEMENT_TITLE"), "Privacy Policy") +
                    QStringLiteral("\n\n") +
                    Localization::text(QT_TRANSLATE_NOOP("QN", "AGREEMENT_DESCRIPTION"),
                                       "This privacy policy governs your use of the Softwre");
    // The macro only marks the keys for translation; the lookup happens in the loop. A key without
    // a translation is shown itself, as it is also the fallback.
    for (const char *key :
         {QT_TRANSLATE_NOOP("QN", "AGREEMENT_SENTENCE_1"), QT_TRANSLATE_NOOP("QN", "AGREEMENT_SENTENCE_2"),
          QT_TRANSLATE_NOOP("QN", "AGREEMENT_SENTENCE_3"), QT_TRANSLATE_NOOP("QN", "AGREEMENT_SENTENCE_4"),
          QT_TRANSLATE_NOOP("QN", "AGREEMENT_SENTENCE_5")})
        terms += QStringLiteral("\n\n") + Localization::text(key, key);
    ui->logDescription->setPlainText(terms);
    ui->logDescriptionTextView->setPlainText(terms);

    ui->logCheckBoxButton->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "USAGEINFORMATION_BUTTON"), "USAGEINFORMATION_BUTTON"));
    ui->logCheckBoxButton->setChecked(true);
    // The acceptance box takes the place of the hidden text under the usage box.
    ui->checkBoxText->hide();
    connect(ui->agreeCheckBoxButton, &QCheckBox::toggled, this, &LogAgreementView::checkBoxButtonState);
}

LogAgreementView::~LogAgreementView() = default;

void LogAgreementView::showAgreeCheckBoxAsModelType(bool show)
{
    // Without the acceptance box no notification is posted, so Next stays in whatever state it
    // had.
    if (!show) {
        ui->logCheckBoxButton->setEnabled(true);
        ui->agreeCheckBoxButton->hide();
        return;
    }
    ui->logCheckBoxButton->setEnabled(false);
    ui->agreeCheckBoxButton->show();
    ui->agreeCheckBoxButton->setText(Localization::text(
        QT_TRANSLATE_NOOP("QN", "USAGEINFORMATION_AGREE_BUTTON"), "USAGEINFORMATION_AGREE_BUTTON"));
    // Unchecking a checked box would emit toggled and run checkBoxButtonState by signal, while an
    // unchecked box would emit nothing. Blocking the signal and calling the method directly gives
    // exactly one update in both cases.
    const QSignalBlocker quiet(ui->agreeCheckBoxButton);
    ui->agreeCheckBoxButton->setChecked(false);
    checkBoxButtonState();
}

void LogAgreementView::checkBoxButtonState()
{
    const bool accepted = ui->agreeCheckBoxButton->isChecked();
    // Only the enabled state changes: the usage box keeps its tick when acceptance is withdrawn
    // and given again.
    ui->logCheckBoxButton->setEnabled(accepted);
    NotificationCenter::defaultCenter().post(accepted ? OndaraNotification::nextButtonEnable
                                                      : OndaraNotification::nextButtonDisable);
}

void LogAgreementView::instLogAgreementPlist()
{
    // Stores the tick alone; whether the box is enabled plays no part.
    QNLogAgreement::instLogAgreementPlist(ui->logCheckBoxButton->isChecked());
}
