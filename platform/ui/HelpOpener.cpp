#include "HelpOpener.h"

#include "MessageSheet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QWidget>

namespace {

// The failure sheet of one window, a child of it so it lives as long as the window does.
class FailureReport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    MessageSheet sheet;
};

// The window to report over: that of `from`, or the one under it when it is a message box, which
// closes on the click that asked for the page.
QWidget *reportWindowOf(QWidget *from)
{
    QWidget *window = from ? from->window() : QApplication::activeWindow();
    while (qobject_cast<QMessageBox *>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

FailureReport *reportOf(QWidget *window)
{
    return window ? window->findChild<FailureReport *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void reportFailure(const QUrl &url, QWidget *window)
{
    Message message;
    message.icon = QMessageBox::Warning;
    message.text = QCoreApplication::translate("HelpOpener", "The page could not be opened.");
    message.informativeText = url.toDisplayString();
    message.buttons = {{QCoreApplication::translate("HelpOpener", "OK"), QMessageBox::AcceptRole}};
    FailureReport *report = reportOf(window);
    if (!report)
        report = new FailureReport(window);
    QMessageBox *box = report->sheet.open(window, message);
    // Without a window the report has no owner: it goes with its box.
    if (!window)
        QObject::connect(box, &QObject::destroyed, report, &QObject::deleteLater);
}

}   // namespace

namespace HelpOpener {

bool open(const QUrl &url, QWidget *from)
{
    if (url.isValid() && !url.isRelative() && QDesktopServices::openUrl(url))
        return true;
    reportFailure(url, reportWindowOf(from));
    return false;
}

QMessageBox *failureSheet(QWidget *from)
{
    const FailureReport *report = reportOf(reportWindowOf(from));
    return report ? report->sheet.current() : nullptr;
}

}   // namespace HelpOpener

#include "HelpOpener.moc"
