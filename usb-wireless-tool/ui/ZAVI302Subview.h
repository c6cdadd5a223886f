#pragma once
#include "ZAVISubview.h"

class LinkButton;
class QLabel;
class SecretField;

// The key of a network chosen from the device's list: a WEP key or a pre-shared key, checked
// before the wizard goes on.
class ZAVI302Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI302Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    bool readyToNextWindow() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    // The key checks; false (after the invalid key dialog) keeps the screen.
    bool wepKeyChecked(const QString &key);
    bool passPhraseKeyChecked(const QString &key);

    QLabel *mTitle;
    LinkButton *mHelpButton;
    QLabel *mText;
    QLabel *mNetworkKeyLabel;
    SecretField *mNetworkKeyInput;

private:
    void controlTextDidChange();
};
