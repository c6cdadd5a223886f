#include "ZAVI303Subview.h"

#include "SecretField.h"

#include "ZAVIInputFormatter.h"
#include "ZAVIKeyRules.h"
#include "ZAVIScreenParts.h"
#include "ZAVISecurityChoices.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"
#include <QLineEdit>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

ZAVI303Subview::ZAVI303Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI303"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000020")))),
      mSSIDNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000070")))), mSSIDName(label()),
      mAuthMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000030")))),
      mAuthMethodList(new QComboBox),
      mInnAuthMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000080")))),
      mInnAuthMethodList(new QComboBox),
      mEncMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000040")))), mEncMethodList(new QComboBox),
      mNetworkKeyLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000050")))),
      mNetworkKey(formattedSecret(63, ZAVIInputFormatter::AsciiOnly))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS06000010")));
    showButtons(this, true, true);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    auto *form = new QFormLayout;
    form->addRow(mSSIDNameLabel, mSSIDName);
    form->addRow(mAuthMethodLabel, mAuthMethodList);
    form->addRow(mInnAuthMethodLabel, mInnAuthMethodList);
    form->addRow(mEncMethodLabel, mEncMethodList);
    form->addRow(mNetworkKeyLabel, mNetworkKey);
    layout->addLayout(form);
    layout->addStretch();
    mNetworkKeyLabel->setBuddy(mNetworkKey->lineEdit());

    connect(mAuthMethodList, &QComboBox::activated, this, &ZAVI303Subview::onmAuthMethodListClick);
    connect(mEncMethodList, &QComboBox::activated, this, &ZAVI303Subview::onmEncMethodListClick);
    connect(mNetworkKey, &SecretField::textChanged, this, &ZAVI303Subview::controlTextDidChange);
}

void ZAVI303Subview::onShiftIn()
{
    ZAVISettingInfo &s = settingInfo();
    const ZAVIUserSettings &u = s.userSettings();
    const bool certificates = s.deviceInfo().deviceCerNum() > 0;
    mSSIDName->setText(u.ssid());
    mNetworkKey->setText(u.networkKey());
    if (u.authentication() == 0) {
        if (s.isAdvanced()) {
            fillKeyedList(mAuthMethodList, ZAVISecurityChoices::advancedAuthenticationItems(
                                               s.deviceInfo().supportAuth(), certificates));
        } else {
            fillKeyedList(mAuthMethodList, ZAVISecurityChoices::enterpriseAuthenticationItems(certificates));
            mAuthMethodList->setCurrentIndex(ZAVISecurityChoices::kEnterprisePreselected);
        }
        onmAuthMethodListClick();
    }
    setKeyEnabled(mNetworkKey->isEnabled());
}

void ZAVI303Subview::onmAuthMethodListClick()
{
    const QByteArray authentication = chosenKey(mAuthMethodList);
    const QList<const char *> inner =
        ZAVISecurityChoices::innerAuthenticationItems(authentication.constData());
    fillKeyedList(mInnAuthMethodList, inner);
    mInnAuthMethodList->setEnabled(!inner.isEmpty());
    mInnAuthMethodLabel->setEnabled(!inner.isEmpty());
    const QList<const char *> encryption = ZAVISecurityChoices::encryptionItems(authentication.constData());
    fillKeyedList(mEncMethodList, encryption);
    mEncMethodList->setEnabled(!encryption.isEmpty());
    mEncMethodLabel->setEnabled(!encryption.isEmpty());
    onmEncMethodListClick();
}

void ZAVI303Subview::onmEncMethodListClick()
{
    const QByteArray authentication = chosenKey(mAuthMethodList);
    const QByteArray encryption = chosenKey(mEncMethodList);
    setKeyEnabled(ZAVISecurityChoices::keyRequired(authentication.constData(), encryption.constData()));
}

void ZAVI303Subview::setKeyEnabled(bool enabled)
{
    mNetworkKey->setEnabled(enabled);
    mNetworkKeyLabel->setEnabled(enabled);
    if (enabled)
        mNetworkKey->setFocus();
    else
        mNetworkKey->setText(QString());
    controlTextDidChange();
}

void ZAVI303Subview::controlTextDidChange()
{
    // A key the chosen pair needs must be typed before the wizard goes on.
    enableNextButtonFlg = !mNetworkKey->isEnabled() || !mNetworkKey->text().isEmpty();
    updateMainWindow();
}

bool ZAVI303Subview::readyToNextWindow()
{
    const QString key = mNetworkKey->text();
    if (ZAVISecurityChoices::isWep(chosenKey(mEncMethodList).constData()))
        return keyAccepted(this, ZAVIKeyRules::wepKeyProblem(key));
    if (ZAVISecurityChoices::needsPassphraseLength(chosenKey(mAuthMethodList).constData()))
        return keyAccepted(this, ZAVIKeyRules::passphraseProblem(key));
    return true;
}

void ZAVI303Subview::onShiftOut()
{
    ZAVISettingInfo &s = settingInfo();
    ZAVIUserSettings &u = s.userSettings();
    if (const auto code =
            ZAVISecurityChoices::authenticationCode(QString::fromLatin1(chosenKey(mAuthMethodList))))
        u.setAuthentication(*code);
    if (!mInnAuthMethodList->isEnabled())
        u.setInnerAuthentication(0);
    else if (const auto code = ZAVISecurityChoices::innerAuthenticationCode(
                 QString::fromLatin1(chosenKey(mInnAuthMethodList))))
        u.setInnerAuthentication(*code);
    u.setNetworkKey(mNetworkKey->isEnabled() ? mNetworkKey->text() : QString());
    const QByteArray encryption = chosenKey(mEncMethodList);
    if (!mEncMethodList->isEnabled())
        u.setEncryption(0);
    else if (const auto code = ZAVISecurityChoices::encryptionCode(QString::fromLatin1(encryption)))
        u.setEncryption(*code);
    if (ZAVISecurityChoices::isWep(encryption.constData()))
        u.setWepKeySizeAndTypeFromKey();
    s.cleanUserSettingsWithFlag(ZAVISecurityChoices::unusedDataMask(u.authentication()));
}

QString ZAVI303Subview::nextWinCode() const
{
    return ZAVISecurityChoices::nextWinCode(settingInfo().userSettings().authentication());
}

QString ZAVI303Subview::getHelpFile() const
{
    return QStringLiteral("/help_authentication.html");
}
