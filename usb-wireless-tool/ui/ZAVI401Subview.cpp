#include "ZAVI401Subview.h"

#include "ZAVIScreenParts.h"
#include "ZAVISecurityChoices.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

namespace {
constexpr int kAdHoc = 2;
}   // namespace

ZAVI401Subview::ZAVI401Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI401"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000020")))),
      mSSIDNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000090")))), mSSIDNameValue(label()),
      mCommModeLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000060")))), mCommModeValue(label()),
      mAuthMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000230")))), mAuthMethodValue(label()),
      mInnAuthMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000280")))),
      mInnAuthMethodValue(label()), mEncMethodLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000240")))),
      mEncMethodValue(label()), mIPAddressLabel(label()), mIPAddressValue(label()),
      mIPChangeButton(new QPushButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000270")))),
      rows(new QFormLayout), setting(this)
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000010")));
    showButtons(this, true, true);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    rows->addRow(mSSIDNameLabel, mSSIDNameValue);
    rows->addRow(mCommModeLabel, mCommModeValue);
    rows->addRow(mAuthMethodLabel, mAuthMethodValue);
    rows->addRow(mInnAuthMethodLabel, mInnAuthMethodValue);
    rows->addRow(mEncMethodLabel, mEncMethodValue);
    rows->addRow(mIPAddressLabel, mIPAddressValue);
    layout->addLayout(rows);
    layout->addWidget(mIPChangeButton, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(mIPChangeButton, &QPushButton::clicked, this,
            [this] { emit jumpRequested(QStringLiteral("ZAVI402")); });
}

void ZAVI401Subview::onShiftIn()
{
    const ZAVIUserSettings &u = settingInfo().userSettings();
    // A network without a name is shown with a placeholder name.
    mSSIDNameValue->setText(u.ssid().isEmpty() ? QStringLiteral("DEBUG") : u.ssid());
    if (u.isStaticIP()) {
        mIPAddressLabel->setText(QStringLiteral("%1\n%2\n%3")
                                     .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000190")),
                                          ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000200")),
                                          ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000210"))));
        mIPAddressValue->setText(
            QStringLiteral("%1\n%2\n%3").arg(u.IPAddress(), u.subnetMask(), u.gateway()));
    } else {
        mIPAddressLabel->setText(ZAVIText("WS07000190"));
        mIPAddressValue->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000150")));
    }
    if (u.wlanCommMode() == kAdHoc)
        mCommModeValue->setText(QStringLiteral("%1(%2 %3)")
                                    .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000080")),
                                         ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000220")))
                                    .arg(u.channel()));
    else
        mCommModeValue->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS07000070")));
    showSecurity();
}

void ZAVI401Subview::showSecurity()
{
    const ZAVISettingInfo &s = settingInfo();
    const ZAVIUserSettings &u = s.userSettings();
    // The security of a network taken as listed, or from the computer, is the device's own to
    // choose; only a security chosen on the screens is shown.
    const bool shown = !s.isSimpleWiz() && !s.isUsePCSetting();
    rows->setRowVisible(mAuthMethodLabel, shown);
    rows->setRowVisible(mEncMethodLabel, shown);
    if (!shown) {
        mAuthMethodValue->clear();
        mInnAuthMethodValue->clear();
        mEncMethodValue->clear();
        rows->setRowVisible(mInnAuthMethodLabel, false);
        return;
    }
    if (const char *item = ZAVISecurityChoices::authenticationItem(u.authentication()))
        mAuthMethodValue->setText(ZAVIText(item));
    const char *inner = ZAVISecurityChoices::innerAuthenticationItem(u.innerAuthentication());
    mInnAuthMethodValue->setText(inner ? ZAVIText(inner) : QString());
    rows->setRowVisible(mInnAuthMethodLabel, inner != nullptr);
    if (const char *item = ZAVISecurityChoices::encryptionItem(u.encryption()))
        mEncMethodValue->setText(ZAVIText(item));
}

bool ZAVI401Subview::readyToNextWindow()
{
    setting.start();
    return false;
}

void ZAVI401Subview::showResultAtSubview(const QVariant &result)
{
    if (setting.takeResult(result))
        emit jumpRequested(nextWinCode());
}

QString ZAVI401Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI403");
}

QString ZAVI401Subview::getHelpFile() const
{
    return QStringLiteral("/help_settings_confirmation.html");
}
