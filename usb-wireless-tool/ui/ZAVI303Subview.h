#pragma once
#include "ZAVISubview.h"

class QComboBox;
class QLabel;
class SecretField;

// Authentication, inner authentication and encryption method with the key they need: on the path
// of a network typed by hand (every method the device supports) and for an enterprise network
// from the device's list (the enterprise methods).
class ZAVI303Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI303Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    bool readyToNextWindow() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    // Refills the inner and encryption lists for the chosen authentication method.
    void onmAuthMethodListClick();
    // Asks for the key or not, for the chosen pair.
    void onmEncMethodListClick();

    QLabel *mTitle;
    QLabel *mSSIDNameLabel;
    QLabel *mSSIDName;
    QLabel *mAuthMethodLabel;
    QComboBox *mAuthMethodList;
    QLabel *mInnAuthMethodLabel;
    QComboBox *mInnAuthMethodList;
    QLabel *mEncMethodLabel;
    QComboBox *mEncMethodList;
    QLabel *mNetworkKeyLabel;
    SecretField *mNetworkKey;

private:
    void setKeyEnabled(bool enabled);
    void controlTextDidChange();
};
