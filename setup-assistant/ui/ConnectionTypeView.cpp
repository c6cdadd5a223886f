/*
 * Shows the possible connection types as radio buttons with pictures and reports which one is
 * selected. setConnectionType clears the old rows and asks ConnectionTypeRows for new ones; the
 * button group then holds the selection, with the row number as button id. chooseDeviceType turns
 * the checked button's text back into a connection type, and logValues builds on that. The
 * pictures, buttons and separators are children of connectionTypeBox, so the box owns them.
 */
#include "ConnectionTypeView.h"
#include "ui_ConnectionTypeView.h"

#include "ConnectionTypeRows.h"
#include "Localization.h"
#include "QNODOSXCD.h"

#include <QFrame>
#include <QGridLayout>
#include <QPixmap>
#include <QRadioButton>

ConnectionTypeView::ConnectionTypeView(QWidget *parent)
    : WizardPage(parent), ui(std::make_unique<Ui::ConnectionTypeView>())
{
    ui->setupUi(this);
    ui->connectionTypeTitle->setText(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_CONNECTIONTYPE"), "INST_TXT_CONNECTIONTYPE"));
    ui->connectionDescriptionTextField->setText(Localization::text(
        QT_TRANSLATE_NOOP("QN", "INST_TXT_CONNECTIONTYPE_DESC"), "INST_TXT_CONNECTIONTYPE_DESC"));
    matrix.setExclusive(true);
    // The layout installs itself on the box, which owns it. setConnectionType casts the box's
    // layout to QGridLayout, so it must stay of this type.
    new QGridLayout(ui->connectionTypeBox);
    setChooseButton(0, 0);
}

// Defined here because unique_ptr needs the complete Ui class, which the header only declares.
ConnectionTypeView::~ConnectionTypeView() = default;

void ConnectionTypeView::setConnectionType(int interfaceCode)
{
    auto *grid = static_cast<QGridLayout *>(ui->connectionTypeBox->layout());
    // buttons() returns a copy of the list, so removing entries during the loop does not disturb
    // it.
    for (QAbstractButton *button : matrix.buttons()) {
        matrix.removeButton(button);
        delete button;
    }
    qDeleteAll(images);
    // Without this, connectionTypeImage1 and connectionTypeImage2 could return deleted labels.
    images.clear();
    // Separators are kept in no list; they are found by the object name given to them below, so
    // both names must match.
    qDeleteAll(ui->connectionTypeBox->findChildren<QFrame *>(QStringLiteral("separator")));

    const QList<ConnectionRow> rows = ConnectionTypeRows::rowsForCode(interfaceCode);
    // The column keeps about the same height whatever the number of rows.
    const int height = rows.size() == 2 ? 111 : rows.size() == 3 ? 78 : 52;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *picture = new QLabel(ui->connectionTypeBox);
        picture->setObjectName(i == 0 ? QStringLiteral("connectionTypeImage1")
                                      : QStringLiteral("connectionTypeImage%1").arg(i + 1));
        const QPixmap pixmap(commonImagesFolderPath() + QLatin1Char('/') +
                             QLatin1String(rows.at(i).pictureName));
        if (!pixmap.isNull())
            picture->setPixmap(
                pixmap.scaled(height - 8, height - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->setFixedSize(height, height);
        picture->setAccessibleName(ConnectionTypeRows::title(rows.at(i)));
        images.append(picture);

        auto *button = new QRadioButton(ConnectionTypeRows::title(rows.at(i)), ui->connectionTypeBox);
        button->setFixedSize(400, height);
        matrix.addButton(button, int(i));
        grid->addWidget(picture, int(2 * i), 0);
        grid->addWidget(button, int(2 * i), 1);
        if (i + 1 < rows.size()) {
            auto *line = new QFrame(ui->connectionTypeBox);
            line->setObjectName(QStringLiteral("separator"));
            line->setFrameShape(QFrame::HLine);
            grid->addWidget(line, int(2 * i + 1), 0, 1, 2);
        }
    }
    setChooseButton(0, 0);
}

int ConnectionTypeView::chooseDeviceType() const
{
    const QAbstractButton *selected = matrix.checkedButton();
    // The title is the lookup key, so the button text must stay exactly what
    // ConnectionTypeRows::title returned.
    return ConnectionTypeRows::valueForTitle(selected ? selected->text() : QString());
}

void ConnectionTypeView::setChooseButton(int row, int)
{
    // A row number without a button leaves the selection as it is.
    if (QAbstractButton *button = matrix.button(row))
        button->setChecked(true);
}

QString ConnectionTypeView::commonImagesFolderPath() const
{
    return QNODOSXCD::convertRelativePathToFullPath(ConnectionTypeRows::imagesFolderRelativePath());
}

QVariantMap ConnectionTypeView::logValues() const
{
    return {{QStringLiteral("Installer.OndaraMac.Interface"),
             ConnectionTypeRows::analyticsValue(chooseDeviceType())}};
}
