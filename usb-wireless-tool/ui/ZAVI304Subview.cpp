#include "ZAVI304Subview.h"

#include "ZAVIInputFormatter.h"
#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"
#include "ZAVITranslate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ZAVIScreenParts;

namespace {
constexpr int kCertificateAuthentication = 17;
// The verification that checks the server's name against the server ID.
constexpr int kVerifyServerID = 2;
}   // namespace

ZAVI304Subview::ZAVI304Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI304"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000020")))),
      mSSIDNameLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000030")))), mSSIDName(label()),
      mClientCertificateLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000040")))),
      mClientCertificateList(new QComboBox),
      mServerCerVerificationLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000050")))),
      mServerCerVerificationList(new QComboBox),
      mServerIDLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000060")))),
      mServerID(formattedField(64, ZAVIInputFormatter::Utf8Bytes))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS44000010")));
    showButtons(this, true, true);

    QVBoxLayout *layout = screenLayout(this, mTitle);
    auto *form = new QFormLayout;
    form->addRow(mSSIDNameLabel, mSSIDName);
    form->addRow(mClientCertificateLabel, mClientCertificateList);
    form->addRow(mServerCerVerificationLabel, mServerCerVerificationList);
    form->addRow(mServerIDLabel, mServerID);
    layout->addLayout(form);
    layout->addStretch();
    mServerIDLabel->setBuddy(mServerID);

    connect(mServerCerVerificationList, &QComboBox::activated, this, &ZAVI304Subview::onServerCerListClick);
    connect(mServerID, &QLineEdit::textChanged, this, &ZAVI304Subview::controlTextDidChange);
}

void ZAVI304Subview::onShiftIn()
{
    const ZAVISettingInfo &s = settingInfo();
    const ZAVIUserSettings &u = s.userSettings();
    mSSIDName->setText(u.ssid());
    if (u.serverCertificate() == -1) {
        QList<const char *> items{QT_TRANSLATE_NOOP("QN", "WS44000051")};
        if (s.deviceInfo().CACerNum() > 0)
            items << QT_TRANSLATE_NOOP("QN", "WS44000052") << QT_TRANSLATE_NOOP("QN", "WS44000053");
        fillKeyedList(mServerCerVerificationList, items);
    }
    if (u.authentication() == kCertificateAuthentication) {
        if (u.clientCerIndex() == -1)
            fillClientCertificates();
        mClientCertificateList->setEnabled(true);
        mClientCertificateLabel->setEnabled(true);
    } else {
        mClientCertificateList->clear();
        mClientIDArray.clear();
        mClientCertificateList->setEnabled(false);
        mClientCertificateLabel->setEnabled(false);
    }
    onServerCerListClick();
}

void ZAVI304Subview::fillClientCertificates()
{
    const ZAVIDeviceInfo &d = settingInfo().deviceInfo();
    mClientCertificateList->clear();
    for (qsizetype i = 0; i < d.clientNames().size(); ++i) {
        const QString &encoded = d.clientNames().at(i);
        // A name that is not hex-dash UTF-8 is shown as the device sent it.
        const QString name = ZAVITranslate::UTF8StrToString(encoded).value_or(encoded);
        mClientCertificateList->addItem(QStringLiteral("%1.%2").arg(i + 1).arg(name));
    }
    mClientIDArray = d.clientIndexs();
    mClientCertificateList->setCurrentIndex(mClientCertificateList->count() > 0 ? 0 : -1);
}

void ZAVI304Subview::onServerCerListClick()
{
    const bool askServerID = mServerCerVerificationList->currentIndex() == kVerifyServerID;
    mServerID->setEnabled(askServerID);
    mServerIDLabel->setEnabled(askServerID);
    if (askServerID)
        mServerID->setFocus();
    else
        mServerID->clear();
    controlTextDidChange();
}

void ZAVI304Subview::controlTextDidChange()
{
    enableNextButtonFlg = !mServerID->isEnabled() || !mServerID->text().isEmpty();
    updateMainWindow();
}

void ZAVI304Subview::onShiftOut()
{
    ZAVIUserSettings &u = settingInfo().userSettings();
    const int chosen = mClientCertificateList->currentIndex();
    u.setClientCerIndex(mClientCertificateList->isEnabled() && chosen >= 0 && chosen < mClientIDArray.size()
                            ? mClientIDArray.at(chosen).toInt()
                            : -1);
    u.setServerCertificate(mServerCerVerificationList->currentIndex());
    u.setServerID(mServerID->isEnabled() ? mServerID->text() : QString());
}

QString ZAVI304Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI305");
}

QString ZAVI304Subview::getHelpFile() const
{
    return QStringLiteral("/help_certificate.html");
}
