#pragma once
#include "ZAVISubview.h"

class QLabel;
class QLineEdit;

// The network name typed by hand (the network list's Advanced button): starts the path on which
// the user also picks the security. Such a network is always set up in infrastructure mode.
class ZAVI306Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI306Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    QLabel *mTitle;
    QLabel *mSSIDNameLabel;
    QLineEdit *mSSIDName;

private:
    void controlTextDidChange();
};
