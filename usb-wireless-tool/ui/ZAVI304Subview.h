#pragma once
#include "ZAVISubview.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

// For enterprise authentication: the client certificate stored on the device (certificate
// authentication only), how the server's certificate is verified, and the expected server ID.
class ZAVI304Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI304Subview(QWidget *parent = nullptr);

    void onShiftIn() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;

    // Asks for the server ID only for the verification that checks it.
    void onServerCerListClick();

    QLabel *mTitle;
    QLabel *mSSIDNameLabel;
    QLabel *mSSIDName;
    QLabel *mClientCertificateLabel;
    QComboBox *mClientCertificateList;
    QLabel *mServerCerVerificationLabel;
    QComboBox *mServerCerVerificationList;
    QLabel *mServerIDLabel;
    QLineEdit *mServerID;
    // The device's indexes of the certificates, in the order of the list's items.
    QStringList mClientIDArray;

private:
    void fillClientCertificates();
    void controlTextDidChange();
};
