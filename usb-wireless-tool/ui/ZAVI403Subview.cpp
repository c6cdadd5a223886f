#include "ZAVI403Subview.h"

#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

QString ZAVIFailureMessage(int errCode, const QString &macAddress)
{
    switch (errCode) {
    case 3:
        return QStringLiteral("%1\n\n%2\n\n%3")
            .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000330")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000340")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000350")));
    case 4:
        return QStringLiteral("%1\n\n%2")
            .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000430")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000440")));
    case 5:
        return QStringLiteral("%1\n\n%2")
            .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000530")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000540")));
    case 6:
        return QStringLiteral("%1\n\n%2")
            .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000630")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000640")));
    default:
        return QStringLiteral("%1\n%2\n\n%3\n\t%4%5\n\n%6\n\n")
            .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000230")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000240")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000250")),
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000280")), macAddress,
                 ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000260")));
    }
}

ZAVI403Subview::ZAVI403Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI403"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000020")))), mText(label())
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS46000010")));
    showButtons(this, false, false);
    mText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    layout->addWidget(mText);
    layout->addStretch();
    // The page's own title of Next while it is shown; other screens keep the window's title.
    connect(this, &WizardPage::buttonsChanged, this, [this] {
        if (buttonState(NextButton).text.isEmpty())
            setButtonText(NextButton, ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010150")));
    });
}

void ZAVI403Subview::onShiftIn()
{
    const ZAVISettingInfo &s = settingInfo();
    mText->setText(ZAVIFailureMessage(s.errCode(), s.deviceInfo().macAddress()));
}

void ZAVI403Subview::onShiftOut()
{
    ZAVISettingInfo &s = settingInfo();
    // After the computer's own network failed, the list is shown again without a new scan.
    if (s.isUsePCSetting()) {
        s.setIsRefresh(false);
        s.setIsUsePCSetting(false);
    }
    s.cleanUserSettingsWithFlag(0xFF);
}

QString ZAVI403Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI301");
}
