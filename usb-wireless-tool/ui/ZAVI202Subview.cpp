/*
 * Offers the network name already in the user settings, or the choice of another one. Choosing
 * another lets the wizard move on to ZAVI301 at once. Keeping the network starts the setting from
 * this page and holds the wizard here; the result comes back through showResultAtSubview, which
 * itself requests the jump to ZAVI403.
 */
#include "ZAVI202Subview.h"

#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

ZAVI202Subview::ZAVI202Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI202"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000020")))),
      mText(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000030")))),
      mNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000040")))), mName(label()),
      mUseLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000050")))), mUseOption(new QButtonGroup(this)),
      mUseThisRow(new QRadioButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000060")))),
      mChooseAnotherRow(new QRadioButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000070")))), setting(this)
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS51000010")));
    showButtons(this, false, false);

    // The ids carry the choice: useThisNetwork compares the checked id with 0, and the default
    // check below keeps it from starting at -1, no selection.
    mUseOption->addButton(mUseThisRow, 0);
    mUseOption->addButton(mChooseAnotherRow, 1);
    mUseThisRow->setChecked(true);
    QVBoxLayout *layout = screenLayout(this, mTitle);
    layout->addWidget(mText);
    auto *form = new QFormLayout;
    form->addRow(mNameLabel, mName);
    layout->addLayout(form);
    layout->addWidget(mUseLabel);
    layout->addWidget(mUseThisRow);
    layout->addWidget(mChooseAnotherRow);
    layout->addStretch();
}

bool ZAVI202Subview::useThisNetwork() const
{
    return mUseOption->checkedId() == 0;
}

void ZAVI202Subview::onShiftIn()
{
    // Read on entry, not in the constructor, so the label follows the settings' current name.
    mName->setText(settingInfo().userSettings().ssid());
}

bool ZAVI202Subview::readyToNextWindow()
{
    ZAVISettingInfo &s = settingInfo();
    if (!useThisNetwork()) {
        s.setIsUsePCSetting(false);
        return true;
    }
    s.setIsUsePCSetting(true);
    ZAVIUserSettings &u = s.userSettings();
    u.setWlanCommMode(1);
    u.setWlanMode(1);
    u.setIsStaticIP(false);
    setting.start();
    // False keeps the page in place while the setting runs.
    return false;
}

void ZAVI202Subview::showResultAtSubview(const QVariant &result)
{
    if (!setting.takeResult(result))
        return;
    onShiftOut();
    emit jumpRequested(nextWinCode());
}

void ZAVI202Subview::onShiftOut()
{
    ZAVISettingInfo &s = settingInfo();
    if (useThisNetwork()) {
        s.setIsFrom202(false);
        return;
    }
    // The network list then shows its earlier rows without scanning again.
    s.setIsFrom202(true);
    // The CleanFlag bits add up to 0x1F, so 0xFF selects every part, the name shown here included;
    // the device info stays.
    s.cleanUserSettingsWithFlag(0xFF);
}

QString ZAVI202Subview::nextWinCode() const
{
    return useThisNetwork() ? QStringLiteral("ZAVI403") : QStringLiteral("ZAVI301");
}
