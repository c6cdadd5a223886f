#pragma once
#include <QUrl>

class QMessageBox;
class QWidget;

// Opens help and web pages with the desktop's handler. When nothing can open a page, a sheet over
// the window says so, instead of the click doing nothing.
namespace HelpOpener {

// Opens `url`; false, after saying so over the window of `from` (the active window when null),
// when it is not a valid address or no handler opened it.
bool open(const QUrl &url, QWidget *from);

// The sheet saying a page could not be opened over the window of `from`, null when none is open.
QMessageBox *failureSheet(QWidget *from);

}   // namespace HelpOpener
