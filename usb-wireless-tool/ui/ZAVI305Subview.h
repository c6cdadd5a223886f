#pragma once
#include "ZAVISubview.h"

class QLabel;
class QLineEdit;
class SecretField;

// The user ID and password of enterprise authentication; certificate authentication needs the
// user ID only.
class ZAVI305Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI305Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    QLabel *mTitle;
    QLabel *mSSIDNameLabel;
    QLabel *mSSIDName;
    QLabel *mUserAuthLabel;
    QLabel *mUserIDLabel;
    QLineEdit *mUserID;
    QLabel *mPasswordLabel;
    SecretField *mPassword;

private:
    void controlTextDidChange();
};
