#pragma once
#include "ZAVISubview.h"

#include "ZAVISettingWrite.h"

class QFormLayout;
class QLabel;
class QPushButton;

// The settings about to be written; Next writes them into the device. Success ends the program,
// a refused setting leads to the failure screen, and a device that cannot be reached keeps the
// screen so Next can write again.
class ZAVI401Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI401Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    bool readyToNextWindow() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;
    void showResultAtSubview(const QVariant &result) override;

    ZAVI9905Controller *dialogController() const { return setting.dialogController(); }

    QLabel *mTitle;
    QLabel *mSSIDNameLabel;
    QLabel *mSSIDNameValue;
    QLabel *mCommModeLabel;
    QLabel *mCommModeValue;
    QLabel *mAuthMethodLabel;
    QLabel *mAuthMethodValue;
    QLabel *mInnAuthMethodLabel;
    QLabel *mInnAuthMethodValue;
    QLabel *mEncMethodLabel;
    QLabel *mEncMethodValue;
    QLabel *mIPAddressLabel;
    QLabel *mIPAddressValue;
    QPushButton *mIPChangeButton;

private:
    void showSecurity();

    QFormLayout *rows;
    ZAVISettingWrite setting;
};
