/*
 * Fills a one-column, read-only table with the model names of the medium and hands the selected
 * one back as a string. The constructor sets up the table, loads the rows through addModelToList
 * and then selects the first, so a page with models opens with a choice made. The name is both
 * what is shown and the key: choosedModelName reads it from the cell, setChoosedModel looks the
 * row up by it.
 */
#include "ModelListView.h"
#include "ui_ModelListView.h"

#include "Dictionary.h"
#include "Localization.h"
#include "QNDictionaryKeys.h"
#include "QNODOSXCD.h"

#include <QHeaderView>

ModelListView::ModelListView(QWidget *parent) : WizardPage(parent), ui(std::make_unique<Ui::ModelListView>())
{
    ui->setupUi(this);
    ui->modelListTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_MODEL"), "INST_TXT_MODEL"));
    ui->modelListDescriptionTextField->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_MODEL_DESC"), "INST_TXT_MODEL_DESC"));
    modelArrayController.setHorizontalHeaderLabels({QStringLiteral("model")});
    ui->modelListView->setModel(&modelArrayController);
    ui->modelListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->modelListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->modelListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->modelListView->horizontalHeader()->hide();
    ui->modelListView->horizontalHeader()->setStretchLastSection(true);
    ui->modelListView->verticalHeader()->hide();
    addModelToList();
    // Comes after addModelToList has sorted, so row 0 is the first name in order; without models
    // nothing is selected.
    if (modelArrayController.rowCount() > 0)
        ui->modelListView->selectRow(0);
}

ModelListView::~ModelListView() = default;

void ModelListView::addModelToList()
{
    const QVariantMap description = QNODOSXCD::initWithCDInfo();
    const QStringList models = description.value(QNKey::kContainedModels).toStringList();
    for (const QString &model : models) {
        auto *item = new QStandardItem(model);
        item->setEditable(false);
        modelArrayController.appendRow(item);
    }
    modelArrayController.sort(0, Qt::AscendingOrder);
}

QString ModelListView::choosedModelName() const
{
    const QModelIndexList selected = ui->modelListView->selectionModel()->selectedRows();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void ModelListView::setChoosedModel(const QString &name)
{
    // findItems compares the whole name by default; an unknown name leaves the selection as it
    // was.
    const QList<QStandardItem *> found = modelArrayController.findItems(name);
    if (!found.isEmpty())
        ui->modelListView->selectRow(found.first()->row());
}
