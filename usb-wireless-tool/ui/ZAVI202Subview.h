#pragma once
#include "ZAVISubview.h"

#include "ZAVISettingWrite.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

// Offers the network the computer itself is on: writes its settings into the device at once, or
// leads back to the network list to choose another one.
class ZAVI202Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI202Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    bool readyToNextWindow() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    void showResultAtSubview(const QVariant &result) override;

    ZAVI9905Controller *dialogController() const { return setting.dialogController(); }

    QLabel *mTitle;
    QLabel *mText;
    QLabel *mNameLabel;
    QLabel *mName;
    QLabel *mUseLabel;
    // Row 0 uses the computer's network, row 1 chooses another.
    QButtonGroup *mUseOption;
    QRadioButton *mUseThisRow;
    QRadioButton *mChooseAnotherRow;

private:
    bool useThisNetwork() const;

    ZAVISettingWrite setting;
};
