/*
 * Shows a text and a progress bar in a dialog whose closing depends on one flag. start() sets it
 * and shows the dialog, finish() clears it and closes, and in between reject() and closeEvent()
 * refuse.
 */
#include "ProgressSheet.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressSheet::ProgressSheet(QWidget *over, const QString &text)
    : QDialog(over ? over->window() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),   // no close button
      label(new QLabel), bar(new QProgressBar)
{
    if (parentWidget())
        setWindowTitle(parentWidget()->windowTitle());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    bar->setTextVisible(true);
    setIndeterminate();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    setMinimumWidth(360);
}

void ProgressSheet::setText(const QString &text)
{
    label->setText(text);
}

QString ProgressSheet::text() const
{
    return label->text();
}

void ProgressSheet::setPercent(int percent)
{
    bar->setRange(0, 100);
    bar->setValue(qBound(0, percent, 100));
}

void ProgressSheet::setIndeterminate()
{
    // An empty range is Qt's busy bar, and percent() recognizes the mode by its maximum of 0.
    bar->setRange(0, 0);
}

int ProgressSheet::percent() const
{
    return bar->maximum() == 0 ? -1 : bar->value();
}

void ProgressSheet::start()
{
    running = true;
    if (parentWidget()) {
        open();
    } else {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
}

void ProgressSheet::finish()
{
    // Cleared first, so isRunning() is already false for slots that accept() triggers.
    running = false;
    accept();
}

void ProgressSheet::reject()
{
    if (!running)
        QDialog::reject();
}

void ProgressSheet::closeEvent(QCloseEvent *event)
{
    if (running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
