#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// A sheet that shows a job's progress over a window and cannot be closed while the job runs:
// Esc and the window's close button are refused until the job reports it is done.
class ProgressSheet : public QDialog
{
    Q_OBJECT
public:
    // Window-modal over the top-level window of `over`, which owns it.
    ProgressSheet(QWidget *over, const QString &text);

    void setText(const QString &text);   // shown as plain text
    void setPercent(int percent);        // 0..100, clamped
    void setIndeterminate();             // a busy bar, until a percent is set
    int percent() const;                 // -1 while indeterminate

    void start();    // shows the sheet; it refuses to close from now on
    void finish();   // the job is done: the sheet closes
    bool isRunning() const { return running; }

    QString text() const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *label;
    QProgressBar *bar;
    bool running = false;
};
