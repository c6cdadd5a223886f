#pragma once
#include "WizardPage.h"

#include <QButtonGroup>
#include <QLabel>
#include <memory>

namespace Ui {
class ConnectionTypeView;
}

// The ways the chosen model (or every model of the medium) can be connected, as a column of radio
// buttons with pictures.
class ConnectionTypeView : public WizardPage
{
    Q_OBJECT
public:
    explicit ConnectionTypeView(QWidget *parent = nullptr);
    ~ConnectionTypeView() override;

    // Builds the rows of an interface combination code; the first row is selected.
    void setConnectionType(int interfaceCode);
    // The connection type of the selected row.
    int chooseDeviceType() const;
    void setChooseButton(int row, int column);
    QString commonImagesFolderPath() const;
    QVariantMap logValues() const override;

    QButtonGroup &IFTypeRadioButtonMatrix() { return matrix; }
    QLabel *connectionTypeImage1() const { return images.value(0); }
    QLabel *connectionTypeImage2() const { return images.value(1); }

private:
    std::unique_ptr<Ui::ConnectionTypeView> ui;
    QButtonGroup matrix;
    QList<QLabel *> images;
};
