#pragma once
#include "ZAVISubview.h"

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

// An automatic or a static address for the device's wireless interface. A static address is typed
// in twelve octet fields; a field moves on by itself once it holds three digits.
class ZAVI402Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI402Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    // Row 0 automatic, row 1 static.
    void setIPStatic(int row);
    void setAllEnable(bool enable);

    // The octet fields in the order the focus moves through them: address, mask, gateway.
    const std::array<QLineEdit *, 12> &octetFields() const { return mOctets; }
    QLineEdit *mIPAddress1() const { return mOctets[0]; }
    QLineEdit *mSubnetMask1() const { return mOctets[4]; }
    QLineEdit *mGateway1() const { return mOctets[8]; }

    QLabel *mTitle;
    QButtonGroup *mIPAddressConfRadioButton;
    QRadioButton *mAutomaticRow;
    QRadioButton *mStaticRow;
    QLabel *mIPAddressLabel;
    QLabel *mSubnetMaskLabel;
    QLabel *mGatewayLabel;
    bool isAllEnable = false;

private:
    void onTextChange(int field);
    bool allFieldsFilled() const;
    void updateNext();
    QString address(int first) const;

    std::array<QLineEdit *, 12> mOctets;
};

// What typing into an octet field leaves there: a value from 100 on fills the field and moves the
// focus on, and one past 255 becomes 255.
struct ZAVIOctetEdit
{
    QString text;
    bool moveOn = false;
};
ZAVIOctetEdit ZAVIOctetAfterEdit(const QString &text);
