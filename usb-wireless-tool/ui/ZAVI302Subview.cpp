#include "ZAVI302Subview.h"

#include "LinkButton.h"
#include "SecretField.h"
#include "ZAVIInputFormatter.h"
#include "ZAVIKeyRules.h"
#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

namespace {
constexpr int kWep = 2;
}   // namespace

ZAVI302Subview::ZAVI302Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI302"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS43000010")))), mHelpButton(new LinkButton),
      mText(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS43000020")))),
      mNetworkKeyLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000050")))),
      mNetworkKeyInput(formattedSecret(63, ZAVIInputFormatter::AsciiOnly))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS43000000")));
    showButtons(this, true, true);
    mHelpButton->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010140")));

    QVBoxLayout *layout = screenLayout(this, mTitle);
    layout->addWidget(mText);
    layout->addWidget(mNetworkKeyLabel);
    layout->addWidget(mNetworkKeyInput);
    layout->addWidget(mHelpButton, 0, Qt::AlignLeft);
    layout->addStretch();
    mNetworkKeyLabel->setBuddy(mNetworkKeyInput->lineEdit());
    connect(mNetworkKeyInput, &SecretField::textChanged, this, &ZAVI302Subview::controlTextDidChange);
    connect(mHelpButton, &LinkButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("/help_howto_networkkey.html")); });
}

void ZAVI302Subview::onShiftIn()
{
    mNetworkKeyInput->setText(settingInfo().userSettings().networkKey());
    enableNextButtonFlg = !mNetworkKeyInput->text().isEmpty();
    mNetworkKeyInput->setFocus();
}

void ZAVI302Subview::controlTextDidChange()
{
    enableNextButtonFlg = !mNetworkKeyInput->text().isEmpty();
    updateMainWindow();
}

bool ZAVI302Subview::readyToNextWindow()
{
    const QString key = mNetworkKeyInput->text();
    return settingInfo().userSettings().encryption() == kWep ? wepKeyChecked(key) : passPhraseKeyChecked(key);
}

bool ZAVI302Subview::wepKeyChecked(const QString &key)
{
    return keyAccepted(this, ZAVIKeyRules::wepKeyProblem(key));
}

bool ZAVI302Subview::passPhraseKeyChecked(const QString &key)
{
    return keyAccepted(this, ZAVIKeyRules::passphraseProblem(key));
}

void ZAVI302Subview::onShiftOut()
{
    ZAVIUserSettings &u = settingInfo().userSettings();
    u.setNetworkKey(mNetworkKeyInput->text());
    if (u.encryption() == kWep)
        u.setWepKeySizeAndTypeFromKey();
}

QString ZAVI302Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI401");
}

QString ZAVI302Subview::getHelpFile() const
{
    return QStringLiteral("/help_network_key.html");
}
