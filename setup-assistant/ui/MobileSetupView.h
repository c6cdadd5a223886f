#pragma once
#include <QWidget>

#include <memory>

class QPushButton;

namespace Ui {
class MobileSetupView;
}

// The code of the mobile setup application, shown in a window of its own.
class MobileSetupView : public QWidget
{
    Q_OBJECT
public:
    explicit MobileSetupView(QWidget *parent = nullptr);
    ~MobileSetupView() override;

    // The application resource of a "QRCode Type"; empty for a type without a picture.
    static QString qrCodePictureName(const QString &qrCodeType);
    void closeBtnClick();

    Ui::MobileSetupView &controls() { return *ui; }
    QPushButton *closeButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::MobileSetupView> ui;
};
