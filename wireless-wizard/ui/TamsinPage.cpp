#include "TamsinPage.h"

#include "Localization.h"
#include "PagePictures.h"
#include "PageRules.h"
#include "SecretField.h"
#include "WindowSequence.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return Localization::text(key, key);
}

// A step whose way of doing it follows on its own line.
QString step(const char *what, const char *how)
{
    return text(what) + QLatin1Char('\n') + text(how);
}

QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap = true)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

const char *const kSsidKey = "SSID";
const char *const kKeyMaterialKey = "KeyMaterial";

}   // namespace

TamsinPage::TamsinPage(int windowCode, const Facts &facts, QWidget *parent)
    : WizardPage(parent), code(windowCode), layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("mWin%1View").arg(getWindowName(windowCode)));
    build(facts);
    layout->addStretch(1);
}

void TamsinPage::build(const Facts &facts)
{
    switch (code) {
    case WinSW_USB:
        title = QT_TRANSLATE_NOOP("QN", "SSW_USB_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_USB_MainMessage")));
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_USB_Question")));
        addChoice(
            {QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_YES"), QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_NO")},
            {QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_YES_Note"),
             QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_NO_Note")},
            -1);
        break;
    case WinSW_USBCPAS:
        title = QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_MainMessage")));
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod")));
        addChoice({QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_USB"),
                   QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_CP"),
                   QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_AS")},
                  {}, 0);
        break;
    case WinSW_CPAS:
        title = QT_TRANSLATE_NOOP("QN", "SSW_CPAS_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_CPAS_MainMessage")));
        addText(text(QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod")));
        addChoice({QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod_CP"),
                   QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod_AS")},
                  {}, 0);
        break;
    case WinIN1_LCD:
        title = QT_TRANSLATE_NOOP("QN", "IN1_LCD_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "IN1_LCD_Step1_Desc")));
        addConfirm(QT_TRANSLATE_NOOP("QN", "IN1_LCD_Confirm"));
        addText(text(QT_TRANSLATE_NOOP("QN", "IN1_LCD_Note")));
        break;
    case WinIN1_LED:
        title = QT_TRANSLATE_NOOP("QN", "IN1_LED_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "IN1_LED_Step1_Desc")));
        addConfirm(QT_TRANSLATE_NOOP("QN", "IN1_LED_Confirm"));
        addText(text(QT_TRANSLATE_NOOP("QN", "IN1_LED_Note")));
        break;
    case WinIN2:
        title = QT_TRANSLATE_NOOP("QN", "IN2_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "IN2_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "IN2_SSID")));
        addText(text(QT_TRANSLATE_NOOP("QN", "IN2_Note")));
        addConfirm(QT_TRANSLATE_NOOP("QN", "IN2_Confirm"));
        break;
    case WinIN3:
        title = QT_TRANSLATE_NOOP("QN", "SIN3_TIN1");
        addText(text(QT_TRANSLATE_NOOP("QN", "SIN3_GCS1")));
        if (facts.startFromInstaller)
            addText(text(QT_TRANSLATE_NOOP("QN", "SIN3_SCS1")));
        break;
    case WinCP_LCD_OneLine_NetInfo:
        title = QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Desc")));
        addText(step(QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step1_Desc"),
                     QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step1_Way")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step2_Desc")));
        addNetworkInfo();
        break;
    case WinCP_LCD_NetInfo:
        title = QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step1_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step2_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step3_Desc")));
        addNetworkInfo();
        break;
    case WinCP_LCD_TP_NetInfo:
        title = QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step1_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step2_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step3_Desc")));
        addNetworkInfo();
        break;
    case WinUC1:
        title = QT_TRANSLATE_NOOP("QN", "SUC1_TCU1");
        addText(text(QT_TRANSLATE_NOOP("QN", "SUC1_GCU1")));
        addPicture(QStringLiteral("USBConnect_") + modelSuffix(facts.modelType));
        break;
    case WinUC2:
        title = QT_TRANSLATE_NOOP("QN", "SUC2_TDU1");
        addText(text(QT_TRANSLATE_NOOP("QN", "SUC2_GDU1")));
        addPicture(QStringLiteral("USBDisconnect_") + modelSuffix(facts.modelType));
        break;
    case WinAS1_LCD_OneLine:
        title = QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Desc")));
        addText(step(QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step1_Desc"),
                     QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step1_Way")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step2_Desc")));
        addPicture(QStringLiteral("PushButton"));
        break;
    case WinAS1_LCD:
        title = QT_TRANSLATE_NOOP("QN", "AS1_LCD_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_Desc")));
        addText(step(QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step1_Desc"),
                     QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step1_Way")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step2_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step3_Desc")));
        addPicture(QStringLiteral("PushButton"));
        break;
    case WinAS1_LCD_TP:
        title = QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Desc")));
        addText(step(QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step1_Desc"),
                     QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step1_Way")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step2_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step3_Desc")));
        addPicture(QStringLiteral("PushButton"));
        break;
    case WinAS1_LED:
        title = QT_TRANSLATE_NOOP("QN", "AS1_LED_Title");
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LED_Desc")));
        addText(step(QT_TRANSLATE_NOOP("QN", "AS1_LED_Step1_Desc"),
                     QT_TRANSLATE_NOOP("QN", "AS1_LED_Step1_Way")));
        addText(text(QT_TRANSLATE_NOOP("QN", "AS1_LED_Step2_Desc")));
        addPicture(QStringLiteral("PushButton"));
        break;
    case WinWA300:
        title = QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Text")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_SSID_Text")));
        addSsidLine(QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_SSID"));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Connect_Text")));
        addChoice({QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_YES"),
                   QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_NO")},
                  {}, 0);
        break;
    case WinWA410:
        title = QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Step1")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Note")));
        addPicture(QStringLiteral("SetupMode"));
        break;
    case WinWA420:
        title = QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Step1")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Note")));
        addPicture(QStringLiteral("SetupMode"));
        break;
    case WinWA430:
        title = QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Step1")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Note")));
        addPicture(QStringLiteral("SetupMode"));
        break;
    case WinWA440:
        title = QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Desc")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Step1")));
        addText(text(QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Note")));
        addPicture(QStringLiteral("SetupMode"));
        break;
    case WinWA5000:
        title = QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Text")));
        addChoice({QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Retry"),
                   QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Someting_Else")},
                  {}, 0);
        break;
    case WinWA5100:
        title = QT_TRANSLATE_NOOP("QN", "WA5100_Failed_To_Connect_Window");
        addText(text(QT_TRANSLATE_NOOP("QN", "WA5100_Failed_To_Connect_Text")));
        break;
    default:
        break;
    }
}

void TamsinPage::addText(const QString &text)
{
    layout->addWidget(plainLabel(text, this));
}

void TamsinPage::addChoice(const QList<const char *> &rowKeys, const QList<const char *> &noteKeys,
                           int preselected)
{
    rows = new QButtonGroup(this);
    rows->setExclusive(true);
    for (int row = 0; row < rowKeys.size(); ++row) {
        auto *button = new QRadioButton(text(rowKeys[row]), this);
        button->setObjectName(QStringLiteral("row%1").arg(row));
        rows->addButton(button, row);
        layout->addWidget(button);
        if (row < noteKeys.size()) {
            QLabel *note = plainLabel(text(noteKeys[row]), this);
            note->setContentsMargins(24, 0, 0, 6);
            layout->addWidget(note);
        }
    }
    selectRow(preselected);
    connect(rows, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit inputsChanged();
    });
}

void TamsinPage::addConfirm(const char *key)
{
    confirm = new QCheckBox(text(key), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    layout->addWidget(confirm);
    connect(confirm, &QCheckBox::toggled, this, &TamsinPage::inputsChanged);
}

void TamsinPage::addPicture(const QString &name)
{
    image = new QLabel(this);
    image->setObjectName(name);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(pagePicture(name));
    layout->addWidget(image);
}

void TamsinPage::addSsidLine(const char *labelKey)
{
    auto *line = new QWidget(this);
    auto *form = new QFormLayout(line);
    form->setContentsMargins(24, 0, 0, 0);
    targetSsid = plainLabel(QString(), line);
    targetSsid->setObjectName(QStringLiteral("targetSSID"));
    form->addRow(plainLabel(text(labelKey), line, false), targetSsid);
    layout->addWidget(line);
}

void TamsinPage::addNetworkInfo()
{
    netInfo = new QWidget(this);
    netInfo->setObjectName(QStringLiteral("mWinCP_NetInfo_WiFiInfoView"));
    auto *form = new QFormLayout(netInfo);
    ssid = plainLabel(QString(), netInfo);
    ssid->setObjectName(QStringLiteral("mWinCP_NetInfo_SSID"));
    ssid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    key = new SecretField(netInfo);
    key->lineEdit()->setReadOnly(true);
    key->showCheckBox()->setText(text(QT_TRANSLATE_NOOP("QN", "CP_NetInfo_Showkey")));
    form->addRow(plainLabel(text(QT_TRANSLATE_NOOP("QN", "CP_NetInfo_SSID")), netInfo, false), ssid);
    form->addRow(plainLabel(text(QT_TRANSLATE_NOOP("QN", "CP_NetInfo_Netkey")), netInfo, false), key);
    layout->addWidget(netInfo);
}

void TamsinPage::prepare(const QVariantMap &macWiFiInfo)
{
    if (confirm)
        confirm->setChecked(false);
    const QString networkName = macWiFiInfo.value(QLatin1String(kSsidKey)).toString();
    if (targetSsid)
        targetSsid->setText(networkName);
    if (netInfo) {
        // Without the computer's network there is nothing to type in on the device.
        netInfo->setVisible(!macWiFiInfo.isEmpty());
        ssid->setText(networkName);
        key->setShown(false);
        key->setText(macWiFiInfo.value(QLatin1String(kKeyMaterialKey)).toString());
    }
}

int TamsinPage::selectedRow() const
{
    return rows ? rows->checkedId() : -1;
}

void TamsinPage::selectRow(int row)
{
    if (!rows)
        return;
    if (QAbstractButton *button = rows->button(row)) {
        button->setChecked(true);
        return;
    }
    // Clearing an exclusive group needs it briefly non-exclusive.
    if (QAbstractButton *checked = rows->checkedButton()) {
        rows->setExclusive(false);
        checked->setChecked(false);
        rows->setExclusive(true);
    }
}

bool TamsinPage::isConfirmed() const
{
    return confirm && confirm->isChecked();
}

void TamsinPage::setConfirmed(bool on)
{
    if (confirm)
        confirm->setChecked(on);
}
