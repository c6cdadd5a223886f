#pragma once
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a printer's host name or address; Add is enabled only for a valid one.
class AddDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddDeviceDialog(QWidget *parent = nullptr);
    // The text typed, without surrounding spaces.
    QString address() const;
    QLineEdit *addressField() const { return field; }
    QPushButton *addButton() const { return add; }

private:
    void validate();

    QLabel *prompt = nullptr;
    QLineEdit *field = nullptr;
    QLabel *hint = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QPushButton *add = nullptr;
};
