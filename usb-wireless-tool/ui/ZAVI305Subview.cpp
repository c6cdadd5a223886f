#include "ZAVI305Subview.h"

#include "SecretField.h"
#include "ZAVIInputFormatter.h"
#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

namespace {
constexpr int kCertificateAuthentication = 17;
}   // namespace

ZAVI305Subview::ZAVI305Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI305"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000020")))),
      mSSIDNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000030")))), mSSIDName(label()),
      mUserAuthLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000040")))),
      mUserIDLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000050")))),
      mUserID(formattedField(64, ZAVIInputFormatter::AsciiOnly)),
      mPasswordLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000060")))),
      mPassword(formattedSecret(32, ZAVIInputFormatter::AsciiOnly))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS21000010")));
    showButtons(this, true, true);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    auto *form = new QFormLayout;
    form->addRow(mSSIDNameLabel, mSSIDName);
    layout->addLayout(form);
    layout->addWidget(mUserAuthLabel);
    auto *credentials = new QFormLayout;
    credentials->addRow(mUserIDLabel, mUserID);
    credentials->addRow(mPasswordLabel, mPassword);
    layout->addLayout(credentials);
    layout->addStretch();
    mUserIDLabel->setBuddy(mUserID);
    mPasswordLabel->setBuddy(mPassword->lineEdit());

    connect(mUserID, &QLineEdit::textChanged, this, &ZAVI305Subview::controlTextDidChange);
    connect(mPassword, &SecretField::textChanged, this, &ZAVI305Subview::controlTextDidChange);
}

void ZAVI305Subview::onShiftIn()
{
    const ZAVIUserSettings &u = settingInfo().userSettings();
    mSSIDName->setText(u.ssid());
    mUserID->setText(u.userID());
    const bool password = u.authentication() != kCertificateAuthentication;
    mPassword->setEnabled(password);
    mPasswordLabel->setEnabled(password);
    // A stored password is never put back into the field: it keeps what was typed on the last
    // visit, unless the settings were reset since.
    if (!password || u.userKey().isEmpty())
        mPassword->setText(QString());
    mUserID->setFocus();
    controlTextDidChange();
}

void ZAVI305Subview::controlTextDidChange()
{
    enableNextButtonFlg =
        !mUserID->text().isEmpty() && (!mPassword->isEnabled() || !mPassword->text().isEmpty());
    updateMainWindow();
}

void ZAVI305Subview::onShiftOut()
{
    ZAVIUserSettings &u = settingInfo().userSettings();
    u.setUserID(mUserID->text());
    u.setUserKey(mPassword->isEnabled() ? mPassword->text() : QString());
}

QString ZAVI305Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI401");
}

QString ZAVI305Subview::getHelpFile() const
{
    return QStringLiteral("/help_leap_authentication.html");
}
