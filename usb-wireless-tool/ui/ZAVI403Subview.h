#pragma once
#include "ZAVISubview.h"

class QLabel;

// Says why the device refused the setting, by its report code, and leads back to the network
// list to start again.
class ZAVI403Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI403Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    void onShiftOut() override;
    QString nextWinCode() const override;

    QLabel *mTitle;
    QLabel *mText;
};

// The failure screen's message for a report code; the general message names the device's MAC
// address.
QString ZAVIFailureMessage(int errCode, const QString &macAddress);
