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
#include <algorithm>
#include <initializer_list>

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

// One element of a page: a text, a step with its way on the next line, a text shown only when
// started from the installer, a choice row with an optional note, the confirm box, a picture (the
// USB ones with the model's suffix), the computer's network to type in on the device, or the
// computer's network name with its label.
struct Item
{
    enum Kind
    {
        Text,
        Step,
        InstallerText,
        Row,
        Confirm,
        Picture,
        UsbPicture,
        NetInfo,
        SsidLine,
    };
    Kind kind;
    const char *key;
    const char *second;   // the step's way, the row's note
};

struct PageLayout
{
    int code;
    const char *title;
    int preselectedRow;   // -1: no row is chosen at first
    std::initializer_list<Item> items;
};

// clang-format off
// What each page shows, top to bottom; consecutive rows form the page's one choice.
const PageLayout kPages[] = {
    {WinSW_USB, QT_TRANSLATE_NOOP("QN", "SSW_USB_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_USB_MainMessage"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_USB_Question"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_YES"), QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_YES_Note")},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_NO"), QT_TRANSLATE_NOOP("QN", "SSW_USB_HaveUSB_NO_Note")},
    }},
    {WinSW_USBCPAS, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_Title"), 0, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_MainMessage"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_USB"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_CP"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_USBCPAS_SelectMethod_AS"), nullptr},
    }},
    {WinSW_CPAS, QT_TRANSLATE_NOOP("QN", "SSW_CPAS_Title"), 0, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_CPAS_MainMessage"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod_CP"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "SSW_CPAS_SelectMethod_AS"), nullptr},
    }},
    {WinIN1_LCD, QT_TRANSLATE_NOOP("QN", "IN1_LCD_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN1_LCD_Step1_Desc"), nullptr},
        {Item::Confirm, QT_TRANSLATE_NOOP("QN", "IN1_LCD_Confirm"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN1_LCD_Note"), nullptr},
    }},
    {WinIN1_LED, QT_TRANSLATE_NOOP("QN", "IN1_LED_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN1_LED_Step1_Desc"), nullptr},
        {Item::Confirm, QT_TRANSLATE_NOOP("QN", "IN1_LED_Confirm"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN1_LED_Note"), nullptr},
    }},
    {WinIN2, QT_TRANSLATE_NOOP("QN", "IN2_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN2_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN2_SSID"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "IN2_Note"), nullptr},
        {Item::Confirm, QT_TRANSLATE_NOOP("QN", "IN2_Confirm"), nullptr},
    }},
    {WinIN3, QT_TRANSLATE_NOOP("QN", "SIN3_TIN1"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SIN3_GCS1"), nullptr},
        {Item::InstallerText, QT_TRANSLATE_NOOP("QN", "SIN3_SCS1"), nullptr},
    }},
    {WinCP_LCD_OneLine_NetInfo, QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Desc"), nullptr},
        {Item::Step, QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step1_Desc"), QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step1_Way")},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_OneLine_NetInfo_Step2_Desc"), nullptr},
        {Item::NetInfo, nullptr, nullptr},
    }},
    {WinCP_LCD_NetInfo, QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step1_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step2_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_NetInfo_Step3_Desc"), nullptr},
        {Item::NetInfo, nullptr, nullptr},
    }},
    {WinCP_LCD_TP_NetInfo, QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step1_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step2_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "CP_LCD_TP_NetInfo_Step3_Desc"), nullptr},
        {Item::NetInfo, nullptr, nullptr},
    }},
    {WinUC1, QT_TRANSLATE_NOOP("QN", "SUC1_TCU1"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SUC1_GCU1"), nullptr},
        {Item::UsbPicture, "USBConnect_", nullptr},
    }},
    {WinUC2, QT_TRANSLATE_NOOP("QN", "SUC2_TDU1"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "SUC2_GDU1"), nullptr},
        {Item::UsbPicture, "USBDisconnect_", nullptr},
    }},
    {WinAS1_LCD_OneLine, QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Desc"), nullptr},
        {Item::Step, QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step1_Desc"), QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step1_Way")},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_OneLine_Step2_Desc"), nullptr},
        {Item::Picture, "PushButton", nullptr},
    }},
    {WinAS1_LCD, QT_TRANSLATE_NOOP("QN", "AS1_LCD_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_Desc"), nullptr},
        {Item::Step, QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step1_Desc"), QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step1_Way")},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step2_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_Step3_Desc"), nullptr},
        {Item::Picture, "PushButton", nullptr},
    }},
    {WinAS1_LCD_TP, QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Desc"), nullptr},
        {Item::Step, QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step1_Desc"), QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step1_Way")},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step2_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LCD_TP_Step3_Desc"), nullptr},
        {Item::Picture, "PushButton", nullptr},
    }},
    {WinAS1_LED, QT_TRANSLATE_NOOP("QN", "AS1_LED_Title"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LED_Desc"), nullptr},
        {Item::Step, QT_TRANSLATE_NOOP("QN", "AS1_LED_Step1_Desc"), QT_TRANSLATE_NOOP("QN", "AS1_LED_Step1_Way")},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "AS1_LED_Step2_Desc"), nullptr},
        {Item::Picture, "PushButton", nullptr},
    }},
    {WinWA300, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Window"), 0, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Text"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_SSID_Text"), nullptr},
        {Item::SsidLine, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_SSID"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_Connect_Text"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_YES"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "WA300_Detecting_WLAN_Settings_NO"), nullptr},
    }},
    {WinWA410, QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Window"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Step1"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA410_Enable_Wireless_Note"), nullptr},
        {Item::Picture, "SetupMode", nullptr},
    }},
    {WinWA420, QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Window"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Step1"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA420_Enable_Wireless_Note"), nullptr},
        {Item::Picture, "SetupMode", nullptr},
    }},
    {WinWA430, QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Window"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Step1"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA430_Enable_Wireless_Note"), nullptr},
        {Item::Picture, "SetupMode", nullptr},
    }},
    {WinWA440, QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Window"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Desc"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Step1"), nullptr},
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA440_Enable_Wireless_Note"), nullptr},
        {Item::Picture, "SetupMode", nullptr},
    }},
    {WinWA5000, QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Window"), 0, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Text"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Retry"), nullptr},
        {Item::Row, QT_TRANSLATE_NOOP("QN", "WA5000_Failed_To_Find_The_Device_Someting_Else"), nullptr},
    }},
    {WinWA5100, QT_TRANSLATE_NOOP("QN", "WA5100_Failed_To_Connect_Window"), -1, {
        {Item::Text, QT_TRANSLATE_NOOP("QN", "WA5100_Failed_To_Connect_Text"), nullptr},
    }},
};
// clang-format on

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
    const auto layoutOf = std::find_if(std::begin(kPages), std::end(kPages),
                                       [this](const PageLayout &p) { return p.code == code; });
    if (layoutOf == std::end(kPages))
        return;
    title = QLatin1String(layoutOf->title);
    QList<const char *> rowKeys, noteKeys;
    const auto endChoice = [&] {
        if (!rowKeys.isEmpty())
            addChoice(rowKeys, noteKeys, layoutOf->preselectedRow);
        rowKeys.clear();
        noteKeys.clear();
    };
    for (const Item &item : layoutOf->items) {
        if (item.kind != Item::Row)
            endChoice();
        switch (item.kind) {
        case Item::Text:
            addText(text(item.key));
            break;
        case Item::Step:
            addText(step(item.key, item.second));
            break;
        case Item::InstallerText:
            if (facts.startFromInstaller)
                addText(text(item.key));
            break;
        case Item::Row:
            rowKeys.append(item.key);
            noteKeys.append(item.second);
            break;
        case Item::Confirm:
            addConfirm(item.key);
            break;
        case Item::Picture:
            addPicture(QLatin1String(item.key));
            break;
        case Item::UsbPicture:
            addPicture(QLatin1String(item.key) + modelSuffix(facts.modelType));
            break;
        case Item::NetInfo:
            addNetworkInfo();
            break;
        case Item::SsidLine:
            addSsidLine(item.key);
            break;
        }
    }
    endChoice();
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
        if (row < noteKeys.size() && noteKeys[row]) {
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
