/*
 * Shows the privacy terms and lets the user decide about sending usage information. The screen has
 * two boxes: the usage box holds the choice that instLogAgreementPlist passes on, and the
 * acceptance box, where it is shown, unlocks both the usage box and Next.
 * showAgreeCheckBoxAsModelType selects between the two modes, and checkBoxButtonState applies each
 * change of the acceptance box.
 */
#include "LogAgreementView.h"
#include "ui_LogAgreementView.h"

#include "Localization.h"
#include "NotificationCenter.h"
#include "OndaraNotifications.h"
#include "QNLogAgreement.h"

#include <QPalette>
#include <cmath>

namespace {

// The relative luminance of a colour, as the web's contrast rules define it.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, so a channel of 0.5 counts as about 0.21. The weights below add up to
    // 1, which puts black at 0 and white at 1.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Results run
    // from 1 for equal colours to 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A disabled text that still reads at a contrast of 4.5:1 or more on the window: the enabled text
// brought as far toward the background as that allows.
QColor readableDisabledText(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor window = palette.color(QPalette::Disabled, QPalette::Window);
    // Tries the palest mix first, 60% background, and goes down in steps of 10%. For black text on
    // a white window, 60% gives about 2.9 and 50% about 4.0, both too low; 40% gives about 5.7 and
    // is returned.
    for (int step = 6; step > 0; --step) {
        const double t = step / 10.0;
        const QColor mixed = QColor::fromRgbF(float(text.redF() + (window.redF() - text.redF()) * t),
                                              float(text.greenF() + (window.greenF() - text.greenF()) * t),
                                              float(text.blueF() + (window.blueF() - text.blueF()) * t));
        // The limit sits a little above the 4.5 that is promised, as a margin.
        if (contrast(mixed, window) >= 4.6)
            return mixed;
    }
    // Even a mix with 10% background is too weak here, so the enabled colour is used unchanged.
    return text;
}

}   // namespace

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
    // Each key is its own fallback text, so a sentence without a translation shows up as its key.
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
    // The usage box waits disabled for the acceptance; its sentence must stay readable meanwhile.
    QPalette palette = ui->logCheckBoxButton->palette();
    const QColor disabledText = readableDisabledText(palette);
    // A style may draw the label with any of these roles, so all three are set. Only the disabled
    // group changes; the enabled colours stay.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabledText);
    ui->logCheckBoxButton->setPalette(palette);
    // The acceptance box takes the place of the hidden text under the usage box.
    ui->checkBoxText->hide();
    connect(ui->agreeCheckBoxButton, &QCheckBox::toggled, this, &LogAgreementView::checkBoxButtonState);
}

LogAgreementView::~LogAgreementView() = default;

void LogAgreementView::showAgreeCheckBoxAsModelType(bool show)
{
    // Without the acceptance box the usage box is free at once. Nothing is posted in this mode, so
    // Next keeps the state it had.
    if (!show) {
        ui->logCheckBoxButton->setEnabled(true);
        ui->agreeCheckBoxButton->hide();
        return;
    }
    ui->logCheckBoxButton->setEnabled(false);
    ui->agreeCheckBoxButton->show();
    ui->agreeCheckBoxButton->setText(Localization::text(
        QT_TRANSLATE_NOOP("QN", "USAGEINFORMATION_AGREE_BUTTON"), "USAGEINFORMATION_AGREE_BUTTON"));
    // Clearing a checked box would emit toggled and run checkBoxButtonState, while clearing an
    // unchecked one would not. Blocking the signal and calling the method directly posts exactly
    // one notification in both cases.
    const QSignalBlocker quiet(ui->agreeCheckBoxButton);
    ui->agreeCheckBoxButton->setChecked(false);
    checkBoxButtonState();
}

void LogAgreementView::checkBoxButtonState()
{
    const bool accepted = ui->agreeCheckBoxButton->isChecked();
    ui->logCheckBoxButton->setEnabled(accepted);
    NotificationCenter::defaultCenter().post(accepted ? OndaraNotification::nextButtonEnable
                                                      : OndaraNotification::nextButtonDisable);
}

void LogAgreementView::instLogAgreementPlist()
{
    // The usage box decides what is passed on; the acceptance box has no part in it.
    QNLogAgreement::instLogAgreementPlist(ui->logCheckBoxButton->isChecked());
}
