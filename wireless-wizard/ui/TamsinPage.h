#pragma once
#include "WizardPage.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class SecretField;

// One page of the wizard, made from its window code: the texts of its keys, its choice rows, its
// confirm box, its picture and, on the control-panel pages, the network the user types in on the
// device. The window controller asks it for the user's choices and sets its buttons.
class TamsinPage : public WizardPage
{
    Q_OBJECT
public:
    // What the pages show besides their own texts.
    struct Facts
    {
        QString modelType;
        bool startFromInstaller = false;
    };

    TamsinPage(int windowCode, const Facts &facts, QWidget *parent = nullptr);

    int windowCode() const { return code; }
    QString titleKey() const { return title; }

    int selectedRow() const;   // -1 when the page has no choice or none is chosen
    void selectRow(int row);
    bool isConfirmed() const;
    void setConfirmed(bool on);

    // Called each time the page is shown: the confirm box starts unchecked, the network key masked
    // and the computer's network ("SSID", "KeyMaterial"; empty when unknown) filled in again.
    void prepare(const QVariantMap &macWiFiInfo);

    QButtonGroup *choice() const { return rows; }
    QCheckBox *confirmBox() const { return confirm; }
    SecretField *networkKey() const { return key; }
    QLabel *picture() const { return image; }
    QWidget *wifiInfoView() const { return netInfo; }

signals:
    // The choice or the confirm box changed: the buttons may follow.
    void inputsChanged();

private:
    void addText(const QString &text);
    // One radio button per row, each with its note below when it has one (null: none).
    void addChoice(const QList<const char *> &rowKeys, const QList<const char *> &noteKeys, int preselected);
    void addConfirm(const char *key);
    void addPicture(const QString &name);
    void addNetworkInfo();
    void addSsidLine(const char *labelKey);
    void build(const Facts &facts);

    int code;
    QString title;
    QVBoxLayout *layout;
    QButtonGroup *rows = nullptr;
    QCheckBox *confirm = nullptr;
    SecretField *key = nullptr;
    QLabel *image = nullptr;
    QLabel *ssid = nullptr;
    QLabel *targetSsid = nullptr;
    QWidget *netInfo = nullptr;
};
