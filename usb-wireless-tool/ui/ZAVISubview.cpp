/*
 * Supplies the defaults of a wizard screen, so a derived screen overrides just the steps it needs.
 * The window hands over the setting model, calls the enter and leave hooks, and follows the button
 * states and title that updateMainWindow() publishes.
 */
#include "ZAVISubview.h"

#include <QtGlobal>

ZAVISubview::ZAVISubview(const QString &windowCode, QWidget *parent)
    : WizardPage(parent), mWindowCode(windowCode)
{
    // The object name is fixed here; a later setWindowCode() does not change it.
    setObjectName(windowCode);
}

ZAVISettingInfo &ZAVISubview::settingInfo() const
{
    // The model must be set before this call; the check exists only in builds with assertions.
    Q_ASSERT_X(mSettingInfo, "ZAVISubview", "screen used before the window handed it the setting model");
    return *mSettingInfo;
}

void ZAVISubview::updateMainWindow()
{
    setButtonState(HelpButton, {needHelpButtonFlg, enableHelpButtonFlg, {}});
    setButtonState(BackButton, {needBackButtonFlg, enableBackButtonFlg, {}});
    setButtonState(NextButton, {needNextButtonFlg, enableNextButtonFlg, {}});
    setButtonState(CancelButton, {needCancelButtonFlg, enableCancelButtonFlg, {}});
    emit titleChanged(mTitle);
}

QWidget *ZAVISubview::getSubview()
{
    return this;
}

void ZAVISubview::onShiftIn() {}

bool ZAVISubview::readyToNextWindow()
{
    return true;
}

void ZAVISubview::onShiftOut() {}

QString ZAVISubview::nextWinCode() const
{
    return {};
}

QString ZAVISubview::currentWinCode() const
{
    return mWindowCode;
}

QString ZAVISubview::getHelpFile() const
{
    return {};
}

void ZAVISubview::showResultAtSubview(const QVariant &) {}
