#pragma once
#include "WizardPage.h"

#include <QStandardItemModel>
#include <memory>

namespace Ui {
class ModelListView;
}

// The models of the medium, one row each, sorted by name; the user picks one.
class ModelListView : public WizardPage
{
    Q_OBJECT
public:
    explicit ModelListView(QWidget *parent = nullptr);
    ~ModelListView() override;

    // One row per model of the medium, read afresh.
    void addModelToList();
    QString choosedModelName() const;   // empty when no row is selected
    void setChoosedModel(const QString &name);

    Ui::ModelListView &controls() { return *ui; }

private:
    std::unique_ptr<Ui::ModelListView> ui;
    QStandardItemModel modelArrayController;
};
