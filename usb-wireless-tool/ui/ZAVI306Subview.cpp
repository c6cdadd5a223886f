#include "ZAVI306Subview.h"

#include "ZAVIInputFormatter.h"
#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

ZAVI306Subview::ZAVI306Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI306"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05020020")))),
      mSSIDNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05020030")))),
      mSSIDName(formattedField(32, ZAVIInputFormatter::AsciiOnly))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05020010")));
    showButtons(this, false, true);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    layout->addWidget(mSSIDNameLabel);
    layout->addWidget(mSSIDName);
    layout->addStretch();
    mSSIDNameLabel->setBuddy(mSSIDName);
    connect(mSSIDName, &QLineEdit::textChanged, this, &ZAVI306Subview::controlTextDidChange);
}

void ZAVI306Subview::onShiftIn()
{
    mSSIDName->clear();
    enableNextButtonFlg = false;
    mSSIDName->setFocus();
}

void ZAVI306Subview::controlTextDidChange()
{
    enableNextButtonFlg = !mSSIDName->text().isEmpty();
    updateMainWindow();
}

void ZAVI306Subview::onShiftOut()
{
    ZAVISettingInfo &s = settingInfo();
    s.setIsAdvanced(true);
    s.setIsSimpleWiz(false);
    s.setIsUsePCSetting(false);
    ZAVIUserSettings &u = s.userSettings();
    u.setChannel(0);
    u.setWlanCommMode(1);
    u.setWlanMode(1);
    u.setSsid(mSSIDName->text());
}

QString ZAVI306Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI303");
}

QString ZAVI306Subview::getHelpFile() const
{
    return QStringLiteral("/help_network_name.html");
}
