#include "ZAVI402Subview.h"

#include "ZAVIScreenParts.h"
#include "ZAVISettingInfo.h"
#include "ZAVIText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

using namespace ZAVIScreenParts;

ZAVIOctetEdit ZAVIOctetAfterEdit(const QString &text)
{
    const int value = text.trimmed().toInt();
    if (value < 100)
        return {text, false};
    return {value > 255 ? QStringLiteral("255") : text, true};
}

ZAVI402Subview::ZAVI402Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI402"), parent),
      mTitle(heading(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000020")))),
      mIPAddressConfRadioButton(new QButtonGroup(this)),
      mAutomaticRow(new QRadioButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000030")))),
      mStaticRow(new QRadioButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000050")))),
      mIPAddressLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000060")))),
      mSubnetMaskLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000070")))),
      mGatewayLabel(label(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000080"))))
{
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS04000010")));
    showButtons(this, true, true);

    mIPAddressConfRadioButton->addButton(mAutomaticRow, 0);
    mIPAddressConfRadioButton->addButton(mStaticRow, 1);
    QVBoxLayout *layout = screenLayout(this, mTitle);
    layout->addWidget(mAutomaticRow);
    layout->addWidget(mStaticRow);
    auto *grid = new QGridLayout;
    QLabel *const labels[] = {mIPAddressLabel, mSubnetMaskLabel, mGatewayLabel};
    const auto *digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(labels[row], row, 0);
        for (int column = 0; column < 4; ++column) {
            auto *field = new QLineEdit;
            field->setValidator(digits);
            field->setMaxLength(3);
            field->setAlignment(Qt::AlignRight);
            field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
            const int index = row * 4 + column;
            field->setObjectName(QStringLiteral("octet%1").arg(index + 1));
            mOctets[size_t(index)] = field;
            grid->addWidget(field, row, column + 1);
            connect(field, &QLineEdit::textEdited, this, [this, index] { onTextChange(index); });
        }
    }
    grid->setColumnStretch(5, 1);
    layout->addLayout(grid);
    layout->addStretch();

    connect(mIPAddressConfRadioButton, &QButtonGroup::idClicked, this, &ZAVI402Subview::setIPStatic);
}

void ZAVI402Subview::onShiftIn()
{
    isAllEnable = settingInfo().userSettings().isStaticIP();
    (isAllEnable ? mStaticRow : mAutomaticRow)->setChecked(true);
    setAllEnable(isAllEnable);
    if (isAllEnable)
        mIPAddress1()->setFocus();
    updateNext();
}

void ZAVI402Subview::setIPStatic(int row)
{
    isAllEnable = row != 0;
    setAllEnable(isAllEnable);
    mIPAddress1()->setFocus();
    updateNext();
}

void ZAVI402Subview::setAllEnable(bool enable)
{
    for (QLineEdit *field : mOctets)
        field->setEnabled(enable);
    mIPAddressLabel->setEnabled(enable);
    mSubnetMaskLabel->setEnabled(enable);
    mGatewayLabel->setEnabled(enable);
}

void ZAVI402Subview::onTextChange(int field)
{
    QLineEdit *edit = mOctets[size_t(field)];
    const ZAVIOctetEdit after = ZAVIOctetAfterEdit(edit->text());
    if (after.text != edit->text())
        edit->setText(after.text);
    if (after.moveOn && field + 1 < int(mOctets.size()))
        mOctets[size_t(field + 1)]->setFocus();
    updateNext();
}

bool ZAVI402Subview::allFieldsFilled() const
{
    return std::all_of(mOctets.begin(), mOctets.end(),
                       [](const QLineEdit *f) { return !f->text().isEmpty(); });
}

void ZAVI402Subview::updateNext()
{
    enableNextButtonFlg = !isAllEnable || allFieldsFilled();
    updateMainWindow();
}

QString ZAVI402Subview::address(int first) const
{
    QStringList parts;
    for (int i = first; i < first + 4; ++i)
        parts.append(QString::number(mOctets[size_t(i)]->text().trimmed().toInt()));
    return parts.join(QLatin1Char('.'));
}

void ZAVI402Subview::onShiftOut()
{
    ZAVIUserSettings &u = settingInfo().userSettings();
    u.setIsStaticIP(isAllEnable);
    u.setIPAddress(isAllEnable ? address(0) : QString());
    u.setSubnetMask(isAllEnable ? address(4) : QString());
    u.setGateway(isAllEnable ? address(8) : QString());
}

QString ZAVI402Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI401");
}

QString ZAVI402Subview::getHelpFile() const
{
    return QStringLiteral("/help_ip_configuration.html");
}
